#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The graphics libraries' pixel stores, opaque here (see PictureSurfaces.h).
struct _cairo_surface;
union pixman_image;

namespace platform {

// An ARGB32 picture. Pixels are stored premultiplied, as cairo and pixman keep them; getPixel32 returns the
// unmultiplied value 0xAARRGGBB. The version counter rises with every change, so whatever shows the picture knows
// when to redraw.
class Picture {
public:
    // A picture filled with `argb` (unmultiplied 0xAARRGGBB).
    Picture(int width, int height, uint32_t argb = 0x00000000);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    static std::shared_ptr<Picture> create(int width, int height, uint32_t argb = 0x00000000);
    // Decodes PNG bytes; absent when they are not a decodable PNG.
    static std::shared_ptr<Picture> decodePng(std::span<const uint8_t> bytes);
    std::shared_ptr<Picture> clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }              // in bytes
    uint32_t* data() { return data_; }                  // premultiplied
    const uint32_t* data() const { return data_; }
    uint64_t version() const { return version_; }
    // Call after writing pixels directly or drawing into the picture with the graphics libraries.
    void changed();
    // Brings drawing still pending in the graphics library into data(); call before reading data() directly.
    void flush() const;

    uint32_t getPixel32(int x, int y) const;            // unmultiplied; 0 outside
    void setPixel32(int x, int y, uint32_t argb);
    void fill(uint32_t argb);
    void fillRect(int x, int y, int w, int h, uint32_t argb);
    void copyFrom(const Picture& other);                // same size: copies every pixel

    // Every pixel connected (4-neighbours) to (x, y) with exactly the seed's stored 32-bit value becomes `argb`.
    // A seed outside the picture changes nothing. Returns the number of pixels changed.
    int64_t floodFill(int x, int y, uint32_t argb);

    bool writePng(const std::string& path) const;
    // The picture as PNG bytes; empty when encoding fails.
    std::vector<uint8_t> encodePng() const;
    // A copy of the part (x, y, w, h), clipped to the picture.
    std::shared_ptr<Picture> crop(int x, int y, int w, int h) const;

    // Whether every pixel is fully transparent, every pixel fully opaque, or neither; found once per version.
    // Drawing a transparent picture changes nothing, and an opaque one hides whatever lies beneath it.
    enum class Coverage : uint8_t { Mixed, Transparent, Opaque };
    Coverage coverage() const;
    bool coverageKnown() const { return coverageVersion_.load(std::memory_order_acquire) == version_; }

    // Per row, the columns [x0, x1) outside which every pixel is fully transparent (x0 == x1: the whole row is);
    // found once per version, safe to ask from threads that draw at once. Round sprites hold about half their
    // pixels outside these runs, and compositing skips them.
    struct RowSpan {
        int32_t x0, x1;
    };
    const std::vector<RowSpan>& rowSpans() const;
    // The smallest box [x0, x1) x [y0, y1) that holds every row's run, found with them (empty: nothing visible).
    struct Box {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Box& visibleBox() const {
        rowSpans();
        return visible_;
    }

    // Sets every pixel of the rows [y0, y1) x columns [x0, x1) of `rows` (a picture's pixels, `strideWords` to a row)
    // to the premultiplied `value`, with pixman's vector code.
    static void fillPixels(uint32_t* rows, int strideWords, int x0, int y0, int x1, int y1, uint32_t value);

    static uint32_t premultiply(uint32_t argb);
    static uint32_t unpremultiply(uint32_t premul);

private:
    friend struct PictureSurfaces;
    int width_, height_, stride_;
    uint32_t* data_;
    _cairo_surface* surface_;
    pixman_image* pixman_ = nullptr;
    uint64_t version_ = 1;
    // The coverage found and the version it was found for (0: never); threads that record may ask at once.
    mutable std::atomic<uint64_t> coverageVersion_{0};
    mutable std::atomic<Coverage> coverage_{Coverage::Mixed};
    mutable std::mutex statsLock_; // one thread finds the coverage or the runs, the others wait for it
    mutable std::atomic<uint64_t> spansVersion_{0};
    mutable std::vector<RowSpan> spans_;
    mutable Box visible_;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace platform
