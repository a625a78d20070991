/*
 * Opens the mixer at run time and hands out its function table only when every listed name was
 * bound.
 */
#include "platform/sdl/MixerLibrary.h"

#include <cstdio>
#include <string>

#include "platform/device/SharedLibraries.h"

namespace platform::sdl {

namespace {

struct Loaded {
    MixerLibrary functions;
    bool ok = false;
};

Loaded load() {
    Loaded l;
    std::string error;
    auto libs = SharedLibraries::open({"libSDL2_mixer-2.0.so.0"}, error);
    l.ok = libs != nullptr;
// After one failure && skips the remaining binds, so a null libs is never dereferenced.
#define GLIMMER_MIXER_BIND(name) l.ok = l.ok && libs->bind(l.functions.name, #name, error);
    GLIMMER_MIXER_FUNCTIONS(GLIMMER_MIXER_BIND)
#undef GLIMMER_MIXER_BIND
    if (!l.ok) std::fprintf(stderr, "glimmer: SDL2_mixer cannot be loaded (%s); the app plays no sound\n", error.c_str());
    return l;
}

} // namespace

const MixerLibrary* mixerLibrary() {
    // Runs once even with concurrent callers; a failed load is kept, not retried.
    static const Loaded loaded = load();
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace platform::sdl
