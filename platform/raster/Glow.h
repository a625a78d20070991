#pragma once
#include <cstdint>
#include <memory>

namespace platform {

class Picture;

// An outer or inner glow around the drawn pixels (the only filter the app uses).
struct GlowFilter {
    uint32_t color = 0x000000;
    double alpha = 1;
    double blurX = 3, blurY = 3;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
};

// Renders `src` with an outer (or inner) glow filter into a new picture with margins; `offset` gets the position
// of the result's origin relative to the source's.
std::shared_ptr<Picture> applyGlow(const Picture& src, const GlowFilter& f, int& offsetX, int& offsetY);

} // namespace platform
