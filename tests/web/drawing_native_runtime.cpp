#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/testing/TestRuntime.h"

// A headless runtime over the given application folder, for the embedded fonts.
void installDrawingRuntime(const std::filesystem::path& appDir) {
    setenv("GLIMMER_APP_DIR", appDir.c_str(), 1);
    static auto rt = std::make_unique<platform::testing::TestRuntime>();
}

void publishDrawing(const std::filesystem::path&) {}
