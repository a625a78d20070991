// The glow filter that gives coloring pages their dark halo: black, opacity 1, blur 3x3, strength 2, one pass.
#include <gtest/gtest.h>

#include "platform/raster/Glow.h"
#include "platform/raster/Picture.h"

using platform::Picture;

namespace {
// A white 10x10 square at (5, 5) of a transparent 20x20 picture.
std::shared_ptr<Picture> square() {
    auto p = Picture::create(20, 20);
    p->fillRect(5, 5, 10, 10, 0xFFFFFFFF);
    return p;
}
} // namespace

TEST(ColoringOutline, OuterGlowIsADarkHaloOnePixelWideAroundTheLinesOnly) {
    platform::GlowFilter glow; // the outline's parameters are the defaults
    int ox = 0, oy = 0;
    auto out = platform::applyGlow(*square(), glow, ox, oy);
    ASSERT_EQ(ox, -2);
    ASSERT_EQ(oy, -2);
    ASSERT_EQ(out->width(), 24);
    // Probes in source coordinates: the blur of radius 1 covers a third of an edge neighbour (85), doubled by
    // the strength; a corner neighbour sees a ninth (28), doubled; two pixels away nothing.
    struct Probe {
        int x, y;
        uint32_t argb;
    };
    const Probe probes[] = {
        {4, 9, 0xAA000000},  {15, 9, 0xAA000000}, {9, 4, 0xAA000000}, {9, 15, 0xAA000000}, // edges
        {4, 4, 0x38000000},  {15, 15, 0x38000000},                                          // corners
        {3, 9, 0x00000000},  {9, 16, 0x00000000}, {0, 0, 0x00000000},                       // beyond
        {5, 5, 0xFFFFFFFF},  {9, 9, 0xFFFFFFFF},                                            // the source stays
    };
    for (const auto& p : probes)
        EXPECT_EQ(out->getPixel32(p.x - ox, p.y - oy), p.argb) << p.x << "," << p.y;
}

TEST(ColoringOutline, KnockoutKeepsTheGlowAloneAndInnerGlowStaysInside) {
    platform::GlowFilter knock;
    knock.knockout = true;
    int ox = 0, oy = 0;
    auto k = platform::applyGlow(*square(), knock, ox, oy);
    EXPECT_EQ(k->getPixel32(9 - ox, 9 - oy), 0u);
    EXPECT_EQ(k->getPixel32(4 - ox, 9 - oy), 0xAA000000u);

    platform::GlowFilter inner;
    inner.inner = true;
    auto in = platform::applyGlow(*square(), inner, ox, oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(in->width(), 20);
    EXPECT_EQ(in->getPixel32(4, 9), 0u) << "nothing outside the source";
    EXPECT_EQ(in->getPixel32(9, 9), 0xFFFFFFFFu) << "the middle is far from any edge";
    EXPECT_EQ(in->getPixel32(5, 9), 0xFF555555u) << "an edge pixel is darkened by the blurred outside";
}
