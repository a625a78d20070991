#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/loop/Scheduler.h"
#include "platform/sound/SoundManager.h"

namespace platform {
class Loop;
}

namespace platform::sdl {

// Sound on SDL2_mixer. Tracks are streamed from their files (a music track of a minute and a half would take
// megabytes decoded), so one track plays at a time, whichever group it belongs to; the app has one group.
// The mixer reports the end of a track on its audio thread; the completion is posted to the loop thread.
class SdlSoundManager : public SoundManager {
public:
    SdlSoundManager();
    ~SdlSoundManager() override;
    // Whether the audio device could be opened; without it every operation does nothing.
    bool available() const { return open_; }

    bool addTrack(const std::string& group, const std::string& track, const std::filesystem::path& file) override;
    void play(const std::string& group, const std::string& track, std::function<void()> onComplete) override;
    void pauseGroup(const std::string& group) override;
    void resumeGroup(const std::string& group) override;
    bool isPlaying(const std::string& group) const override;

private:
    static void musicFinished();
    void finished(uint64_t generation);
    void stopCurrent();

    bool open_ = false;
    std::map<std::string, std::map<std::string, std::filesystem::path>> tracks_;
    void* music_ = nullptr; // Mix_Music*
    std::string group_;
    bool paused_ = false;
    std::function<void()> onComplete_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> halting_{false};
    TimerHandle failed_;
};

// The desktop's sound: SDL2_mixer, opened when first needed (DeferredSound); silent where no device opens.
std::unique_ptr<SoundManager> createSoundManager();

} // namespace platform::sdl
