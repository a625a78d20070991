/*
 * Keeps a picture's premultiplied pixels in a cairo image surface and lets a pixman image and
 * plain loops work on that same memory. Code that touches the words directly flushes the surface
 * first, and after writing calls changed(), which tells cairo about the new pixels and raises
 * version_. Coverage and row runs are worked out on request and kept with the version they belong
 * to, so a change outdates them without clearing anything. Colours are premultiplied on the way in
 * and divided back in getPixel32, while copies, crops and flood fills compare or move the stored
 * words as they are.
 */
#include "platform/raster/Picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster/PictureSurfaces.h"

namespace platform {

// Sizes below 1 are raised to 1, so a picture has at least one pixel and an empty crop becomes a
// single transparent one.
Picture::Picture(int width, int height, uint32_t argb) : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    stride_ = cairo_image_surface_get_stride(surface_);
    data_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
    // Made now, not when first drawn: threads that draw at once never race to make it.
    pixman_ = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width_, height_, data_, stride_);
    fill(argb);
}

Picture::~Picture() {
    // The pixman image only borrows the surface's memory, so it goes before the surface that owns
    // it.
    if (pixman_) pixman_image_unref(pixman_);
    cairo_surface_destroy(surface_);
}

pixman_image_t* PictureSurfaces::pixman(const Picture& p) { return p.pixman_; }

void Picture::flush() const { cairo_surface_flush(surface_); }

std::shared_ptr<Picture> Picture::create(int width, int height, uint32_t argb) {
    return std::make_shared<Picture>(width, height, argb);
}

std::shared_ptr<Picture> Picture::clone() const {
    auto p = std::make_shared<Picture>(width_, height_);
    p->copyFrom(*this);
    return p;
}

// Checked once without the lock and again under it, so threads that waited reuse the first one's
// result. version_ is a plain integer: nobody may change the picture while others ask.
Picture::Coverage Picture::coverage() const {
    if (coverageVersion_.load(std::memory_order_acquire) == version_) return coverage_.load(std::memory_order_relaxed);
    std::lock_guard lock(statsLock_);
    if (coverageVersion_.load(std::memory_order_relaxed) == version_) return coverage_.load(std::memory_order_relaxed);
    flush();
    const int rowWords = stride_ / 4;
    bool anyVisible = false, anyClear = false;
    // Once a visible and a not fully opaque pixel are both found the answer is Mixed, and the
    // remaining rows are not read.
    for (int y = 0; y < height_ && !(anyVisible && anyClear); ++y) {
        const uint32_t* row = data_ + static_cast<size_t>(y) * rowWords;
        for (int x = 0; x < width_; ++x) {
            anyVisible |= row[x] != 0; // every bit: drawing a zero word over anything leaves it as it is
            anyClear |= (row[x] >> 24) != 255;
        }
    }
    // Transparent is tested first because an all-zero picture sets anyClear as well.
    const Coverage found = !anyVisible ? Coverage::Transparent : !anyClear ? Coverage::Opaque : Coverage::Mixed;
    coverage_.store(found, std::memory_order_relaxed);
    // Stored last, with release: a thread that sees this version is then sure to see the coverage
    // too.
    coverageVersion_.store(version_, std::memory_order_release);
    return found;
}

// The reference is to the cached vector, which is refilled in place on the first call after a
// change, so don't hold it across one.
const std::vector<Picture::RowSpan>& Picture::rowSpans() const {
    if (spansVersion_.load(std::memory_order_acquire) == version_) return spans_;
    std::lock_guard lock(statsLock_);
    if (spansVersion_.load(std::memory_order_relaxed) == version_) return spans_;
    flush();
    spans_.resize(static_cast<size_t>(height_));
    const int rowWords = stride_ / 4;
    // Starts inside out, so the first visible row sets all its sides through min and max.
    Box box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = data_ + static_cast<size_t>(y) * rowWords;
        int a = 0, b = width_;
        while (a < b && row[a] == 0) ++a;
        while (b > a && row[b - 1] == 0) --b;
        // In a row 8 wide with visible pixels at 2 and 5 this is {2, 6}; an empty row gives {8,
        // 8}.
        spans_[static_cast<size_t>(y)] = {a, b};
        if (a < b) box = {std::min(box.x0, a), std::min(box.y0, y), std::max(box.x1, b), y + 1};
    }
    visible_ = box.x0 < box.x1 ? box : Box{};
    spansVersion_.store(version_, std::memory_order_release);
    return spans_;
}

void Picture::changed() {
    cairo_surface_mark_dirty(surface_);
    ++version_;
}

uint32_t Picture::premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    // Clear pixels lose their colour and become the zero word, which the row runs test for.
    if (a == 0) return 0;
    // Adding 127 rounds to nearest: 200 at alpha 128 is stored as 100.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 255) << 16) | (mul((argb >> 8) & 255) << 8) | mul(argb & 255);
}

uint32_t Picture::unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // Rounding loses a little: that stored 100 at alpha 128 comes back as 199. The cap handles a
    // colour larger than its alpha.
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 255) << 16) | (div((p >> 8) & 255) << 8) | div(p & 255);
}

uint32_t Picture::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(data_) + y * stride_);
    return unpremultiply(row[x]);
}

void Picture::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cairo_surface_flush(surface_);
    uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(data_) + y * stride_);
    row[x] = premultiply(argb);
    changed();
}

void Picture::fill(uint32_t argb) { fillRect(0, 0, width_, height_, argb); }

// Clips to the picture, then replaces the pixels without blending; x = -3 with w = 5 fills columns
// 0 and 1.
void Picture::fillRect(int x, int y, int w, int h, uint32_t argb) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    cairo_surface_flush(surface_);
    fillPixels(data_, stride_ / 4, x0, y0, x1, y1, premultiply(argb));
    changed();
}

void Picture::fillPixels(uint32_t* rows, int strideWords, int x0, int y0, int x1, int y1, uint32_t value) {
    if (x0 >= x1 || y0 >= y1) return;
    // pixman_fill returns false when it has no fast path for the job; the plain loop then does it.
    if (pixman_fill(rows, strideWords, 32, x0, y0, x1 - x0, y1 - y0, value)) return;
    for (int y = y0; y < y1; ++y) std::fill(rows + static_cast<ptrdiff_t>(y) * strideWords + x0, rows + static_cast<ptrdiff_t>(y) * strideWords + x1, value);
}

// A different size leaves the picture and its version untouched. Equal widths in the same format
// share a stride, so one block copy serves.
void Picture::copyFrom(const Picture& other) {
    if (other.width_ != width_ || other.height_ != height_) return;
    cairo_surface_flush(other.surface_);
    cairo_surface_flush(surface_);
    std::memcpy(data_, other.data_, static_cast<size_t>(stride_) * height_);
    changed();
}

int64_t Picture::floodFill(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const int rowWords = stride_ / 4;
    uint32_t* px = data_;
    const uint32_t seed = px[y * rowWords + x];
    const uint32_t fillv = premultiply(argb);
    // A pixel counts as visited only because its value no longer equals the seed, so filling with
    // the same value could not mark progress.
    if (seed == fillv) return 0;

    // Span fill: each stack entry is a horizontal run to scan above and below.
    struct Seg {
        // Row y is to be scanned over columns x0 to x1, both inclusive; dy is the direction of
        // travel away from the parent run.
        int y, x0, x1, dy;
    };
    std::vector<Seg> stack;
    stack.reserve(256);
    int64_t changedCount = 0;

    // Expects (sx, sy) to hold the seed value; widens to both sides, fills, and returns the
    // inclusive ends.
    auto fillSpan = [&](int sx, int sy) -> std::pair<int, int> {
        uint32_t* row = px + sy * rowWords;
        int l = sx, r = sx;
        while (l > 0 && row[l - 1] == seed) --l;
        while (r + 1 < width_ && row[r + 1] == seed) ++r;
        std::fill(row + l, row + r + 1, fillv);
        changedCount += r - l + 1;
        return {l, r};
    };

    auto [l0, r0] = fillSpan(x, y);
    stack.push_back({y - 1, l0, r0, -1});
    stack.push_back({y + 1, l0, r0, +1});
    while (!stack.empty()) {
        Seg s = stack.back();
        stack.pop_back();
        // Runs are pushed without checking the row, so those off the top or bottom are dropped
        // here.
        if (s.y < 0 || s.y >= height_) continue;
        uint32_t* row = px + s.y * rowWords;
        int xx = s.x0;
        while (xx <= s.x1) {
            if (row[xx] != seed) {
                ++xx;
                continue;
            }
            auto [l, r] = fillSpan(xx, s.y);
            stack.push_back({s.y + s.dy, l, r, s.dy});
            // Parts of the new run that stick out beyond the parent run must also be scanned backwards.
            if (l < s.x0 - 1) stack.push_back({s.y - s.dy, l, s.x0 - 2, -s.dy});
            // With a parent run of 4 to 6 and a new run of 2 to 9, columns 2 and 8 to 9 are
            // scanned backwards; 3 and 7 are left out because the parent run stopped there.
            if (r > s.x1 + 1) stack.push_back({s.y - s.dy, s.x1 + 2, r, -s.dy});
            // Column r + 1 already ended the run, so the search resumes one further.
            xx = r + 2;
        }
    }
    changed();
    return changedCount;
}

namespace {
struct PngReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // All or nothing: a truncated PNG fails here, and decodePng then returns null.
    if (r->pos + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes.data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::shared_ptr<Picture> Picture::decodePng(std::span<const uint8_t> bytes) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), sig, 8) != 0) return nullptr;
    PngReader reader{bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
    // On failure cairo returns a surface in an error state, not null, and it still has to be
    // destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    auto p = std::make_shared<Picture>(w, h);
    cairo_t* cr = cairo_create(p->surface_);
    // SOURCE replaces the target words, alpha included; painting also converts a PNG that cairo
    // decoded without alpha to ARGB32.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    p->changed();
    return p;
}

bool Picture::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform

namespace platform {

namespace {
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::vector<uint8_t> Picture::encodePng() const {
    cairo_surface_flush(surface_);
    std::vector<uint8_t> out;
    // A failure midway may leave part of a PNG in the buffer, so it is emptied.
    if (cairo_surface_write_to_png_stream(surface_, appendPng, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

std::shared_ptr<Picture> Picture::crop(int x, int y, int w, int h) const {
    const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    // Clamping from x0 and y0 up keeps the size from going negative: in a picture 20 wide, x = 15
    // with w = 10 gives columns 15 to 19.
    const int x1 = std::clamp(x + w, x0, width_), y1 = std::clamp(y + h, y0, height_);
    auto p = std::make_shared<Picture>(x1 - x0, y1 - y0);
    cairo_surface_flush(surface_);
    // Copied row by row because the narrower picture may have a different stride.
    for (int yy = y0; yy < y1; ++yy) {
        const auto* src = reinterpret_cast<const uint8_t*>(data_) + static_cast<size_t>(yy) * stride_ + x0 * 4;
        std::memcpy(reinterpret_cast<uint8_t*>(p->data_) + static_cast<size_t>(yy - y0) * p->stride_, src,
                    static_cast<size_t>(x1 - x0) * 4);
    }
    p->changed();
    return p;
}

} // namespace platform
