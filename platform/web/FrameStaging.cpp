/*
 * Packs the changed parts of a premultiplied picture into straight RGBA bytes for a canvas. A
 * first pass clips the rectangles and adds up their bytes, so the output is sized once; a second
 * walks the stored rectangles with one write pointer that must advance in the same order. The
 * caller's buffers are cleared and refilled on each call.
 */
#include "platform/web/FrameStaging.h"

#include <algorithm>

#include "platform/raster/Picture.h"

namespace platform::web {

namespace {

// A premultiplied ARGB32 pixel as the canvas takes it: straight RGBA, rounded to the nearest value.
inline void toRgba(uint32_t p, uint8_t* out) {
    const uint32_t a = p >> 24;
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (a != 0xFF) {
        if (a == 0) {
            r = g = b = 0;
        } else {
            // Half-covered 0x40 at alpha 0x80 gives (64 * 255 + 64) / 128 = 128. The cap matters
            // when a channel exceeds its alpha, since the cast to a byte would wrap.
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        }
    }
    out[0] = static_cast<uint8_t>(r);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(b);
    out[3] = static_cast<uint8_t>(a);
}

} // namespace

void stageFrame(const Picture& frame, const std::vector<PixelRect>& damage, bool whole, FrameStaging& out) {
    out.rects.clear();
    const PixelRect bounds{0, 0, frame.width(), frame.height()};
    size_t bytes = 0;
    auto add = [&](const PixelRect& r) {
        const PixelRect c = r.intersected(bounds);
        if (c.empty()) return;
        out.rects.insert(out.rects.end(), {c.x0, c.y0, c.width(), c.height()});
        bytes += static_cast<size_t>(c.width()) * c.height() * 4;
    };
    if (whole) add(bounds);
    else
        for (const auto& r : damage) add(r);
    out.pixels.resize(bytes);
    frame.flush();
    // The stride counts bytes, while the pixels are read as 32-bit words.
    const size_t rowWords = static_cast<size_t>(frame.stride()) / 4;
    uint8_t* to = out.pixels.data();
    for (size_t i = 0; i < out.rects.size(); i += 4) {
        const int x = out.rects[i], y = out.rects[i + 1], w = out.rects[i + 2], h = out.rects[i + 3];
        for (int row = 0; row < h; ++row) {
            const uint32_t* from = frame.data() + (static_cast<size_t>(y) + row) * rowWords + x;
            for (int col = 0; col < w; ++col, to += 4) toRgba(from[col], to);
        }
    }
}

} // namespace platform::web
