#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/DrawList.h"

namespace platform {
class Picture;
}

namespace platform::sdl {

// A window's pixels in memory (32 bits a pixel, XRGB), as the window surface gives them.
struct WindowPixels {
    uint32_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0; // bytes a row
};

// Where the stage lies in the window's pixels: its top left corner and its scale (window pixels a stage pixel).
struct StageBox {
    double x = 0, y = 0, scale = 1;
};

// Scales the parts of `frame` that changed (`damage`, in stage pixels) into `window` at `box`, bilinear as a GPU's
// linear filter scales, and returns the window rectangles written. Each window pixel depends only on the frame,
// so writing the damage alone leaves the window as scaling the whole frame would. `whole` writes everything,
// bars included (a first frame, a resize).
std::vector<PixelRect> scaleDamage(const Picture& frame, const std::vector<PixelRect>& damage, bool whole,
                                   const StageBox& box, WindowPixels window);

// Lays `layer` (premultiplied, as pictures hold it) over the window at stage position (x, y) through `box`,
// clipped to `clip` (window pixels).
void scaleOver(const Picture& layer, double x, double y, const StageBox& box, WindowPixels window, const PixelRect& clip);

} // namespace platform::sdl
