#include "drawing/KeptPicture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <cryptopp/crc.h>

namespace {

constexpr char kMagic[4] = {'G', 'L', 'K', 'P'};
constexpr size_t kHeader = 16;
// Bounds far above any real canvas, so that a forged count cannot make the reader allocate without end.
constexpr uint32_t kMaxElements = 1u << 20;
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;
constexpr uint8_t kFrames = 32;
constexpr uint8_t kBrushCount = 16;

uint32_t crc32(std::span<const uint8_t> bytes) {
    CryptoPP::CRC32 crc;
    crc.Update(bytes.data(), bytes.size());
    uint8_t digest[4];
    crc.Final(digest); // Crypto++ gives the CRC's value in little-endian order
    return uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
}

struct Writer {
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(uint8_t(v >> (8 * i))); }
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); }
    void u64(uint64_t v) { for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i))); }
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    void varint(uint64_t v) {
        for (; v >= 0x80; v >>= 7) out.push_back(uint8_t(v | 0x80));
        out.push_back(uint8_t(v));
    }
};

// Reads from the payload; every read past its end fails, and one failure fails the rest.
struct Reader {
    std::span<const uint8_t> in;
    size_t at = 0;
    bool ok = true;
    bool has(size_t n) {
        ok = ok && in.size() - at >= n;
        return ok;
    }
    uint64_t le(int n) {
        if (!has(size_t(n))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(in[at + size_t(i)]) << (8 * i);
        at += size_t(n);
        return v;
    }
    uint8_t u8() { return uint8_t(le(1)); }
    uint32_t u32() { return uint32_t(le(4)); }
    double f64() { return std::bit_cast<double>(le(8)); }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!has(1)) return 0;
            const uint8_t b = in[at++];
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
};

std::optional<KeptPicture> fail(std::string* why, const char* what) {
    if (why) *why = what;
    return std::nullopt;
}

} // namespace

uint64_t KeptPicture::MaxFileSize(double drawAreaWidth, double drawAreaHeight) {
    // Header; the draw area, mode, brush, colour, page, anti-aliasing and element count; the elements; the fills'
    // flag and size, then at worst one run (a one-byte length and a value) per pixel.
    constexpr uint64_t kFixed = kHeader + 8 + 8 + 1 + 1 + 4 + 4 + 1 + 4;
    constexpr uint64_t kElement = 1 + 8 + 8 + 1;
    const uint64_t pixels = std::min<uint64_t>(uint64_t(PixelSide(drawAreaWidth)) * PixelSide(drawAreaHeight), kMaxPixels);
    return kFixed + kMaxElements * kElement + 1 + 4 + 4 + pixels * (1 + 4);
}

std::vector<uint8_t> KeptPicture::Encode() const {
    Writer w;
    w.f64(drawAreaWidth);
    w.f64(drawAreaHeight);
    w.u8(uint8_t(mode));
    w.u8(brush);
    w.u32(color);
    w.u32(uint32_t(page));
    w.u8(pageAntialias ? 1 : 0);
    w.u32(uint32_t(elements.size()));
    w.out.reserve(w.out.size() + elements.size() * 18 + 64);
    for (const auto& e : elements) {
        w.u8(e.brush);
        w.f64(e.x);
        w.f64(e.y);
        w.u8(e.frame);
    }
    if (fills && fills->width() > 0 && fills->height() > 0) {
        fills->flush();
        const int fw = fills->width(), fh = fills->height();
        w.u8(1);
        w.u32(uint32_t(fw));
        w.u32(uint32_t(fh));
        // Runs over the whole picture, across row ends: fills are wide areas of one value.
        bool open = false;
        uint32_t value = 0;
        uint64_t length = 0;
        for (int y = 0; y < fh; ++y) {
            const auto* row = fills->data() + size_t(y) * size_t(fills->stride() / 4);
            for (int x = 0; x < fw; ++x) {
                if (open && row[x] == value) {
                    ++length;
                    continue;
                }
                if (open) {
                    w.varint(length);
                    w.u32(value);
                }
                open = true;
                value = row[x];
                length = 1;
            }
        }
        w.varint(length);
        w.u32(value);
    } else {
        w.u8(0);
    }

    return Sealed(w.out);
}

std::vector<uint8_t> KeptPicture::Sealed(std::span<const uint8_t> payload) {
    Writer file;
    file.out.reserve(kHeader + payload.size());
    file.out.insert(file.out.end(), kMagic, kMagic + 4);
    file.u16(kVersion);
    file.u16(0);
    file.u32(uint32_t(payload.size()));
    file.u32(crc32(payload));
    file.out.insert(file.out.end(), payload.begin(), payload.end());
    return file.out;
}

std::optional<KeptPicture> KeptPicture::Decode(std::span<const uint8_t> bytes, std::string* why) {
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail(why, "not a kept picture");
    Reader head{bytes.subspan(4, kHeader - 4)};
    const auto version = uint16_t(head.le(2));
    head.le(2);
    const uint32_t length = head.u32(), crc = head.u32();
    if (version != kVersion) return fail(why, "a kept picture of another version");
    if (bytes.size() - kHeader != length) return fail(why, "a cut-off or overlong kept picture");
    const auto payload = bytes.subspan(kHeader);
    if (crc32(payload) != crc) return fail(why, "a damaged kept picture (checksum)");

    Reader r{payload};
    KeptPicture p;
    p.drawAreaWidth = r.f64();
    p.drawAreaHeight = r.f64();
    const uint8_t mode = r.u8();
    p.brush = r.u8();
    p.color = r.u32();
    p.page = int32_t(r.u32());
    const uint8_t antialias = r.u8();
    const uint32_t count = r.u32();
    if (!r.ok) return fail(why, "a cut-off kept picture");
    if (!std::isfinite(p.drawAreaWidth) || !std::isfinite(p.drawAreaHeight) || p.drawAreaWidth <= 0 ||
        p.drawAreaHeight <= 0 || p.drawAreaWidth > kMaxSide || p.drawAreaHeight > kMaxSide)
        return fail(why, "a kept picture of an impossible size");
    if (mode > 2 || p.brush < 1 || p.brush > kBrushCount || antialias > 1) return fail(why, "a kept picture with a bad field");
    p.mode = Mode(mode);
    p.pageAntialias = antialias == 1;
    if (count > kMaxElements || !r.has(size_t(count) * 18)) return fail(why, "a kept picture with a bad element count");
    p.elements.resize(count);
    for (auto& e : p.elements) {
        e.brush = r.u8();
        e.x = r.f64();
        e.y = r.f64();
        e.frame = r.u8();
        if (e.brush < 1 || e.brush > kBrushCount || e.frame >= kFrames || !std::isfinite(e.x) || !std::isfinite(e.y))
            return fail(why, "a kept picture with a bad element");
    }
    const uint8_t hasFills = r.u8();
    if (hasFills == 1) {
        const uint32_t fw = r.u32(), fh = r.u32();
        // The coloring layer is a picture of the draw area's size (whole pixels, at least one).
        if (!r.ok || fw != KeptPicture::PixelSide(p.drawAreaWidth) || fh != KeptPicture::PixelSide(p.drawAreaHeight) ||
            uint64_t(fw) * fh > kMaxPixels)
            return fail(why, "a kept picture with bad fills");
        auto pic = platform::Picture::create(int(fw), int(fh));
        const uint64_t total = uint64_t(fw) * fh;
        uint64_t filled = 0;
        while (filled < total) {
            const uint64_t len = r.varint();
            const uint32_t value = r.u32();
            if (!r.ok || len == 0 || len > total - filled) return fail(why, "a kept picture with bad fills");
            // A premultiplied value never has a colour channel above its alpha.
            const uint32_t a = value >> 24;
            if (((value >> 16) & 0xFF) > a || ((value >> 8) & 0xFF) > a || (value & 0xFF) > a)
                return fail(why, "a kept picture with bad fills");
            for (uint64_t left = len; left > 0;) {
                const uint64_t y = filled / fw, x = filled % fw;
                const uint64_t n = std::min<uint64_t>(left, fw - x);
                auto* row = pic->data() + y * size_t(pic->stride() / 4);
                std::fill(row + x, row + x + n, value);
                filled += n;
                left -= n;
            }
        }
        pic->changed();
        p.fills = std::move(pic);
    } else if (hasFills != 0 || !r.ok) {
        return fail(why, "a kept picture with bad fills");
    }
    if (r.at != payload.size()) return fail(why, "a kept picture with trailing bytes");
    return p;
}
