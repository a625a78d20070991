#include "promotion/ToolRuntime.h"

#include <chrono>

#include "platform/ads/TestAdExtension.h"
#include "platform/device/Device.h"
#include "platform/loop/Clock.h"
#include "platform/net/OfflineWebLoader.h"
#include "platform/sound/SoundManager.h"
#include "platform/storage/AppDir.h"

ToolRuntime::ToolRuntime(const std::filesystem::path& storageDir) {
    if (platform::hasRuntime()) previous_ = &platform::runtime();
    platform::ConfiguredDevice::Config dc;
    dc.languages = {"en-US"};
    dc.recordOnly = true;
    rt_ = std::make_unique<platform::Runtime>(std::make_unique<platform::RealClock>(),
                                              std::make_unique<platform::Storage>(storageDir, platform::findAppDir()),
                                              std::make_unique<platform::ConfiguredDevice>(dc),
                                              std::make_unique<platform::RecordingSoundManager>(),
                                              std::make_unique<platform::OfflineWebLoader>(),
                                              std::make_unique<platform::TestAdExtension>("none"), platform::DeploymentSettings{});
    platform::installRuntime(rt_.get());
}

ToolRuntime::~ToolRuntime() {
    settle();
    platform::installRuntime(previous_);
}

void ToolRuntime::settle() { rt_->loop().settle(std::chrono::milliseconds(10000)); }
