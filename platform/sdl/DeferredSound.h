#pragma once
#include <memory>

#include "platform/sound/SoundManager.h"

namespace platform::sdl {

// The desktop's sound, opened when first needed or asked for (prepare()): opening the audio device asks the sound
// server or the hardware and can take a good part of a start, which the first frame does not need.
class DeferredSound : public SoundManager {
public:
    bool addTrack(const std::string& group, const std::string& track, const std::filesystem::path& file) override {
        return device().addTrack(group, track, file);
    }
    void play(const std::string& group, const std::string& track, std::function<void()> onComplete) override {
        device().play(group, track, std::move(onComplete));
    }
    void pauseGroup(const std::string& group) override { device().pauseGroup(group); }
    void resumeGroup(const std::string& group) override { device().resumeGroup(group); }
    bool isPlaying(const std::string& group) const override { return device_ && device_->isPlaying(group); }
    void prepare() override { device(); }

private:
    SoundManager& device();
    std::unique_ptr<SoundManager> device_;
};

} // namespace platform::sdl
