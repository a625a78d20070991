#include "platform/sdl/ScaledDamage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/raster/Picture.h"

namespace {

using platform::Picture;
using platform::PixelRect;
using platform::sdl::StageBox;
using platform::sdl::WindowPixels;

struct Window {
    int width, height;
    std::vector<uint32_t> pixels;
    Window(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0x12345678u) {}
    WindowPixels view() { return {pixels.data(), width, height, width * 4}; }
};

// A frame with something in every pixel, so that a wrong sample shows.
void paintNoise(Picture& p, uint32_t seed) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            p.setPixel32(x, y, 0xff000000u | (seed >> 8));
        }
}

// Writing only what changed leaves the window as scaling the whole new frame does, at any scale and place,
// with the changes anywhere (edges and corners included).
TEST(ScaledDamage, WritingTheDamageEqualsScalingTheWholeFrame) {
    const struct {
        int windowW, windowH;
        StageBox box;
    } cases[] = {
        {120, 200, {0, 0, 1.0}},        // the window is the device screen
        {100, 150, {3.5, 1.25, 0.62}},  // smaller, letterboxed at a fractional place
        {61, 100, {0, 2, 0.5}},         // half
        {260, 420, {5, 7.5, 2.1}},      // larger than the device screen
    };
    const std::vector<PixelRect> changes[] = {
        {{10, 10, 30, 22}},
        {{0, 0, 5, 5}, {115, 195, 120, 200}},
        {{0, 90, 120, 91}, {60, 0, 61, 200}},
    };
    for (const auto& c : cases) {
        for (const auto& damage : changes) {
            Picture before(120, 200), after(120, 200);
            paintNoise(before, 1);
            paintNoise(after, 1);
            uint32_t seed = 99;
            for (const auto& r : damage)
                for (int y = r.y0; y < r.y1; ++y)
                    for (int x = r.x0; x < r.x1; ++x) after.setPixel32(x, y, 0xff000000u | (seed = seed * 69069u + 7u) >> 8);
            Window partial(c.windowW, c.windowH), whole(c.windowW, c.windowH);
            platform::sdl::scaleDamage(before, {}, true, c.box, partial.view());
            const auto written = platform::sdl::scaleDamage(after, damage, false, c.box, partial.view());
            platform::sdl::scaleDamage(after, {}, true, c.box, whole.view());
            EXPECT_EQ(partial.pixels, whole.pixels) << "window " << c.windowW << "x" << c.windowH << " scale " << c.box.scale;
            for (const auto& w : written) EXPECT_TRUE((PixelRect{0, 0, c.windowW, c.windowH}.contains(w)));
        }
    }
}

// Cut into strips on several threads, the damage and the whole frame are written as on one thread, overlapping
// rectangles included.
TEST(ScaledDamage, StripsOnSeveralThreadsWriteWhatOneThreadWrites) {
    const platform::sdl::Parallel threads = [](int n, const std::function<void(int)>& fn) {
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < 3; ++t)
            pool.emplace_back([&] {
                for (int i; (i = next.fetch_add(1)) < n;) fn(n - 1 - i); // the last strips first
            });
        for (auto& t : pool) t.join();
    };
    const struct {
        int windowW, windowH;
        StageBox box;
    } cases[] = {
        {540, 960, {0, 0, 1.0}},        // copied as it is
        {520, 930, {3.5, 1.25, 0.958}}, // a little smaller, at a fractional place
        {1040, 1840, {1, 0.5, 1.9}},    // larger
    };
    const std::vector<PixelRect> damage = {{0, 0, 540, 300}, {10, 300, 530, 332}, {200, 332, 220, 960}, {0, 900, 540, 960}};
    Picture before(540, 960), after(540, 960);
    paintNoise(before, 3);
    paintNoise(after, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.scale);
        for (const bool whole : {false, true}) {
            Window one(c.windowW, c.windowH), several(c.windowW, c.windowH);
            platform::sdl::scaleDamage(before, {}, true, c.box, one.view());
            platform::sdl::scaleDamage(before, {}, true, c.box, several.view());
            const auto a = platform::sdl::scaleDamage(after, damage, whole, c.box, one.view());
            const auto b = platform::sdl::scaleDamage(after, damage, whole, c.box, several.view(), threads);
            EXPECT_EQ(a, b);
            EXPECT_EQ(one.pixels, several.pixels) << (whole ? "whole" : "damage");
        }
    }
}

// The whole frame fills the bars black and, at scale 1, copies the frame exactly.
TEST(ScaledDamage, TheWholeFrameAtScaleOneIsTheFrameWithBlackBars) {
    Picture frame(40, 30);
    paintNoise(frame, 5);
    Window w(50, 30);
    const auto written = platform::sdl::scaleDamage(frame, {}, true, {5, 0, 1.0}, w.view());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (PixelRect{0, 0, 50, 30}));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const uint32_t got = w.pixels[static_cast<size_t>(y) * 50 + x] | 0xff000000u;
            const uint32_t want = x < 5 || x >= 45 ? 0xff000000u : frame.data()[static_cast<size_t>(y) * (frame.stride() / 4) + x - 5];
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

} // namespace

namespace {
// A layer (an ad view) lands where the stage shows it, premultiplied over what is there, and only inside the clip.
TEST(ScaledDamage, ALayerIsLaidOverInsideTheClip) {
    Picture frame(100, 100, 0xff000000);
    Picture layer(20, 10, 0xffff0000);
    Window w(50, 50);
    const StageBox box{0, 0, 0.5};
    platform::sdl::scaleDamage(frame, {}, true, box, w.view());
    platform::sdl::scaleOver(layer, 40, 20, box, w.view(), {0, 0, 50, 50});
    auto at = [&w](int x, int y) { return w.pixels[static_cast<size_t>(y) * 50 + x] & 0xffffffu; };
    EXPECT_EQ(at(25, 12), 0xff0000u);
    EXPECT_EQ(at(10, 10), 0u);
    platform::sdl::scaleOver(Picture(20, 10, 0xff00ff00), 40, 20, box, w.view(), {0, 0, 25, 50});
    EXPECT_EQ(at(22, 12), 0x00ff00u);
    EXPECT_EQ(at(27, 12), 0xff0000u);
}
} // namespace
