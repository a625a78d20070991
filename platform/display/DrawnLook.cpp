/*
 * Stores a picture drawn ahead in a small binary file and reads it back only when the file still
 * fits the request. The writer puts a fixed header, with the SVG's hash, the scale and the
 * anti-aliasing flag, before the bare pixel rows. The reader checks that header against the
 * caller's values, then the size, then the pixels, and returns nothing at the first mismatch.
 */
#include "platform/display/DrawnLook.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/raster/Picture.h"

namespace platform {

namespace {

constexpr char kMagic[4] = {'G', 'L', 'D', 'L'};
constexpr uint32_t kVersion = 1;
constexpr int kMaxSide = 16384;

#pragma pack(push, 1)
// Packed, so the header takes 60 bytes with no padding before the origin. Its raw bytes are the
// file's format, so a change of fields or their order needs a new kVersion.
struct Header {
    char magic[4];
    uint32_t version;
    uint64_t svgHash;
    double sx, sy;
    uint32_t antialias;
    double originX, originY;
    int32_t width, height;
};
#pragma pack(pop)

} // namespace

uint64_t fileHash(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return 0;
    std::vector<char> bytes(size);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return 0;
    // FNV-1a taken eight bytes at a time (the splash's SVG is hashed at every start), then the bytes left over.
    uint64_t h = 1469598103934665603ULL ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ULL;
    }
    for (; i < size; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ULL;
    // 0 is kept for a file that cannot be read, so contents that happen to hash to 0 give 1.
    return h == 0 ? 1 : h;
}

bool writeDrawnLook(const std::filesystem::path& file, uint64_t svgHash, double sx, double sy, bool antialias,
                    const DrawnLook& look) {
    Picture& pic = *look.picture;
    pic.flush();
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.svgHash = svgHash;
    h.sx = sx;
    h.sy = sy;
    h.antialias = antialias ? 1 : 0;
    h.originX = look.originX;
    h.originY = look.originY;
    h.width = pic.width();
    h.height = pic.height();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    // Rows go out one by one because the stride may be larger than width * 4; the file holds no
    // row padding.
    for (int y = 0; y < pic.height(); ++y)
        out.write(reinterpret_cast<const char*>(pic.data()) + static_cast<size_t>(y) * pic.stride(),
                  static_cast<std::streamsize>(pic.width()) * 4);
    return out.good();
}

std::optional<DrawnLook> readDrawnLook(const std::filesystem::path& file, uint64_t svgHash, double sx, double sy,
                                       bool antialias) {
    std::ifstream in(file, std::ios::binary);
    Header h{};
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    // The scales are compared exactly, without a tolerance. Hash 0 is refused even if the header
    // holds it too, since it stands for an SVG that could not be read.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion || h.svgHash != svgHash ||
        svgHash == 0 || h.sx != sx || h.sy != sy || h.antialias != (antialias ? 1u : 0u))
        return std::nullopt;
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The length must fit exactly before any pixels are allocated: 40 x 20 needs 60 + 3200 = 3260
    // bytes.
    if (ec || size != sizeof h + static_cast<uint64_t>(h.width) * h.height * 4) return std::nullopt;
    auto pic = std::make_shared<Picture>(h.width, h.height);
    for (int y = 0; y < h.height; ++y)
        if (!in.read(reinterpret_cast<char*>(pic->data()) + static_cast<size_t>(y) * pic->stride(),
                     static_cast<std::streamsize>(h.width) * 4))
            return std::nullopt;
    pic->changed();
    return DrawnLook{std::move(pic), h.originX, h.originY};
}

} // namespace platform
