#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/PictureModel.h"

// The file of a picture: the kept picture in the storage folder, and the model saved beside a saved picture.
//
// The file is small and binary, little-endian:
//   "GLKP"  u16 version  u16 0  u32 payload length  u32 CRC-32 of the payload  payload
// so a file of another app, an unknown version, a cut-off or a damaged one is told from a picture before a byte of
// its payload is trusted. Version 2 is written; version 1 files (kept before fills were recorded as touches) are
// read as well.
//
// The payload of both starts alike: the draw area's width and height (f64 each), mode, brush look, colour, page
// number, whether the page was drawn anti-aliased, the element count, then the elements in drawing order (brush
// look u8, x f64, y f64, frame u8; version 2 adds the stroke's number as a varint).
// Version 1 then holds the coloring layer: absent (0), or present (1) with its width and height (u32 each) and its
// premultiplied pixels row by row as runs (varint length, u32 value) that cover it exactly.
// Version 2 then holds the fills (u32 count; x f64, y f64, colour u32, drag u8 each) and a picture of the draw
// area's size in the same runs: none (0), the coloring layer as those fills made it (1), or fills kept as pixels
// only, which lie under the listed ones (2).
struct KeptPicture {
    static constexpr uint16_t kVersion = 2;

    static std::vector<uint8_t> Encode(const PictureModel& picture);
    // The same picture in version 1, as it was written before (elements, and `pixels` or `base` as the layer).
    static std::vector<uint8_t> EncodeVersion1(const PictureModel& picture);
    // A payload with the header in front: magic, version, length and checksum.
    static std::vector<uint8_t> Sealed(std::span<const uint8_t> payload, uint16_t version = kVersion);
    // Absent for anything that is not a whole picture of a known version; `why` then says what is wrong.
    static std::optional<PictureModel> Decode(std::span<const uint8_t> bytes, std::string* why = nullptr);
    // The largest file a picture of a draw area of this size can be (every element a cell allows, every pixel a
    // run of its own), with room to spare: a bigger file is not read.
    static uint64_t MaxFileBytes(double drawAreaWidth, double drawAreaHeight);
};
