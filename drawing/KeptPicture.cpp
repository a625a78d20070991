/*
 * Turns a picture into the bytes of a file and back. Writing goes through a growing byte buffer,
 * payload first, and then puts a header with version, length and checksum in front. Reading goes
 * the other way: header and checksum are verified, then the fields are read in the order they were
 * written, and the first value out of range ends it with a reason and no picture. The order and
 * width of fields on both sides must therefore change together, with a new version number for
 * files that already exist.
 */
#include "drawing/KeptPicture.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <cryptopp/crc.h>

namespace {

constexpr char kMagic[4] = {'G', 'L', 'K', 'P'};
// Four bytes of magic, two of version, two of zero, four of payload length and four of checksum.
constexpr size_t kHeader = 16;
// Bounds far above any real canvas, so that a forged count cannot make the reader allocate without end.
constexpr uint32_t kMaxElements = 1u << 20;
constexpr uint32_t kMaxSide = 16384;
// Tighter than two sides at their limit: a side of 16384 leaves at most 1024 for the other.
constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;
// Frames run from 0 to 31.
constexpr uint8_t kFrames = 32;
constexpr uint8_t kBrushCount = 16;
constexpr uint32_t kMaxFills = 1u << 18;

uint32_t crc32(std::span<const uint8_t> bytes) {
    CryptoPP::CRC32 crc;
    crc.Update(bytes.data(), bytes.size());
    uint8_t digest[4];
    crc.Final(digest); // Crypto++ gives the CRC's value in little-endian order
    return uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
}

// Numbers are written byte by byte, lowest first, so the file does not depend on the machine's
// byte order.
struct Writer {
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(uint8_t(v >> (8 * i))); }
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); }
    void u64(uint64_t v) { for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i))); }
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Stroke numbers and run lengths are mostly small and take few bytes this way.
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
        // `at` never passes the end, so the subtraction cannot wrap. Once ok is false it stays
        // false, which lets callers read several fields and test once.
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
        // Ten bytes are the most a 64-bit value needs; a longer chain of continuation bytes is a
        // failure.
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

std::optional<PictureModel> fail(std::string* why, const char* what) {
    // Callers that do not want the reason pass null.
    if (why) *why = what;
    return std::nullopt;
}


// The pixels of `pic` row by row as runs across row ends: fills are wide areas of one value.
void writeRuns(Writer& w, const platform::Picture& pic) {
    pic.flush();
    const int fw = pic.width(), fh = pic.height();
    w.u32(uint32_t(fw));
    w.u32(uint32_t(fh));
    bool open = false;
    uint32_t value = 0;
    uint64_t length = 0;
    for (int y = 0; y < fh; ++y) {
        // The stride counts bytes and may be larger than the visible row, so the row start is
        // found through it and not through the width.
        const auto* row = pic.data() + size_t(y) * size_t(pic.stride() / 4);
        for (int x = 0; x < fw; ++x) {
            // The open run is not closed at a row's end: an 8 x 8 picture of one value is a single
            // run of 64.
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
    // The last run has no differing pixel after it to close it. There must be at least one pixel,
    // which usable() makes sure of before the call.
    w.varint(length);
    w.u32(value);
}

// A picture of the draw area's size (whole pixels, at least one) in runs; absent when it is not one.
platform::PicturePtr readRuns(Reader& r, const PictureModel& p) {
    const uint32_t fw = r.u32(), fh = r.u32();
    // Checked before the picture is created, so the memory asked for is bounded and matches the
    // draw area read earlier.
    if (!r.ok || fw != PictureModel::PixelSide(p.drawAreaWidth) || fh != PictureModel::PixelSide(p.drawAreaHeight) ||
        uint64_t(fw) * fh > kMaxPixels)
        return nullptr;
    auto pic = platform::Picture::create(int(fw), int(fh));
    const uint64_t total = uint64_t(fw) * fh;
    uint64_t filled = 0;
    while (filled < total) {
        const uint64_t len = r.varint();
        const uint32_t value = r.u32();
        // A run of length 0 would keep the loop from advancing, and one longer than what is left
        // would write past the last row.
        if (!r.ok || len == 0 || len > total - filled) return nullptr;
        // A premultiplied value never has a colour channel above its alpha.
        const uint32_t a = value >> 24;
        if (((value >> 16) & 0xFF) > a || ((value >> 8) & 0xFF) > a || (value & 0xFF) > a) return nullptr;
        for (uint64_t left = len; left > 0;) {
            const uint64_t y = filled / fw, x = filled % fw;
            // Runs cross row ends, so they are filled in pieces: at width 8 with 6 pixels done, a
            // run of 5 fills 2 in this row and 3 in the next.
            const uint64_t n = std::min<uint64_t>(left, fw - x);
            auto* row = pic->data() + y * size_t(pic->stride() / 4);
            std::fill(row + x, row + x + n, value);
            filled += n;
            left -= n;
        }
    }
    pic->changed();
    return pic;
}

bool usable(const platform::PicturePtr& pic) { return pic && pic->width() > 0 && pic->height() > 0; }

// The same in both versions. The element count stands last, because the elements follow directly.
void writeHead(Writer& w, const PictureModel& p) {
    w.f64(p.drawAreaWidth);
    w.f64(p.drawAreaHeight);
    w.u8(uint8_t(p.mode));
    w.u8(p.brush);
    w.u32(p.color);
    // A negative page survives the cast, as Decode() casts it back to a signed number.
    w.u32(uint32_t(p.page));
    w.u8(p.pageAntialias ? 1 : 0);
    w.u32(uint32_t(p.elements.size()));
}

} // namespace

std::vector<uint8_t> KeptPicture::Encode(const PictureModel& p) {
    Writer w;
    writeHead(w, p);
    // An estimate to save reallocations: a fill takes exactly 21 bytes, an element 18 and its
    // stroke number.
    w.out.reserve(w.out.size() + p.elements.size() * 20 + p.fills.size() * 21 + 64);
    for (const auto& e : p.elements) {
        w.u8(e.brush);
        w.f64(e.x);
        w.f64(e.y);
        w.u8(e.frame);
        w.varint(e.stroke);
    }
    w.u32(uint32_t(p.fills.size()));
    for (const auto& f : p.fills) {
        w.f64(f.x);
        w.f64(f.y);
        w.u32(f.color);
        w.u8(f.drag ? 1 : 0);
    }
    // Fills kept as pixels only stay pixels; otherwise the layer as it showed, so that the same size shows it
    // exactly (another size makes it again from the fills).
    if (usable(p.base)) {
        // Kind 2 wins when both pictures exist, since the base cannot be made again from the
        // fills.
        w.u8(2);
        writeRuns(w, *p.base);
    } else if (usable(p.pixels) && !p.fills.empty()) {
        // Written only when there are fills, as Decode() refuses kind 1 without them.
        w.u8(1);
        writeRuns(w, *p.pixels);
    } else {
        w.u8(0);
    }
    return Sealed(w.out, kVersion);
}

// The older layout has neither stroke numbers nor a list of fills, so these are lost and the
// coloring layer survives as pixels alone.
std::vector<uint8_t> KeptPicture::EncodeVersion1(const PictureModel& p) {
    Writer w;
    writeHead(w, p);
    for (const auto& e : p.elements) {
        w.u8(e.brush);
        w.f64(e.x);
        w.f64(e.y);
        w.u8(e.frame);
    }
    // The layer as it showed is preferred, because the base would lack the fills made on top of
    // it.
    const auto& layer = usable(p.pixels) ? p.pixels : p.base;
    if (usable(layer)) {
        w.u8(1);
        writeRuns(w, *layer);
    } else {
        w.u8(0);
    }
    return Sealed(w.out, 1);
}

std::vector<uint8_t> KeptPicture::Sealed(std::span<const uint8_t> payload, uint16_t version) {
    Writer file;
    file.out.reserve(kHeader + payload.size());
    file.out.insert(file.out.end(), kMagic, kMagic + 4);
    file.u16(version);
    // Two bytes of zero that Decode() skips without looking at them.
    file.u16(0);
    file.u32(uint32_t(payload.size()));
    // Length and checksum cover the payload, not the header.
    file.u32(crc32(payload));
    file.out.insert(file.out.end(), payload.begin(), payload.end());
    return file.out;
}

uint64_t KeptPicture::MaxFileBytes(double drawAreaWidth, double drawAreaHeight) {
    // A picture kept on a screen up to twice as large each way is still read.
    const auto side = [](double s) { return std::min<uint64_t>(uint64_t(PictureModel::PixelSide(s)) * 2, kMaxSide); };
    const uint64_t pixels = std::min<uint64_t>(side(drawAreaWidth) * side(drawAreaHeight), kMaxPixels);
    // The largest sizes Decode() accepts: 23 bytes for an element (18 and a stroke number of up to
    // five), 21 for a fill, and 14 for a pixel that is a run of its own (a length of up to ten
    // bytes and four of value).
    return kHeader + 64 + uint64_t(kMaxElements) * 23 + uint64_t(kMaxFills) * 21 + pixels * 14;
}

std::optional<PictureModel> KeptPicture::Decode(std::span<const uint8_t> bytes, std::string* why) {
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail(why, "not a kept picture");
    Reader head{bytes.subspan(4, kHeader - 4)};
    const auto version = uint16_t(head.le(2));
    head.le(2);
    const uint32_t length = head.u32(), crc = head.u32();
    if (version != 1 && version != 2) return fail(why, "a kept picture of another version");
    // The size must match exactly, so missing bytes and extra ones are both refused.
    if (bytes.size() - kHeader != length) return fail(why, "a cut-off or overlong kept picture");
    const auto payload = bytes.subspan(kHeader);
    // The checksum finds damage but says nothing about the values, so each field is still checked
    // below.
    if (crc32(payload) != crc) return fail(why, "a damaged kept picture (checksum)");

    Reader r{payload};
    PictureModel p;
    p.drawAreaWidth = r.f64();
    p.drawAreaHeight = r.f64();
    const uint8_t mode = r.u8();
    p.brush = r.u8();
    p.color = r.u32();
    p.page = int32_t(r.u32());
    const uint8_t antialias = r.u8();
    const uint32_t count = r.u32();
    // Failed reads give zeros, so this one test has to come before any of the fields are used.
    if (!r.ok) return fail(why, "a cut-off kept picture");
    // The draw area must be sound before readRuns() derives the picture's size from it.
    if (!std::isfinite(p.drawAreaWidth) || !std::isfinite(p.drawAreaHeight) || p.drawAreaWidth <= 0 ||
        p.drawAreaHeight <= 0 || p.drawAreaWidth > kMaxSide || p.drawAreaHeight > kMaxSide)
        return fail(why, "a kept picture of an impossible size");
    if (mode > 2 || p.brush < 1 || p.brush > kBrushCount || antialias > 1) return fail(why, "a kept picture with a bad field");
    p.mode = PictureModel::Mode(mode);
    p.pageAntialias = antialias == 1;
    // The smallest size of an element: version 2 adds a stroke number of at least one byte.
    const size_t elementBytes = version == 1 ? 18 : 19;
    // Tested before the list is resized, so a large count without the bytes to match it allocates
    // nothing.
    if (count > kMaxElements || !r.has(size_t(count) * elementBytes)) return fail(why, "a kept picture with a bad element count");
    p.elements.resize(count);
    for (auto& e : p.elements) {
        e.brush = r.u8();
        e.x = r.f64();
        e.y = r.f64();
        e.frame = r.u8();
        if (version >= 2) {
            const uint64_t stroke = r.varint();
            // The stored form can hold 64 bits; a larger number would be cut to another stroke by
            // the cast.
            if (stroke > std::numeric_limits<uint32_t>::max()) return fail(why, "a kept picture with a bad element");
            e.stroke = uint32_t(stroke);
        }
        // Reads can still fail here, as stroke numbers longer than one byte may use up the bytes
        // that the count check found.
        if (!r.ok || e.brush < 1 || e.brush > kBrushCount || e.frame >= kFrames || !std::isfinite(e.x) || !std::isfinite(e.y))
            return fail(why, "a kept picture with a bad element");
    }
    if (version == 1) {
        // Fills kept as the layer's pixels only: they lie under any fill made from now on.
        const uint8_t hasFills = r.u8();
        if (hasFills == 1) {
            p.base = readRuns(r, p);
            if (!p.base) return fail(why, "a kept picture with bad fills");
            // Both point to the same picture: with no fills on top, the base is also what the
            // layer showed.
            p.pixels = p.base;
        } else if (hasFills != 0 || !r.ok) {
            return fail(why, "a kept picture with bad fills");
        }
    } else {
        const uint32_t fills = r.u32();
        // Fills have a fixed size, so after this check the reads in the loop cannot run out.
        if (!r.ok || fills > kMaxFills || !r.has(size_t(fills) * 21)) return fail(why, "a kept picture with bad fills");
        p.fills.resize(fills);
        for (auto& f : p.fills) {
            f.x = r.f64();
            f.y = r.f64();
            f.color = r.u32();
            const uint8_t drag = r.u8();
            if (!std::isfinite(f.x) || !std::isfinite(f.y) || drag > 1) return fail(why, "a kept picture with bad fills");
            f.drag = drag == 1;
        }
        const uint8_t kind = r.u8();
        if (!r.ok || kind > 2 || (kind == 1 && fills == 0)) return fail(why, "a kept picture with bad fills");
        if (kind != 0) {
            auto pic = readRuns(r, p);
            if (!pic) return fail(why, "a kept picture with bad fills");
            if (kind == 2) p.base = std::move(pic);
            else p.pixels = std::move(pic);
            // With fills on top, the base alone is not what the layer showed, so the pixels are
            // then left empty.
            if (kind == 2 && fills == 0) p.pixels = p.base;
        }
    }
    // Fields that end before the payload does mean that the bytes do not follow this layout.
    if (r.at != payload.size()) return fail(why, "a kept picture with trailing bytes");
    return p;
}

