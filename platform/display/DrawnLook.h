#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform {

class Picture;

// A look's own art drawn ahead (at build time) at one scale, so that a graphic needed for the very first frame (the
// splash) is read instead of parsed and drawn at start. The file names the SVG it was drawn from by a hash of its
// bytes and the scale and anti-aliasing it was drawn with; it is used only when all three match, else the look is
// drawn as usual. Format: "GLDL", version, the SVG's hash, scale x and y, anti-aliasing, origin x and y, width and
// height, then the premultiplied pixels row by row.
struct DrawnLook {
    std::shared_ptr<Picture> picture;
    double originX = 0, originY = 0;
};

// A hash of a file's bytes (FNV-1a, eight at a time); 0 when it cannot be read.
uint64_t fileHash(const std::filesystem::path& file);

bool writeDrawnLook(const std::filesystem::path& file, uint64_t svgHash, double sx, double sy, bool antialias,
                    const DrawnLook& look);
// The look when `file` holds one drawn from that SVG at that scale; nothing for a missing, damaged or stale file.
std::optional<DrawnLook> readDrawnLook(const std::filesystem::path& file, uint64_t svgHash, double sx, double sy,
                                       bool antialias);

} // namespace platform
