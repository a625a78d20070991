/*
 * Assembles a runtime, installs it as the current one, and on destruction puts back the previous
 * one, or null if there was none.
 */
#include "promotion/ToolRuntime.h"

#include <chrono>

#include "platform/RuntimeSetup.h"

ToolRuntime::ToolRuntime(const std::filesystem::path& storageDir) {
    if (platform::hasRuntime()) previous_ = &platform::runtime();
    platform::RuntimeSetup setup;
    setup.virtualTime = false; // expiry times mean now
    setup.storageDir = storageDir;
    setup.device.languages = {"en-US"};
    setup.device.recordOnly = true;
    setup.ads = "none";
    rt_ = platform::assembleRuntime(std::move(setup));
    platform::installRuntime(rt_.get());
}

ToolRuntime::~ToolRuntime() {
    // Completions run while rt_ is still installed, so those that call platform::runtime() find
    // it.
    settle();
    platform::installRuntime(previous_);
}

void ToolRuntime::settle() { rt_->loop().settle(std::chrono::milliseconds(10000)); }
