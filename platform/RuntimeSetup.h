#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Runtime.h"
#include "platform/device/Device.h"

namespace platform {

// What a run of the app (or a test, or a maintainer command) asks of the machine. assembleRuntime() is the one
// place that turns it into a Runtime, so the app, the tools and the tests cannot drift apart in how they build one.
struct RuntimeSetup {
    bool virtualTime = true;           // headless: a clock that moves only when told; else the real clock
    std::filesystem::path storageDir;
    std::filesystem::path appDir;      // empty: findAppDir()
    ConfiguredDevice::Config device;
    std::unique_ptr<SoundManager> sound; // empty: a manager that records what it was asked to play
    bool realWeb = false;              // libcurl; else every request fails at once
    bool networkAvailable = false;     // what the web loader starts out seeing
    bool offline = false;              // a device without network: no request of any kind leaves the process
    std::string ads = "test";          // the test ad extension's mode: "test" or "none"
    int renderThreads = 0;             // threads that draw the stage; 0: the machine's (at most 8)
    DeploymentSettings settings;
};

std::unique_ptr<Runtime> assembleRuntime(RuntimeSetup setup);

} // namespace platform
