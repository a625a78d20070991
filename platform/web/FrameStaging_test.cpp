/*
 * Checks the staging on small pictures with hand-written pixels: first the colour conversion over
 * a whole frame, then the clipping and packing of separate damage rectangles.
 */
#include "platform/web/FrameStaging.h"

#include <gtest/gtest.h>

#include "platform/raster/Picture.h"

namespace platform::web {
namespace {

// The index counts pixels in the packed output, not in the frame. Nothing checks the range, so the
// tests assert the count or size first.
std::vector<uint8_t> rgbaAt(const FrameStaging& s, size_t pixel) {
    return {s.pixels.begin() + 4 * pixel, s.pixels.begin() + 4 * pixel + 4};
}

TEST(FrameStaging, PixelsGoStraightAndInTheCanvasByteOrder) {
    Picture frame(4, 1);
    frame.data()[0] = 0xFF102030; // opaque
    frame.data()[1] = 0x80400000; // half covered red, premultiplied: straight 0x80
    frame.data()[2] = 0x00000000; // nothing
    frame.data()[3] = 0x01010101; // the least coverage: its colour still comes back whole
    frame.changed();
    FrameStaging s;
    stageFrame(frame, {}, true, s);
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(rgbaAt(s, 0), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}));
    EXPECT_EQ(rgbaAt(s, 1), (std::vector<uint8_t>{0x80, 0x00, 0x00, 0x80}));
    EXPECT_EQ(rgbaAt(s, 2), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(rgbaAt(s, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(FrameStaging, OnlyTheDamageClippedToTheFramePackedInOrder) {
    Picture frame(8, 6);
    // Each pixel carries its own position, y in green and x in blue, so a misplaced copy shows in
    // the colour.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) frame.data()[y * (frame.stride() / 4) + x] = 0xFF000000u | (y << 8) | x;
    frame.changed();
    FrameStaging s;
    // A rectangle inside, one reaching past the right and bottom edges, one wholly outside.
    stageFrame(frame, {{1, 1, 3, 2}, {6, 4, 10, 9}, {20, 20, 30, 30}}, false, s);
    // Right and bottom edges are exclusive: {6, 4, 10, 9} is cut to 8 by 6 and leaves 2 by 2, and
    // the outside rectangle leaves no entry.
    EXPECT_EQ(s.rects, (std::vector<int32_t>{1, 1, 2, 1, 6, 4, 2, 2}));
    ASSERT_EQ(s.pixels.size(), size_t(4 * (2 + 4)));
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 1}, {6, 4}, {7, 4}, {6, 5}, {7, 5}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rgbaAt(s, i), (std::vector<uint8_t>{0, uint8_t(expected[i].second), uint8_t(expected[i].first), 0xFF}))
            << "pixel " << i;
    }
}

} // namespace
} // namespace platform::web
