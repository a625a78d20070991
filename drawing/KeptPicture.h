#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/raster/Picture.h"

// What the child left on the canvas, as it is kept in the storage folder between runs: every glow element (its
// brush, place and the frame it shows), the coloring page with its fills, the mode, the brush and the colour.
//
// The file is small and binary, little-endian:
//   "GLKP"  u16 version (1)  u16 0  u32 payload length  u32 CRC-32 of the payload  payload
// so a file of another app, another version, a cut-off or a damaged one is told from a kept picture before a byte
// of its payload is trusted. The payload: the draw area's width and height (f64 each), mode, brush look, colour,
// page number, whether the page was drawn anti-aliased, the elements in drawing order (brush look u8, x f64, y f64,
// frame u8), then the coloring layer: absent (0), or present (1) with its width and height (u32 each) and its
// premultiplied pixels row by row as runs (varint length, u32 value) that cover it exactly.
struct KeptPicture {
    static constexpr uint16_t kVersion = 1;

    enum class Mode : uint8_t { Unchosen = 0, Drawing = 1, Coloring = 2 };
    struct Element {
        uint8_t brush = 0; // the brush icon's look, 1 to 16
        double x = 0, y = 0; // the centre, in draw-area coordinates
        uint8_t frame = 0;   // the frame it shows, 0 to 31
        bool operator==(const Element&) const = default;
    };

    double drawAreaWidth = 0, drawAreaHeight = 0;
    Mode mode = Mode::Unchosen;
    uint8_t brush = 16;
    uint32_t color = 0;
    int32_t page = 1;
    bool pageAntialias = true;
    std::vector<Element> elements;
    // The coloring layer as it is drawn, when it holds fills; absent for the page as loaded.
    platform::PicturePtr fills;

    // The side in whole pixels of a picture of the draw area (as the coloring layer's pictures are made).
    static uint32_t PixelSide(double side) { return side >= 1 ? uint32_t(side) : 1; }

    // The largest file this format can hold for a draw area of this size (every element it allows, and a coloring
    // layer whose every pixel is a run of its own), so that a reader refuses anything larger before reading it.
    static uint64_t MaxFileSize(double drawAreaWidth, double drawAreaHeight);

    std::vector<uint8_t> Encode() const;
    // A payload with the header in front: magic, version, length and checksum.
    static std::vector<uint8_t> Sealed(std::span<const uint8_t> payload);
    // Absent for anything that is not a whole kept picture of this version; `why` then says what is wrong.
    static std::optional<KeptPicture> Decode(std::span<const uint8_t> bytes, std::string* why = nullptr);
};
