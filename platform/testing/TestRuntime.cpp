/*
 * Assembles a headless runtime from the options, installs it as the global one and takes it down
 * again in reverse. The typed pointers to clock, sound, device and ads point into rt_, so they are
 * valid only while it lives.
 */
#include "platform/testing/TestRuntime.h"

#include <cstdlib>
#include <random>

#include "platform/FrameCycle.h"
#include "platform/RuntimeSetup.h"
#include "platform/headless/VirtualRunner.h"

namespace platform::testing {

std::filesystem::path TestRuntime::appDir() {
    // A variable that is set but empty counts as unset.
    if (const char* d = std::getenv("GLIMMER_APP_DIR"); d && *d) return d;
    return std::filesystem::current_path() / "appdir";
}

TestRuntime::TestRuntime() : TestRuntime(Options{}) {}

TestRuntime::TestRuntime(Options o) {
    storageDir_ = o.storageDir;
    if (storageDir_.empty()) {
        std::random_device rd;
        storageDir_ = std::filesystem::temp_directory_path() / ("glimmer-test-" + std::to_string(rd()) + std::to_string(rd()));
        // Only a folder chosen here is deleted later; one passed in by the test stays.
        ownStorage_ = true;
    }
    RuntimeSetup setup;
    setup.storageDir = storageDir_;
    setup.appDir = appDir();
    setup.device.width = o.width;
    setup.device.height = o.height;
    setup.device.dpi = o.dpi;
    setup.device.manufacturer = o.manufacturer;
    setup.device.languages = o.languages;
    setup.device.recordOnly = true;
    rt_ = assembleRuntime(std::move(setup));
    // Casting to references makes a runtime assembled with another kind of part throw here instead
    // of leaving a null pointer.
    clock_ = &dynamic_cast<VirtualClock&>(rt_->clock());
    sound_ = &dynamic_cast<RecordingSoundManager&>(rt_->sound());
    device_ = &dynamic_cast<ConfiguredDevice&>(rt_->device());
    ads_ = &dynamic_cast<TestAdExtension&>(rt_->ads());
    installRuntime(rt_.get());
}

TestRuntime::~TestRuntime() {
    // Pending work settles while the runtime is still installed, and the storage folder goes only
    // after the runtime that uses it.
    rt_->loop().settle(std::chrono::milliseconds(2000));
    installRuntime(nullptr);
    rt_.reset();
    if (ownStorage_) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(storageDir_, ec);
    }
}

void TestRuntime::settle() { rt_->loop().settle(std::chrono::milliseconds(5000)); }

void TestRuntime::advance(int64_t ms) { headless::advanceVirtual(*rt_, *clock_, ms); }

int64_t TestRuntime::framesRun() const { return rt_->frames().framesRun(); }

} // namespace platform::testing
