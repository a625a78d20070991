#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/Renderer.h"

namespace platform {

namespace {
// One box blur pass of radius r along rows (horizontal) or columns, on an 8-bit plane.
void boxBlur(std::vector<uint8_t>& plane, int w, int h, int r, bool horizontal) {
    if (r <= 0) return;
    std::vector<uint8_t> out(plane.size());
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    const int win = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uint8_t {
            if (i < 0 || i >= n) return 0;
            return horizontal ? plane[line * w + i] : plane[i * w + line];
        };
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < n; ++i) {
            const uint8_t v = static_cast<uint8_t>((sum + win / 2) / win);
            if (horizontal) out[line * w + i] = v;
            else out[i * w + line] = v;
            sum += at(i + r + 1) - at(i - r);
        }
    }
    plane.swap(out);
}
} // namespace

std::shared_ptr<Picture> applyGlow(const Picture& src, const GlowFilter& f, int& offsetX, int& offsetY) {
    // Blur sizes are full widths, as in a Flash-style runtime: radius about half of the size.
    const int rx = std::max(0, static_cast<int>(std::lround((f.blurX - 1) / 2))), ry = std::max(0, static_cast<int>(std::lround((f.blurY - 1) / 2)));
    const int passes = std::max(1, f.quality);
    const int mx = f.inner ? 0 : rx * passes + 1, my = f.inner ? 0 : ry * passes + 1;
    const int w = src.width() + 2 * mx, h = src.height() + 2 * my;
    cairo_surface_flush(src.surface());

    std::vector<uint8_t> a(static_cast<size_t>(w) * h, 0);
    const int srow = src.stride() / 4;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            uint8_t v = static_cast<uint8_t>(src.data()[y * srow + x] >> 24);
            a[(y + my) * w + (x + mx)] = f.inner ? static_cast<uint8_t>(255 - v) : v;
        }
    for (int p = 0; p < passes; ++p) {
        boxBlur(a, w, h, rx, true);
        boxBlur(a, w, h, ry, false);
    }

    auto out = std::make_shared<Picture>(w, h);
    uint32_t* o = out->data();
    const int orow = out->stride() / 4;
    const uint32_t cr = (f.color >> 16) & 255, cg = (f.color >> 8) & 255, cb = f.color & 255;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - mx, sy = y - my;
            const bool inside = sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height();
            const uint32_t s = inside ? src.data()[sy * srow + sx] : 0;
            const double sa = (s >> 24) / 255.0;
            double g = std::min(1.0, a[y * w + x] / 255.0 * f.strength) * f.alpha;
            // Outer glow shows only where the source does not cover; inner only inside it.
            g = f.inner ? g * sa : g * (1 - sa);
            const double ga = f.knockout ? g : g;
            auto ch = [&](uint32_t sc, uint32_t gc) {
                const double v = (f.knockout ? 0 : sc / 255.0) + gc / 255.0 * ga * (f.knockout ? 1 : (f.inner ? 1 : 1));
                return static_cast<uint32_t>(std::lround(std::min(1.0, v) * 255));
            };
            const double outA = std::min(1.0, (f.knockout ? 0 : sa) + ga);
            o[y * orow + x] = (static_cast<uint32_t>(std::lround(outA * 255)) << 24) | (ch((s >> 16) & 255, cr) << 16) |
                              (ch((s >> 8) & 255, cg) << 8) | ch(s & 255, cb);
        }
    out->changed();
    offsetX = -mx;
    offsetY = -my;
    return out;
}

} // namespace platform
