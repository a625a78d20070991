#include "platform/testing/TestRuntime.h"

#include <cstdlib>
#include <random>

#include "platform/headless/VirtualRunner.h"
#include "platform/net/OfflineWebLoader.h"

namespace platform::testing {

std::filesystem::path TestRuntime::appDir() {
    if (const char* d = std::getenv("GLIMMER_APP_DIR"); d && *d) return d;
    return std::filesystem::current_path() / "appdir";
}

TestRuntime::TestRuntime() : TestRuntime(Options{}) {}

TestRuntime::TestRuntime(Options o) {
    storageDir_ = o.storageDir;
    if (storageDir_.empty()) {
        std::random_device rd;
        storageDir_ = std::filesystem::temp_directory_path() / ("glimmer-test-" + std::to_string(rd()) + std::to_string(rd()));
        ownStorage_ = true;
    }
    auto clock = std::make_unique<VirtualClock>();
    clock_ = clock.get();
    ConfiguredDevice::Config dc;
    dc.width = o.width;
    dc.height = o.height;
    dc.dpi = o.dpi;
    dc.manufacturer = o.manufacturer;
    dc.languages = o.languages;
    dc.recordOnly = true;
    auto device = std::make_unique<ConfiguredDevice>(dc);
    device_ = device.get();
    auto sound = std::make_unique<RecordingSoundManager>();
    sound_ = sound.get();
    auto ads = std::make_unique<TestAdExtension>("test");
    ads_ = ads.get();
    rt_ = std::make_unique<Runtime>(std::move(clock), std::make_unique<Storage>(storageDir_, appDir()), std::move(device),
                                    std::move(sound), std::make_unique<OfflineWebLoader>(), std::move(ads),
                                    DeploymentSettings{});
    installRuntime(rt_.get());
}

TestRuntime::~TestRuntime() {
    rt_->loop().settle(std::chrono::milliseconds(2000));
    installRuntime(nullptr);
    rt_.reset();
    if (ownStorage_) {
        std::error_code ec;
        std::filesystem::remove_all(storageDir_, ec);
    }
}

void TestRuntime::settle() { rt_->loop().settle(std::chrono::milliseconds(5000)); }

void TestRuntime::advance(int64_t ms) {
    frames_ += headless::advanceVirtual(*rt_, *clock_, nextFrame_, ms);
}

} // namespace platform::testing
