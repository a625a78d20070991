#pragma once
#include <cstdint>
#include <string>

namespace platform {

// How a run of text looks: the font family, its size in pixels, its colour (0xRRGGBB), weight and alignment.
struct TextFormat {
    std::string font = "Noto Sans";
    double size = 24;
    uint32_t color = 0xFFFFFF;
    bool bold = false;
    std::string align = "left"; // left, center, right
};

} // namespace platform
