#pragma once
#include <SDL_mixer.h>

namespace platform::sdl {

// The SDL2_mixer functions the sound manager calls.
#define GLIMMER_MIXER_FUNCTIONS(X)                                                                                    \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_HookMusicFinished) X(Mix_LoadMUS)                \
    X(Mix_PlayMusic) X(Mix_FreeMusic) X(Mix_HaltMusic) X(Mix_PauseMusic) X(Mix_ResumeMusic)

// SDL2_mixer, opened when the sound device is first prepared rather than at start: it and the decoders it brings are
// not needed for the first frame.
struct MixerLibrary {
#define GLIMMER_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    GLIMMER_MIXER_FUNCTIONS(GLIMMER_MIXER_POINTER)
#undef GLIMMER_MIXER_POINTER
};

// The library, opened at the first call; nullptr when it cannot be, which is told once on standard error (the app
// then plays no sound).
const MixerLibrary* mixerLibrary();

} // namespace platform::sdl
