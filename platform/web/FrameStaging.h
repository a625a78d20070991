#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/DrawList.h"

namespace platform {
class Picture;
}

namespace platform::web {

// The parts of a frame that go to the page's canvas, in the canvas's own pixel order: each rectangle's rows one after
// the other, straight (not premultiplied) RGBA bytes, the rectangles packed back to back. The page copies each with
// one putImageData.
struct FrameStaging {
    std::vector<int32_t> rects;  // x, y, width, height per rectangle
    std::vector<uint8_t> pixels; // the rectangles' RGBA bytes, in the order of `rects`
    int count() const { return static_cast<int>(rects.size() / 4); }
};

// Fills `out` with the `damage` of `frame` (premultiplied ARGB32), each rectangle clipped to the frame; the whole
// frame when `whole`.
void stageFrame(const Picture& frame, const std::vector<PixelRect>& damage, bool whole, FrameStaging& out);

} // namespace platform::web
