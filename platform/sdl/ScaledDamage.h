#pragma once
#include <cstdint>
#include <functional>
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

// Where `frame` lies in the window when the stage's box there is (x, y, width, height): a frame drawn at the box's
// own size (within a pixel) lies at whole pixels, 1:1, and is copied as it is; any other is scaled to the box.
StageBox placeFrame(double x, double y, double width, double height, const Picture& frame);

// Runs fn(0) .. fn(n - 1), each once, on several threads (FrameCycle::runOnRenderThreads) and returns when all ran.
using Parallel = std::function<void(int n, const std::function<void(int)>& fn)>;

// Scales the parts of `frame` that changed (`damage`, in the frame's pixels) into `window` at `box`, bilinear as a
// GPU's linear filter scales (copied as they are at scale 1 and whole pixels), and returns the window rectangles
// written. Each window pixel depends only on the frame, so writing the damage alone leaves the window as scaling the
// whole frame would. `whole` writes everything, bars included (a first frame, a resize). With `parallel`, the rows
// to write are cut into strips that do not overlap, scaled on its threads.
std::vector<PixelRect> scaleDamage(const Picture& frame, const std::vector<PixelRect>& damage, bool whole,
                                   const StageBox& box, WindowPixels window, const Parallel& parallel = {});

// Lays `layer` (premultiplied, as pictures hold it) over the window at stage position (x, y) through `box`,
// clipped to `clip` (window pixels).
void scaleOver(const Picture& layer, double x, double y, const StageBox& box, WindowPixels window, const PixelRect& clip);

} // namespace platform::sdl
