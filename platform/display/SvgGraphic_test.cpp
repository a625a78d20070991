#include "platform/display/SvgGraphic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

class CrispFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-svg-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& body) {
        const auto path = dir_ / name;
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">" << body << "</svg>";
        return path;
    }
    // The colour at (x, y) of the look's own art drawn at scale 1.
    static uint32_t drawn(const SvgGraphic& g, bool antialias, int x, int y) {
        double ox = 0, oy = 0;
        auto pic = g.rendered("", 1, 1, antialias, ox, oy);
        return pic->getPixel32(x - static_cast<int>(ox), y - static_cast<int>(oy));
    }
    fs::path dir_;
};

TEST_F(CrispFormTest, DrawingWithoutAntiAliasingTakesTheCrispFormAndEverythingElseTheLookItself) {
    const auto look = write("1.svg", "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>"
                                     "<rect id=\"Part\" x=\"30\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"
                                     "<text id=\"Label\" x=\"0\" y=\"15\" font-size=\"12\">Hi</text>");
    // The crisp form's own named element and text are not part of the look's art.
    write("1.crisp.svg", "<rect width=\"40\" height=\"20\" fill=\"#0000ff\"/>"
                         "<rect id=\"Part\" x=\"30\" width=\"10\" height=\"10\" fill=\"#ffffff\"/>"
                         "<text id=\"Label\" x=\"0\" y=\"15\" font-size=\"12\">Hi</text>");
    auto g = SvgGraphic::load(look);
    ASSERT_TRUE(g);
    EXPECT_EQ(drawn(*g, true, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(drawn(*g, false, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(drawn(*g, false, 35, 5), 0xFF0000FFu);
    // The structure comes from the look itself.
    ASSERT_EQ(g->parts().size(), 1u);
    EXPECT_EQ(g->parts()[0].id, "Part");
    ASSERT_EQ(g->texts().size(), 1u);

    // Without a crisp form, the look itself is drawn crisp.
    auto plain = SvgGraphic::load(write("2.svg", "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(drawn(*plain, false, 5, 5), 0xFFFF0000u);
}

TEST_F(CrispFormTest, AnUnreadableCrispFormLeavesTheLookItself) {
    const auto look = write("1.svg", "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>");
    std::ofstream(dir_ / "1.crisp.svg") << "<svg broken";
    auto g = SvgGraphic::load(look);
    ASSERT_TRUE(g);
    EXPECT_EQ(drawn(*g, false, 5, 5), 0xFFFF0000u);
}

} // namespace
