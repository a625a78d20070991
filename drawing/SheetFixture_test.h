#pragma once
// Test support: a headless runtime whose application directory holds synthetic brush sheets, so brush tests do
// not depend on the shipped artwork. Cell i of a sheet is filled with the opaque colour CellColor(i).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "drawing/ClassElement.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"
#include "core/GlobalVarContainer.h"

namespace drawing_test {

inline uint32_t CellColor(int i) { return 0xFF000000u | (static_cast<uint32_t>(i * 7 + 10) << 16) | 0x0000FFu; }

inline void WriteNumberedSheet(const std::filesystem::path& file, int cell = 128) {
    platform::Picture sheet(8 * cell, 4 * cell);
    for (int i = 0; i < 32; ++i) sheet.fillRect((i % 8) * cell, (i / 8) * cell, cell, cell, CellColor(i));
    ASSERT_TRUE(sheet.writePng(file.string()));
}

class SheetFixture : public ::testing::Test {
protected:
    // Brushes that get a sheet; the others are missing.
    explicit SheetFixture(std::vector<std::string> brushes = {"blue", "greenlight", "bluelight", "heart"}) {
        std::random_device rd;
        appDir_ = std::filesystem::temp_directory_path() / ("glimmer-sheets-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(appDir_ / "assets");
        const auto real = platform::testing::TestRuntime::appDir();
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::filesystem::absolute(real / "graphics"), appDir_ / "graphics", ec);
        for (const auto& b : brushes) WriteNumberedSheet(appDir_ / "assets" / (b + ".png"));
        if (const char* old = std::getenv("GLIMMER_APP_DIR")) oldAppDir_ = old;
        setenv("GLIMMER_APP_DIR", appDir_.c_str(), 1);
        GlobalVarContainer::ResetForTests();
        ClassElement::Frames.clear();
        rt_ = std::make_unique<platform::testing::TestRuntime>();
        GlobalVarContainer::_stageWidth = 1080;
        GlobalVarContainer::_stageHeight = 1920;
    }
    ~SheetFixture() override {
        rt_.reset();
        ClassElement::Frames.clear();
        // Later tests of the same process see the real application directory again.
        if (oldAppDir_) setenv("GLIMMER_APP_DIR", oldAppDir_->c_str(), 1);
        else unsetenv("GLIMMER_APP_DIR");
        std::error_code ec;
        std::filesystem::remove_all(appDir_, ec);
    }
    std::filesystem::path sheet(const std::string& brush) const { return appDir_ / "assets" / (brush + ".png"); }
    platform::testing::TestRuntime& rt() { return *rt_; }
    // Display frames as the loop runs them: completions from workers first, then the frame's handlers.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt_->settle();
            rt_->rt().loop().runFrameHandlers();
        }
    }

    std::filesystem::path appDir_;
    std::optional<std::string> oldAppDir_;
    std::unique_ptr<platform::testing::TestRuntime> rt_;
};

} // namespace drawing_test
