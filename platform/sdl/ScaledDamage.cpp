#include "platform/sdl/ScaledDamage.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "platform/raster/Picture.h"

namespace platform::sdl {

namespace {

// A pixman image of pixels held elsewhere, made for one call: the settings of a scaled read (transform, filter,
// edges) stay off the picture's own image, which the renderer composites with.
struct PixmanImage {
    pixman_image_t* image;
    explicit PixmanImage(WindowPixels w)
        : image(pixman_image_create_bits(PIXMAN_x8r8g8b8, w.width, w.height, w.data, w.stride)) {}
    explicit PixmanImage(const Picture& p)
        : image(pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width(), p.height(),
                                         const_cast<uint32_t*>(p.data()), p.stride())) {}
    ~PixmanImage() {
        if (image) pixman_image_unref(image);
    }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
};

// 1:1 at whole pixels: the frame is copied as it is.
bool copiedAsIs(const StageBox& box) { return box.scale == 1.0 && box.x == std::floor(box.x) && box.y == std::floor(box.y); }

// Composites `src` (stage pixels at stage position `at`) into `dst` over the window rectangle `r`.
void composite(pixman_op_t op, pixman_image_t* src, double atX, double atY, const StageBox& box, pixman_image_t* dst,
               const PixelRect& r) {
    if (copiedAsIs(box) && atX == 0 && atY == 0) { // pixman's fastest path
        pixman_image_set_transform(src, nullptr);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        const int dx = static_cast<int>(box.x), dy = static_cast<int>(box.y);
        pixman_image_composite32(op, src, nullptr, dst, r.x0 - dx, r.y0 - dy, 0, 0, r.x0, r.y0, r.width(), r.height());
        return;
    }
    // The transform takes a window pixel to the source: back through the box, then to the layer's own pixels.
    pixman_transform_t t;
    const double inv = 1.0 / box.scale;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(inv);
    t.matrix[1][1] = pixman_double_to_fixed(inv);
    t.matrix[0][2] = pixman_double_to_fixed(-box.x * inv - atX);
    t.matrix[1][2] = pixman_double_to_fixed(-box.y * inv - atY);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, box.scale == 1.0 ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(op, src, nullptr, dst, r.x0, r.y0, 0, 0, r.x0, r.y0, r.width(), r.height());
}

// The window pixels whose bilinear samples read any of the stage pixels in `r`: a sample reaches one stage pixel to
// each side of where it falls, which is half a window pixel plus half a stage pixel away.
PixelRect toWindow(const PixelRect& r, const StageBox& box) {
    // (A copy as it is reads nothing beside the pixel.)
    const int m = copiedAsIs(box) ? 0 : static_cast<int>(std::ceil(0.5 * box.scale + 0.5));
    return {static_cast<int>(std::floor(box.x + r.x0 * box.scale)) - m, static_cast<int>(std::floor(box.y + r.y0 * box.scale)) - m,
            static_cast<int>(std::ceil(box.x + r.x1 * box.scale)) + m, static_cast<int>(std::ceil(box.y + r.y1 * box.scale)) + m};
}

} // namespace

StageBox placeFrame(double x, double y, double width, double height, const Picture& frame) {
    if (std::abs(width - frame.width()) < 1 && std::abs(height - frame.height()) < 1)
        return {std::round(x), std::round(y), 1.0};
    return {x, y, width / std::max(1, frame.width())};
}

namespace {

// Window rows written by one thread at a time: a strip of the stage's scaled pixels stays in a core's cache.
constexpr int kStripRows = 32;
// Fewer window pixels than this are written on the calling thread alone: waking the others would cost more.
constexpr int64_t kParallelFrom = 64 * 1024;

// The rows of `rects` as strips that do not overlap, each as wide as the rectangles it crosses together, none taller
// than kStripRows: the damage's rectangles each reach a row or two into their neighbours' once scaled.
std::vector<PixelRect> stripsOf(const std::vector<PixelRect>& rects) {
    std::vector<int> edges;
    for (const auto& r : rects) {
        edges.push_back(r.y0);
        edges.push_back(r.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<PixelRect> strips;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        PixelRect strip;
        for (const auto& r : rects)
            if (r.y0 < edges[e + 1] && r.y1 > edges[e]) strip = strip.united({r.x0, edges[e], r.x1, edges[e + 1]});
        if (strip.empty()) continue;
        if (!strips.empty() && strips.back().y1 == strip.y0 && strips.back().x0 == strip.x0 && strips.back().x1 == strip.x1)
            strips.back().y1 = strip.y1;
        else
            strips.push_back(strip);
    }
    std::vector<PixelRect> cut;
    for (const auto& s : strips)
        for (int y = s.y0; y < s.y1; y += kStripRows) cut.push_back({s.x0, y, s.x1, std::min(s.y1, y + kStripRows)});
    return cut;
}

} // namespace

std::vector<PixelRect> scaleDamage(const Picture& frame, const std::vector<PixelRect>& damage, bool whole,
                                   const StageBox& box, WindowPixels window, const Parallel& parallel) {
    std::vector<PixelRect> written;
    if (!window.data || window.width <= 0 || window.height <= 0 || frame.width() <= 0 || frame.height() <= 0) return written;
    const PixelRect all{0, 0, window.width, window.height};
    // The stage's own pixels in the window; outside them lie the bars.
    const PixelRect stage = PixelRect{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                                      static_cast<int>(std::lround(box.x + frame.width() * box.scale)),
                                      static_cast<int>(std::lround(box.y + frame.height() * box.scale))}
                                .intersected(all);
    std::vector<PixelRect> scaled; // what is scaled from the frame
    if (whole) {
        PixmanImage dst(window);
        if (!dst.image) return written;
        pixman_color_t black{0, 0, 0, 0xffff};
        pixman_image_t* fill = pixman_image_create_solid_fill(&black);
        pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst.image, 0, 0, 0, 0, 0, 0, window.width, window.height);
        pixman_image_unref(fill);
        if (!stage.empty()) scaled.push_back(stage);
        written.push_back(all);
    } else {
        for (const auto& r : damage) {
            const PixelRect w = toWindow(r, box).intersected(stage);
            if (w.empty()) continue;
            scaled.push_back(w);
            written.push_back(w);
        }
    }
    if (scaled.empty()) return written;
    // Each strip with images of its own: a scaled read's settings (transform, filter) live on the image.
    auto scaleStrip = [&](const PixelRect& r) {
        PixmanImage dst(window), src(frame);
        if (!dst.image || !src.image) return;
        // Beyond its edges the frame repeats its border, as a texture clamped to its edge does.
        pixman_image_set_repeat(src.image, PIXMAN_REPEAT_PAD);
        composite(PIXMAN_OP_SRC, src.image, 0, 0, box, dst.image, r);
    };
    int64_t pixels = 0;
    for (const auto& r : scaled) pixels += static_cast<int64_t>(r.width()) * r.height();
    const bool shared = parallel && pixels >= kParallelFrom;
    const std::vector<PixelRect> strips = shared ? stripsOf(scaled) : scaled;
    if (shared && strips.size() > 1)
        parallel(static_cast<int>(strips.size()), [&](int k) { scaleStrip(strips[static_cast<size_t>(k)]); });
    else
        for (const auto& r : strips) scaleStrip(r);
    return written;
}

void scaleOver(const Picture& layer, double x, double y, const StageBox& box, WindowPixels window, const PixelRect& clip) {
    PixmanImage dst(window), src(layer);
    if (!dst.image || !src.image) return;
    const PixelRect r = toWindow({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                                  static_cast<int>(std::ceil(x + layer.width())), static_cast<int>(std::ceil(y + layer.height()))},
                                 box)
                            .intersected(clip)
                            .intersected({0, 0, window.width, window.height});
    if (r.empty()) return;
    composite(PIXMAN_OP_OVER, src.image, x, y, box, dst.image, r);
}

} // namespace platform::sdl
