#pragma once
// What fuzz targets share, whether they run inside a test program or on their own as libFuzzer programs: the
// runtime (the one installed, or a private headless one in a temporary folder), the input as text, and a check
// that aborts on a broken invariant so the fuzzer reports it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/Runtime.h"
#include "platform/ads/TestAdExtension.h"
#include "platform/device/Device.h"
#include "platform/loop/Clock.h"
#include "platform/net/OfflineWebLoader.h"
#include "platform/sound/SoundManager.h"
#include "platform/storage/AppDir.h"

namespace platform::testing {

inline Runtime& fuzzRuntime() {
    if (!hasRuntime()) {
        // Lives for the fuzzing process; its folder goes at exit.
        static const auto dir = std::filesystem::temp_directory_path() / ("glimmer-fuzz-" + std::to_string(getpid()));
        ConfiguredDevice::Config dc;
        dc.languages = {"en-US"};
        dc.recordOnly = true;
        static Runtime* own = new Runtime(std::make_unique<VirtualClock>(), std::make_unique<Storage>(dir, findAppDir()),
                                          std::make_unique<ConfiguredDevice>(dc), std::make_unique<RecordingSoundManager>(),
                                          std::make_unique<OfflineWebLoader>(), std::make_unique<TestAdExtension>("none"),
                                          DeploymentSettings{});
        installRuntime(own);
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return runtime();
}

inline void fuzzCheck(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

inline std::string fuzzText(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

} // namespace platform::testing
