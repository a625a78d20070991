#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/ads/TestAdExtension.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/loop/Clock.h"
#include "platform/sound/SoundManager.h"

namespace platform::testing {

// A headless runtime for one test: virtual clock, a fresh temporary storage folder, the build tree's application
// directory, a recording sound manager, an offline web loader (replaceable), the test ad extension. Installed on
// construction, uninstalled on destruction.
class TestRuntime {
public:
    struct Options {
        int width = 1080, height = 1920;
        double dpi = 480;
        std::string manufacturer = "Glimmer Linux";
        std::vector<std::string> languages = {"en-US"};
        std::filesystem::path storageDir; // empty: a fresh temporary folder
    };
    TestRuntime();
    explicit TestRuntime(Options o);
    ~TestRuntime();

    Runtime& rt() { return *rt_; }
    Stage& stage() { return *rt_->stage(); }
    VirtualClock& clock() { return *clock_; }
    RecordingSoundManager& sound() { return *sound_; }
    ConfiguredDevice& device() { return *device_; }
    TestAdExtension& ads() { return *ads_; }
    Storage& storage() { return rt_->storage(); }
    const std::filesystem::path& storageDir() const { return storageDir_; }

    // Moves the virtual clock by `ms`, running posted tasks, due timers and display frames on the way, in order.
    void advance(int64_t ms);
    // Runs posted tasks (and waits briefly for work in flight) without moving the clock.
    void settle();
    int64_t framesRun() const;

    static std::filesystem::path appDir();

private:
    VirtualClock* clock_ = nullptr;
    RecordingSoundManager* sound_ = nullptr;
    ConfiguredDevice* device_ = nullptr;
    TestAdExtension* ads_ = nullptr;
    std::filesystem::path storageDir_;
    bool ownStorage_ = false;
    std::unique_ptr<Runtime> rt_;
};

} // namespace platform::testing
