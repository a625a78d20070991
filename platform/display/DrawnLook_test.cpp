/*
 * Checks when a graphic uses the picture drawn ahead and that such a picture survives the trip
 * through its file. The fixture writes a small SVG into a directory of its own for each test. The
 * first test stores a green marker in place of the real drawing, so the colour of one pixel tells
 * whether the file was read or the SVG drawn. The second writes a real drawing, reads it back and
 * compares origin, size and pixels.
 */
#include "platform/display/DrawnLook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/display/SvgGraphic.h"
#include "platform/raster/Picture.h"

namespace fs = std::filesystem;
using platform::DrawnLook;
using platform::Picture;
using platform::SvgGraphic;

namespace {

// Opaque ARGB values: red is the SVG's background, while the marker's green appears nowhere in the
// SVG.
constexpr uint32_t kRed = 0xFFFF0000, kMarker = 0xFF00FF00;

class DrawnAhead : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-drawn-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        svg_ = dir_ / "1.svg";
        drawn_ = dir_ / "1.drawn";
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before a test hashes or loads it.
        std::ofstream(svg_) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                            << R"(<rect width="40" height="20" fill="#ff0000"/>)"
                            << R"(<rect id="Part" x="30" width="10" height="10" fill="#0000ff"/></svg>)";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A picture unlike the drawing, so that the pixel tells whether a request was read or drawn.
    static DrawnLook marker() { return {std::make_shared<Picture>(40, 20, kMarker), 0, 0}; }
    // Loads a new graphic for each request, so it sees the file as the case has just left it. The
    // middle pixel is enough: in a 40 x 20 drawing it is (20, 10), outside the blue part, which
    // covers x 30 to 39 and y 0 to 9.
    uint32_t requested(const std::string& id, double scale, bool antialias) const {
        auto g = SvgGraphic::load(svg_, drawn_);
        double ox = 0, oy = 0;
        auto pic = g->rendered(id, scale, scale, antialias, ox, oy);
        return pic->getPixel32(pic->width() / 2, pic->height() / 2);
    }
    fs::path dir_;
    fs::path svg_, drawn_;
};

} // namespace

TEST_F(DrawnAhead, OnlyTheLooksOwnArtAtTheScaleAndAntiAliasingDrawnAheadFromThisSvgIsRead) {
    const uint64_t hash = platform::fileHash(svg_);
    ASSERT_NE(hash, 0u);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string id;
        double scale;
        bool antialias;
        uint32_t expected;
    };
    // The file is always keyed to scale 1 with anti-aliasing; a case varies the hash here or asks
    // for something else later.
    const auto write = [&](uint64_t h) { ASSERT_TRUE(platform::writeDrawnLook(drawn_, h, 1, 1, true, marker())); };
    const std::vector<Case> cases = {
        {"the scale drawn ahead", [&] { write(hash); }, "", 1, true, kMarker},
        {"another scale", [&] { write(hash); }, "", 2, true, kRed},
        {"without anti-aliasing", [&] { write(hash); }, "", 1, false, kRed},
        {"a named part", [&] { write(hash); }, "Part", 1, true, 0xFF0000FF},
        {"drawn from another SVG", [&] { write(hash + 1); }, "", 1, true, kRed},
        {"a cut-off file", [&] { write(hash); fs::resize_file(drawn_, fs::file_size(drawn_) - 4); }, "", 1, true, kRed},
        {"not a drawn look", [&] { std::ofstream(drawn_) << "GLKP and something else entirely, long enough"; }, "", 1, true, kRed},
        {"no file", [&] { fs::remove(drawn_); }, "", 1, true, kRed},
    };
    for (const auto& c : cases) {
        // Each case writes, damages or removes the file itself before the request, so none depends
        // on what the one before it left behind.
        c.prepare();
        EXPECT_EQ(requested(c.id, c.scale, c.antialias), c.expected) << c.what;
    }
}

TEST_F(DrawnAhead, ALookDrawnAheadReadsBackAsTheSamePixelsAndPlace) {
    auto g = SvgGraphic::load(svg_);
    const DrawnLook now = g->drawNow(1.5, 1.5, true);
    ASSERT_TRUE(platform::writeDrawnLook(drawn_, platform::fileHash(svg_), 1.5, 1.5, true, now));
    auto read = platform::readDrawnLook(drawn_, platform::fileHash(svg_), 1.5, 1.5, true);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->originX, now.originX);
    EXPECT_EQ(read->originY, now.originY);
    // The sizes must match before the loop below, which reads both pictures at the same
    // coordinates.
    ASSERT_EQ(read->picture->width(), now.picture->width());
    ASSERT_EQ(read->picture->height(), now.picture->height());
    for (int y = 0; y < now.picture->height(); ++y)
        for (int x = 0; x < now.picture->width(); ++x)
            ASSERT_EQ(read->picture->getPixel32(x, y), now.picture->getPixel32(x, y)) << x << "," << y;
}
