#include "platform/sdl/SdlSoundManager.h"

#include <SDL.h>

#include "platform/Runtime.h"
#include "platform/sdl/DeferredSound.h"
#include "platform/sdl/MixerLibrary.h"

namespace platform::sdl {

namespace {
// The mixer's finished hook takes no argument: it finds the manager and the loop through these.
std::atomic<SdlSoundManager*> gInstance{nullptr};
std::atomic<Loop*> gLoop{nullptr};
// A track that cannot be opened counts as played after this long, so a chain moves on without spinning.
constexpr int64_t kFailedTrackMs = 1000;

// The mixer's functions, once the manager has found its library.
const MixerLibrary& mix() { return *mixerLibrary(); }
} // namespace

SdlSoundManager::SdlSoundManager() {
    if (!mixerLibrary() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    mix().Mix_Init(MIX_INIT_MP3);
    if (mix().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        mix().Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    gInstance = this;
    mix().Mix_HookMusicFinished(&SdlSoundManager::musicFinished);
}

SdlSoundManager::~SdlSoundManager() {
    if (!open_) return;
    mix().Mix_HookMusicFinished(nullptr);
    gInstance = nullptr;
    stopCurrent();
    mix().Mix_CloseAudio();
    mix().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundManager::addTrack(const std::string& group, const std::string& track, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    tracks_[group][track] = file;
    return true;
}

void SdlSoundManager::stopCurrent() {
    ++generation_; // a completion already on its way belongs to the old track
    if (music_) {
        halting_ = true; // halting calls the finished hook at once; that is not an end of the track
        mix().Mix_HaltMusic();
        halting_ = false;
        mix().Mix_FreeMusic(static_cast<Mix_Music*>(music_));
        music_ = nullptr;
    }
    onComplete_ = nullptr;
    paused_ = false;
    failed_.cancel();
}

void SdlSoundManager::play(const std::string& group, const std::string& track, std::function<void()> onComplete) {
    if (!open_) return;
    gLoop = &platform::runtime().loop();
    // A group that is paused (the user muted it, or the app is in the background) stays paused for its next track.
    const bool keepPaused = paused_ && group == group_;
    stopCurrent();
    group_ = group;
    onComplete_ = std::move(onComplete);
    const auto g = tracks_.find(group);
    if (g == tracks_.end()) return;
    const auto t = g->second.find(track);
    if (t == g->second.end()) return;
    Mix_Music* m = mix().Mix_LoadMUS(t->second.string().c_str());
    if (!m || mix().Mix_PlayMusic(m, 1) != 0) {
        if (m) mix().Mix_FreeMusic(m);
        const uint64_t gen = generation_;
        failed_ = platform::runtime().loop().delay(kFailedTrackMs, [this, gen] { finished(gen); });
        return;
    }
    music_ = m;
    if (keepPaused) {
        mix().Mix_PauseMusic();
        paused_ = true;
    }
}

void SdlSoundManager::musicFinished() {
    auto* self = gInstance.load();
    Loop* loop = gLoop.load();
    if (!self || !loop || self->halting_) return;
    const uint64_t gen = self->generation_.load();
    // Audio thread: nothing of the app is touched here.
    loop->post([gen] {
        if (auto* s = gInstance.load()) s->finished(gen);
    });
}

void SdlSoundManager::finished(uint64_t generation) {
    if (generation != generation_) return;
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (music_) {
        mix().Mix_FreeMusic(static_cast<Mix_Music*>(music_));
        music_ = nullptr;
    }
    if (done) done();
}

void SdlSoundManager::pauseGroup(const std::string& group) {
    if (!open_ || (group != group_ && !group_.empty())) return;
    // Before its first track the group is remembered as paused, so that the track starts paused (--mute).
    group_ = group;
    paused_ = true;
    if (music_) mix().Mix_PauseMusic();
}

void SdlSoundManager::resumeGroup(const std::string& group) {
    if (!open_ || group != group_) return;
    paused_ = false;
    if (music_) mix().Mix_ResumeMusic();
}

bool SdlSoundManager::isPlaying(const std::string& group) const {
    return open_ && group == group_ && music_ && !paused_;
}

SoundManager& DeferredSound::device() {
    if (device_) return *device_;
    auto sdl = std::make_unique<SdlSoundManager>();
    if (sdl->available()) device_ = std::move(sdl);
    // No audio device (a server, a muted session): the app runs silently, recording what it asked.
    else device_ = std::make_unique<RecordingSoundManager>();
    return *device_;
}

std::unique_ptr<SoundManager> createSoundManager() { return std::make_unique<DeferredSound>(); }

} // namespace platform::sdl
