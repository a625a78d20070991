// The exact-value flood fill of pictures, the hot path of coloring.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/Picture.h"

using platform::Picture;

namespace {

// A picture drawn as text: '#' opaque black line, '.' transparent, 'r' opaque red.
std::shared_ptr<Picture> fromMap(const std::vector<std::string>& rows) {
    auto p = Picture::create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p->height(); ++y)
        for (int x = 0; x < p->width(); ++x) {
            const char c = rows[y][x];
            p->setPixel32(x, y, c == '#' ? 0xFF000000 : c == 'r' ? 0xFFFF0000 : 0x00000000);
        }
    return p;
}

// Which pixels hold the stored value `v`, as text.
std::vector<std::string> mask(const Picture& p, uint32_t argb) {
    const uint32_t v = Picture::premultiply(argb);
    std::vector<std::string> out;
    for (int y = 0; y < p.height(); ++y) {
        std::string row;
        for (int x = 0; x < p.width(); ++x) row += p.data()[y * p.stride() / 4 + x] == v ? 'F' : '-';
        out.push_back(row);
    }
    return out;
}

// The plain per-pixel fill the span fill must agree with.
int64_t referenceFill(std::vector<uint32_t>& px, int w, int h, int sx, int sy, uint32_t fillv) {
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return 0;
    const uint32_t seed = px[sy * w + sx];
    if (seed == fillv) return 0;
    std::deque<std::pair<int, int>> q{{sx, sy}};
    px[sy * w + sx] = fillv;
    int64_t n = 0;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        ++n;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (auto& c : nb)
            if (c[0] >= 0 && c[1] >= 0 && c[0] < w && c[1] < h && px[c[1] * w + c[0]] == seed) {
                px[c[1] * w + c[0]] = fillv;
                q.push_back({c[0], c[1]});
            }
    }
    return n;
}

} // namespace

TEST(FloodFill, FillsTheClosedAreaOnlyAndNeverLeaksThroughADiagonal) {
    // The inner room touches the outside only corner to corner (bottom right): four neighbours keep it closed.
    auto p = fromMap({
        "..........",
        ".#####....",
        ".#...#....",
        ".#...#....",
        ".####.#...",
        "......#...",
    });
    EXPECT_EQ(p->floodFill(3, 2, 0xFF00FF00), 6);
    EXPECT_EQ(mask(*p, 0xFF00FF00), (std::vector<std::string>{
                                         "----------",
                                         "----------",
                                         "--FFF-----",
                                         "--FFF-----",
                                         "----------",
                                         "----------",
                                     }));
}

TEST(FloodFill, FillsConcaveAndSpiralRegionsLikeAPerPixelFill) {
    // Random pictures of three values with many small pockets, concave runs and overhangs; every seed.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const int w = 5 + static_cast<int>(rng() % 40), h = 3 + static_cast<int>(rng() % 30);
        Picture pic(w, h);
        std::vector<uint32_t> ref(static_cast<size_t>(w) * h);
        const uint32_t values[3] = {0x00000000, 0xFF000000, 0xFF3366CC};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = values[rng() % (round % 2 ? 2 : 3)];
                pic.setPixel32(x, y, v);
                ref[y * w + x] = Picture::premultiply(v);
            }
        const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
        const uint32_t fill = 0xFFFFCC00;
        const int64_t expected = referenceFill(ref, w, h, sx, sy, Picture::premultiply(fill));
        ASSERT_EQ(pic.floodFill(sx, sy, fill), expected) << "round " << round;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pic.data()[y * pic.stride() / 4 + x], ref[y * w + x]) << "round " << round << " at " << x << "," << y;
    }
}

TEST(FloodFill, SerpentineCorridorIsFilledToItsEnd) {
    // A corridor that doubles back left and right: the fill must scan back up and down as it turns.
    auto p = fromMap({
        "...........",
        "#########..",
        "..........#",
        ".##########",
        "...........",
        "##########.",
        "r..........",
    });
    const int64_t n = p->floodFill(0, 0, 0xFF0000FF);
    EXPECT_EQ(n, 11 + 2 + 10 + 1 + 11 + 1 + 10);
    EXPECT_EQ(p->getPixel32(0, 6), 0xFFFF0000u); // another colour is a wall too
    EXPECT_EQ(p->getPixel32(1, 6), 0xFF0000FFu);
}

TEST(FloodFill, SeedOutsideOrFillEqualToSeedChangesNothing) {
    struct Case {
        int x, y;
        uint32_t fill;
    };
    const Case cases[] = {{-1, 0, 0xFFFF0000}, {0, -1, 0xFFFF0000}, {8, 0, 0xFFFF0000}, {0, 5, 0xFFFF0000},
                          {1 << 30, 1 << 30, 0xFFFF0000}, {0, 0, 0x00000000}, {0, 0, 0x00ABCDEF}};
    for (const auto& c : cases) {
        Picture p(8, 5);
        const uint64_t before = p.version();
        EXPECT_EQ(p.floodFill(c.x, c.y, c.fill), 0) << c.x << "," << c.y;
        EXPECT_EQ(mask(p, 0x00000000), std::vector<std::string>(5, "FFFFFFFF"));
        EXPECT_EQ(p.version(), before) << "an unchanged picture needs no redraw";
    }
}

TEST(FloodFill, ComparesStoredValuesAndStoresThePremultipliedFill) {
    // Every fully transparent pixel is one colour, whatever its colour channels; half-transparent pixels that
    // store the same premultiplied value are one colour too.
    Picture p(4, 1);
    p.setPixel32(0, 0, 0x00FFFFFF);
    p.setPixel32(1, 0, 0x00000000);
    p.setPixel32(2, 0, 0x00123456);
    p.setPixel32(3, 0, 0xFF000000);
    EXPECT_EQ(p.floodFill(0, 0, 0x80FF0000), 3);
    EXPECT_EQ(p.data()[0], Picture::premultiply(0x80FF0000));
    EXPECT_EQ(p.getPixel32(2, 0), 0x80FF0000u);
    EXPECT_EQ(p.getPixel32(3, 0), 0xFF000000u);

    Picture q(3, 1);
    q.setPixel32(0, 0, 0x02FF0000);
    q.setPixel32(1, 0, 0x02FE0000); // both store 0x02020000
    q.setPixel32(2, 0, 0x02000000);
    EXPECT_EQ(q.floodFill(0, 0, 0xFF00FF00), 2);
    EXPECT_EQ(q.getPixel32(2, 0), 0x02000000u) << "another stored value is a wall";
}

TEST(FloodFill, AWholeOpenPictureIsFilledAndTheVersionRises) {
    Picture p(300, 200, 0xFF000000);
    const uint64_t before = p.version();
    EXPECT_EQ(p.floodFill(299, 199, 0xFFFFFFFF), 300 * 200);
    EXPECT_GT(p.version(), before);
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFFFFFFFu);
}
