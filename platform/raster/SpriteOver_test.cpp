// The renderer's own OVER for sprites must give pixman's pixels exactly: the two draw neighbouring pixels of one
// frame (composites with partial alpha, everything else) and every screenshot depends on it.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>
#include <random>

#include "platform/raster/Picture.h"
#include "platform/raster/PictureSurfaces.h"
#include "platform/raster/SpriteOver.h"

using platform::Picture;

namespace {

// A premultiplied value, or (when `anyBits`) any 32 bits at all, as a damaged picture may hold; zeros and opaque
// pixels come often, as in real sprites.
uint32_t pixel(std::mt19937& rng, bool anyBits) {
    const uint32_t kind = rng() % 8;
    if (kind == 0) return 0;
    if (anyBits) return rng();
    const uint32_t a = kind == 1 ? 255 : rng() % 256;
    auto channel = [&] { return a ? rng() % (a + 1) : 0; };
    return a << 24 | channel() << 16 | channel() << 8 | channel();
}

void fillRandom(Picture& p, std::mt19937& rng, bool anyBits) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) p.data()[y * p.stride() / 4 + x] = pixel(rng, anyBits);
    p.changed();
}

// A round sprite: transparent outside a disc, as the brushes are.
void fillDisc(Picture& p, std::mt19937& rng) {
    const double r = p.width() / 2.0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            p.data()[y * p.stride() / 4 + x] = dx * dx + dy * dy < r * r * 0.8 ? pixel(rng, false) | 0x01000000 : 0;
        }
    p.changed();
}

void pixmanOver(Picture& dst, const Picture& src, int x, int y, int x0, int y0, int x1, int y1) {
    const int a = std::max(x0, x), b = std::max(y0, y);
    const int c = std::min(x1, x + src.width()), d = std::min(y1, y + src.height());
    if (a >= c || b >= d) return;
    pixman_image_composite32(PIXMAN_OP_OVER, platform::PictureSurfaces::pixman(src), nullptr,
                             platform::PictureSurfaces::pixman(dst), a - x, b - y, 0, 0, a, b, c - a, d - b);
}

// Whether the two hold the same pixels row by row (what lies past a row's end in the stride does not count).
bool sameRows(const Picture& a, const Picture& b) {
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.data() + y * a.stride() / 4, b.data() + y * b.stride() / 4, a.width() * 4u) != 0) return false;
    return true;
}

} // namespace

using platform::sprite_over::InstructionSet;

// Every instruction set this processor runs is checked, the plain code included, whichever one the renderer uses.
TEST(SpriteOver, RowsGivePixmansPixelsForEveryLengthAndAnyBits) {
    for (InstructionSet set : platform::sprite_over::available()) {
        std::mt19937 rng(7);
        for (bool anyBits : {false, true})
            for (int n = 0; n <= 70; ++n) {
                // Starting anywhere in the target's row: runs that begin off a vector's boundary too.
                const int at = n % 17;
                Picture src(n + 1, 1), pix(n + 17, 1), ours(n + 17, 1);
                fillRandom(src, rng, anyBits);
                fillRandom(pix, rng, anyBits);
                ours.copyFrom(pix);
                pixmanOver(pix, src, at, 0, at, 0, at + n, 1);
                platform::sprite_over::row(set, ours.data() + at, src.data(), n);
                EXPECT_TRUE(sameRows(ours, pix)) << platform::sprite_over::name(set) << ", n=" << n << " at " << at
                                                 << " anyBits=" << anyBits;
            }
    }
}

// Each channel's result depends only on its source byte, the source alpha and its target byte: the red channel
// takes every one of those triples once (source bytes above the alpha among them), the other channels vary with it.
TEST(SpriteOver, EverySourceByteAndAlphaOverEveryTargetByteGivesPixmansValue) {
    Picture src(256, 1), pix(256, 1), ours(256, 1);
    for (InstructionSet set : platform::sprite_over::available())
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t c = 0; c < 256; ++c) {
                for (uint32_t x = 0; x < 256; ++x) {
                    src.data()[x] = a << 24 | c << 16 | (c ^ x) << 8 | (x & 1 ? c : 0);
                    pix.data()[x] = x << 24 | x << 16 | (255 - x) << 8 | (x * 7 & 255);
                }
                src.changed();
                pix.changed();
                ours.copyFrom(pix);
                pixmanOver(pix, src, 0, 0, 0, 0, 256, 1);
                platform::sprite_over::row(set, ours.data(), src.data(), 256);
                if (!sameRows(ours, pix)) {
                    ADD_FAILURE() << platform::sprite_over::name(set) << ": alpha " << a << ", byte " << c;
                    return; // one case tells what is wrong
                }
            }
}

TEST(SpriteOver, SpritesPlacedAnywhereAndClippedGivePixmansPixels) {
    struct Case {
        int x, y;           // the sprite's top-left in the target
        int x0, y0, x1, y1; // the clip
        int firstRow;       // the first row of the band the rows pointer starts at
    };
    const Case cases[] = {
        {10, 10, 0, 0, 80, 60, 0},    // whole, inside
        {-20, -15, 0, 0, 80, 60, 0},  // over the top-left corner
        {60, 40, 0, 0, 80, 60, 0},    // over the bottom-right corner
        {5, 5, 0, 20, 80, 32, 20},    // a band through the middle
        {5, 5, 12, 0, 30, 60, 0},     // a column through the middle
        {5, 5, 50, 0, 80, 60, 0},     // a clip beside it: nothing
        {-40, 0, 0, 0, 80, 60, 0},    // wholly outside
    };
    for (InstructionSet set : platform::sprite_over::available()) {
        std::mt19937 rng(11);
        Picture sprite(37, 37);
        fillDisc(sprite, rng);
        for (const auto& c : cases) {
            Picture pix(80, 60), ours(80, 60);
            fillRandom(pix, rng, false);
            ours.copyFrom(pix);
            pixmanOver(pix, sprite, c.x, c.y, c.x0, c.y0, c.x1, c.y1);
            platform::sprite_over::composite(set, ours.data() + c.firstRow * ours.stride() / 4, ours.stride() / 4,
                                             c.firstRow, sprite, c.x, c.y, c.x0, c.y0, c.x1, c.y1);
            EXPECT_TRUE(sameRows(ours, pix)) << platform::sprite_over::name(set) << " at " << c.x << "," << c.y
                                               << " clip " << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
        }
    }
}

// The renderer's calls take the widest code the processor runs: AVX-512 or AVX2 on x86-64 machines that have them,
// NEON on every ARM64 one, SIMD128 in a web build made with it; the plain code only where there is nothing else.
TEST(SpriteOver, TheWidestInstructionSetIsChosen) {
    const auto& sets = platform::sprite_over::available();
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.front(), InstructionSet::Plain);
    EXPECT_EQ(platform::sprite_over::chosen(), sets.back());
#if defined(__aarch64__)
    EXPECT_EQ(platform::sprite_over::chosen(), InstructionSet::Neon);
#elif defined(__EMSCRIPTEN__)
    // The build says whether the module holds the vector code: one that was meant to and lost it would run plain.
#if GLIMMER_WEB_SIMD
    EXPECT_EQ(platform::sprite_over::chosen(), InstructionSet::Simd128);
#else
    EXPECT_EQ(platform::sprite_over::chosen(), InstructionSet::Plain);
#endif
#elif defined(__x86_64__)
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    EXPECT_EQ(platform::sprite_over::chosen() == InstructionSet::Avx512, avx512);
    EXPECT_EQ(platform::sprite_over::chosen() == InstructionSet::Avx2, !avx512 && __builtin_cpu_supports("avx2") != 0);
#endif
}

TEST(SpriteOver, RowSpansHoldEveryVisiblePixelAndFollowChanges) {
    Picture p(10, 4);
    p.setPixel32(3, 1, 0x80FFFFFF);
    p.setPixel32(7, 1, 0x01000000);
    p.setPixel32(0, 2, 0xFF000000);
    p.data()[3 * p.stride() / 4 + 9] = 0x00000001; // not a valid premultiplied value, but not clear either
    p.changed();
    auto spans = p.rowSpans();
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].x0, spans[0].x1); // a clear row
    EXPECT_EQ(spans[1].x0, 3);
    EXPECT_EQ(spans[1].x1, 8);
    EXPECT_EQ(spans[2].x0, 0);
    EXPECT_EQ(spans[2].x1, 1);
    EXPECT_EQ(spans[3].x0, 9);
    EXPECT_EQ(spans[3].x1, 10);
    p.fillRect(0, 0, 10, 1, 0xFFFFFFFF);
    EXPECT_EQ(p.rowSpans()[0].x0, 0);
    EXPECT_EQ(p.rowSpans()[0].x1, 10);
}
