// The glow filter: the source's alpha, box-blurred (once per quality pass), scaled by the strength, in the
// glow colour. An outer glow lies beneath the source, outside its covered pixels; an inner glow lies on the
// source, inside it, fed by the blurred uncovered area. Knockout leaves the glow alone, without the source.
// Integer arithmetic throughout: the outline of a coloring page is a whole-screen picture, drawn every frame.
#include "platform/raster/Glow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/raster/Picture.h"

namespace platform {

namespace {

// The window average by table: a division per pixel would cost more than the whole blur.
std::vector<uint8_t> averages(int win) {
    std::vector<uint8_t> t(static_cast<size_t>(255 * win + 1));
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>((static_cast<int>(i) + win / 2) / win);
    return t;
}

// One box blur pass of radius r along rows, on an 8-bit plane of w x h; outside the plane counts as 0.
void blurRows(std::vector<uint8_t>& plane, std::vector<uint8_t>& tmp, int w, int h, int r) {
    if (r <= 0) return;
    tmp.resize(plane.size());
    const auto avg = averages(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = plane.data() + static_cast<size_t>(y) * w;
        uint8_t* out = tmp.data() + static_cast<size_t>(y) * w;
        auto at = [&](int i) -> int { return i < 0 || i >= w ? 0 : in[i]; };
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < w; ++i) {
            out[i] = avg[sum];
            sum += at(i + r + 1) - at(i - r);
        }
    }
    plane.swap(tmp);
}

// The same along columns, walking rows in memory order with one running sum per column.
void blurColumns(std::vector<uint8_t>& plane, std::vector<uint8_t>& tmp, int w, int h, int r) {
    if (r <= 0) return;
    tmp.resize(plane.size());
    const auto avg = averages(2 * r + 1);
    std::vector<int> sum(static_cast<size_t>(w), 0);
    auto row = [&](int y) -> const uint8_t* { return y < 0 || y >= h ? nullptr : plane.data() + static_cast<size_t>(y) * w; };
    for (int y = 0; y <= r && y < h; ++y)
        for (int x = 0; x < w; ++x) sum[x] += row(y)[x];
    for (int y = 0; y < h; ++y) {
        uint8_t* out = tmp.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = avg[sum[x]];
        const uint8_t* add = row(y + r + 1);
        const uint8_t* drop = row(y - r);
        if (add)
            for (int x = 0; x < w; ++x) sum[x] += add[x];
        if (drop)
            for (int x = 0; x < w; ++x) sum[x] -= drop[x];
    }
    plane.swap(tmp);
}

inline uint32_t mul255(uint32_t a, uint32_t b) { // a * b / 255, rounded
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace

std::shared_ptr<Picture> applyGlow(const Picture& src, const GlowFilter& f, int& offsetX, int& offsetY) {
    // Blur sizes are full widths, as in a Flash-style runtime: the radius is about half of the size.
    const int rx = std::max(0, static_cast<int>(std::lround((f.blurX - 1) / 2)));
    const int ry = std::max(0, static_cast<int>(std::lround((f.blurY - 1) / 2)));
    const int passes = std::clamp(f.quality, 1, 15);
    // Room for the blur to spread beyond the source's edges (an inner glow stays within them).
    const int mx = rx * passes + 1, my = ry * passes + 1;
    const int sw = src.width(), sh = src.height();
    const int pw = sw + 2 * mx, ph = sh + 2 * my;
    src.flush();
    const int srow = src.stride() / 4;

    // Outer: blur the coverage. Inner: blur the uncovered part, the space around the source counting as uncovered.
    std::vector<uint8_t> a(static_cast<size_t>(pw) * ph, f.inner ? 255 : 0), tmp;
    for (int y = 0; y < sh; ++y) {
        const uint32_t* s = src.data() + static_cast<size_t>(y) * srow;
        uint8_t* d = a.data() + static_cast<size_t>(y + my) * pw + mx;
        for (int x = 0; x < sw; ++x) {
            const uint8_t v = static_cast<uint8_t>(s[x] >> 24);
            d[x] = f.inner ? static_cast<uint8_t>(255 - v) : v;
        }
    }
    for (int p = 0; p < passes; ++p) {
        blurRows(a, tmp, pw, ph, rx);
        blurColumns(a, tmp, pw, ph, ry);
    }

    // Glow alpha from blurred alpha: times strength, capped, times the filter's opacity (8.8 fixed point).
    uint8_t level[256];
    const double opacity = std::clamp(f.alpha, 0.0, 1.0), strength = std::max(0.0, f.strength);
    for (int v = 0; v < 256; ++v)
        level[v] = static_cast<uint8_t>(std::lround(std::min(255.0, v * strength) * opacity));
    const uint32_t cr = (f.color >> 16) & 255, cg = (f.color >> 8) & 255, cb = f.color & 255;

    const int ow = f.inner ? sw : pw, oh = f.inner ? sh : ph;
    const int ox = f.inner ? 0 : mx, oy = f.inner ? 0 : my; // source origin within the output
    auto out = std::make_shared<Picture>(ow, oh);
    const int orow = out->stride() / 4;
    if (!f.inner) {
        // The source goes in first; the glow is then added beneath it, only where the blur reached and the
        // source does not fully cover (most pixels of a page are skipped by the first test).
        if (!f.knockout)
            for (int y = 0; y < sh; ++y)
                std::memcpy(out->data() + static_cast<size_t>(y + oy) * orow + ox, src.data() + static_cast<size_t>(y) * srow,
                            static_cast<size_t>(sw) * 4);
        for (int y = 0; y < oh; ++y) {
            uint32_t* o = out->data() + static_cast<size_t>(y) * orow;
            const uint8_t* g = a.data() + static_cast<size_t>(y) * pw;
            const int sy = y - oy;
            const uint32_t* srcRow = sy >= 0 && sy < sh ? src.data() + static_cast<size_t>(sy) * srow : nullptr;
            for (int x = 0; x < ow; ++x) {
                if (!level[g[x]]) continue;
                const int sx = x - ox;
                const uint32_t sa = srcRow && sx >= 0 && sx < sw ? srcRow[sx] >> 24 : 0;
                if (sa == 255 && !f.knockout) continue;
                const uint32_t ga = mul255(level[g[x]], 255 - sa);
                const uint32_t keep = o[x];
                auto ch = [&](int shift, uint32_t c) {
                    return std::min<uint32_t>(255, ((keep >> shift) & 255) + mul255(c, ga)) << shift;
                };
                o[x] = (std::min<uint32_t>(255, (keep >> 24) + ga) << 24) | ch(16, cr) | ch(8, cg) | ch(0, cb);
            }
        }
    } else {
        for (int y = 0; y < oh; ++y) {
            uint32_t* o = out->data() + static_cast<size_t>(y) * orow;
            const uint32_t* s = src.data() + static_cast<size_t>(y) * srow;
            const uint8_t* g = a.data() + static_cast<size_t>(y + my) * pw + mx;
            for (int x = 0; x < ow; ++x) {
                // On the source, within its coverage.
                const uint32_t sa = s[x] >> 24, ga = level[g[x]], gi = mul255(ga, sa);
                auto ch = [&](int shift, uint32_t c) {
                    const uint32_t base = f.knockout ? 0 : mul255((s[x] >> shift) & 255, 255 - ga);
                    return std::min<uint32_t>(255, base + mul255(c, gi)) << shift;
                };
                o[x] = ((f.knockout ? gi : sa) << 24) | ch(16, cr) | ch(8, cg) | ch(0, cb);
            }
        }
    }
    out->changed();
    offsetX = -ox;
    offsetY = -oy;
    return out;
}

} // namespace platform
