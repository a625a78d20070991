// The coloring pages' crisp forms, made by the page generator for drawing the page that fills.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <regex>

#include "platform/display/SvgGraphic.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

// Every line-art page's crisp form draws, without anti-aliasing, exactly the pixels of the page itself, at the
// scales of a 1080 and a 720 pixel wide screen: fills depend on every pixel of the unfilled page.
TEST(ColoringPageArt, EveryCrispFormDrawsThePixelsOfThePageItself) {
    const auto folder = platform::testing::TestRuntime::appDir() / "graphics" / "ClassColoringBook";
    const auto scratch = fs::temp_directory_path() / ("glimmer-pages-" + std::to_string(std::random_device{}()));
    fs::create_directories(scratch);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (!std::regex_match(name, std::regex("[0-9]+\\.svg")) || name == "1.svg") continue; // 1: the blank page
        SCOPED_TRACE(name);
        auto crisp = entry.path();
        crisp.replace_extension(".crisp.svg");
        EXPECT_TRUE(fs::exists(crisp));
        fs::copy_file(entry.path(), scratch / name, fs::copy_options::overwrite_existing); // alone, without its crisp form
        auto withCrisp = platform::SvgGraphic::load(entry.path()), alone = platform::SvgGraphic::load(scratch / name);
        ASSERT_TRUE(withCrisp && alone);
        for (double scale : {1.0, 720.0 / 1080.0}) {
            SCOPED_TRACE(scale);
            double ax = 0, ay = 0, bx = 0, by = 0;
            auto a = withCrisp->rendered("", scale, scale, false, ax, ay);
            auto b = alone->rendered("", scale, scale, false, bx, by);
            ASSERT_EQ(a->width(), b->width());
            ASSERT_EQ(a->height(), b->height());
            EXPECT_EQ(std::memcmp(a->data(), b->data(), static_cast<size_t>(a->stride()) * a->height()), 0);
        }
        ++compared;
    }
    fs::remove_all(scratch);
    EXPECT_GE(compared, 20);
}

} // namespace
