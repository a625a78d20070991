/*
 * Makes small copies of pictures and keeps them as PNG files in a cache folder. `load` tries the
 * cached file first; failing that it reads, decodes and shrinks the picture, writes the result to
 * the cache and returns it. Cached and original bytes pass the same header check before they are
 * decoded. A cache file's name is made of a hash of the picture's path and the size of the box, so
 * `load` finds one size and `forget` finds them all without an index.
 */
#include "gallery/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/raster/Picture.h"
#include "platform/storage/Storage.h"

namespace fs = std::filesystem;

namespace thumbnail {

namespace {

// Puts the bytes together by hand, so the result does not depend on the machine's byte order. Each
// byte is widened before its shift, as a promoted int could be shifted into its sign bit.
uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// FNV-1a: a stable name for a picture's path, the same in every run.
uint64_t hashOf(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The path is normalised as text, so "a/./b.png" and "a/b.png" share a name, but links are not
// followed. The 16 hex digits and the terminator fit the buffer.
std::string stemFor(const fs::path& picture) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hashOf(picture.lexically_normal().string())));
    return buf;
}

// The size is dropped here; the call matters because it turns bytes away before the decoder sees
// them.
std::shared_ptr<platform::Picture> decodeWithin(std::span<const uint8_t> bytes) {
    int w = 0, h = 0;
    if (!pngSize(bytes, w, h)) return nullptr;
    return platform::Picture::decodePng(bytes);
}

} // namespace

// Looks at the first 24 bytes only, so true does not promise that the rest decodes. On false,
// `width` and `height` keep their values.
bool pngSize(std::span<const uint8_t> bytes, int& width, int& height) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature, then the IHDR chunk: its length (13), its type, then width and height.
    if (bytes.size() < 24 || !std::equal(sig, sig + 8, bytes.begin()) || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
        return false;
    const uint32_t w = bigEndian32(bytes.data() + 16), h = bigEndian32(bytes.data() + 20);
    // Compared while still unsigned: 0xFFFFFFFF would turn into -1 as an int and slip under the
    // upper limit.
    if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide)) return false;
    width = int(w);
    height = int(h);
    return true;
}

std::shared_ptr<platform::Picture> shrink(const platform::Picture& source, int width, int height) {
    const int sw = source.width(), sh = source.height();
    if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return nullptr;
    // The smaller ratio makes both sides fit; the 1.0 keeps a small picture at its own size.
    const double k = std::min({double(width) / sw, double(height) / sh, 1.0});
    // A long thin picture could round to nothing: 8000 x 10 in a 100 x 100 box gives a height of
    // 0.125, which is raised to 1.
    const int tw = std::max(1, int(std::lround(sw * k))), th = std::max(1, int(std::lround(sh * k)));
    auto out = platform::Picture::create(tw, th);
    source.flush();
    const int sStride = source.stride() / 4, tStride = out->stride() / 4;
    const uint32_t* src = source.data();
    uint32_t* dst = out->data();
    // A box average over the premultiplied values: the source pixels whose centres fall in each target pixel.
    for (int y = 0; y < th; ++y) {
        // Blocks meet without gap or overlap: for 500 rows shrunk to 100, target row 1 covers
        // source rows 5 to 9. The products are 64-bit, and the max keeps `n` below from being
        // zero.
        const int y0 = int(int64_t(y) * sh / th), y1 = std::max(y0 + 1, int(int64_t(y + 1) * sh / th));
        for (int x = 0; x < tw; ++x) {
            const int x0 = int(int64_t(x) * sw / tw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * sw / tw));
            // One block can be the whole picture: 8192 x 8192 pixels of 255 add up to about 17
            // billion, more than 32 bits hold.
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int yy = y0; yy < y1; ++yy) {
                const uint32_t* row = src + int64_t(yy) * sStride;
                for (int xx = x0; xx < x1; ++xx) {
                    const uint32_t p = row[xx];
                    a += p >> 24;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
            }
            const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            auto avg = [n](uint64_t v) { return uint32_t((v + n / 2) / n); };
            dst[int64_t(y) * tStride + x] = avg(a) << 24 | avg(r) << 16 | avg(g) << 8 | avg(b);
        }
    }
    out->changed();
    return out;
}

// The size in the name is that of the box asked for, not of the thumbnail inside, which may be
// smaller.
fs::path cachedFile(const fs::path& cacheDir, const fs::path& picture, int width, int height) {
    return cacheDir / (stemFor(picture) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
}

// When the cached file serves, the picture is not looked at, so one changed under the same path
// keeps its old thumbnail until `forget` is called.
std::shared_ptr<platform::Picture> load(platform::Storage& storage, const fs::path& cacheDir, const fs::path& picture,
                                        int width, int height) {
    const fs::path cached = cachedFile(cacheDir, picture, width, height);
    if (auto bytes = storage.readBytes(cached, kThumbnailCapBytes)) {
        // One that does not decode, or does not fit its size, is damaged or not ours: it is made again.
        if (auto thumb = decodeWithin(*bytes); thumb && thumb->width() <= width && thumb->height() <= height) return thumb;
    }
    auto bytes = storage.readBytes(picture, kPictureCapBytes);
    if (!bytes) return nullptr;
    auto full = decodeWithin(*bytes);
    if (!full) return nullptr;
    auto thumb = shrink(*full, width, height);
    if (!thumb) return nullptr;
    // A cache that cannot be written costs only the time to make the thumbnail again next time.
    const auto png = thumb->encodePng();
    // An empty encoding is not written, since it could never be decoded again.
    if (!png.empty()) storage.writeBytes(cached, png);
    return thumb;
}

void forget(platform::Storage& storage, const fs::path& cacheDir, const fs::path& picture) {
    const std::string stem = stemFor(picture) + "-";
    for (const auto& name : storage.list(cacheDir))
        if (name.compare(0, stem.size(), stem) == 0) storage.remove(cacheDir / name);
}

} // namespace thumbnail
