#pragma once
#include <cstdint>

#include "platform/raster/Picture.h"

namespace platform {

// Premultiplied OVER for whole-pixel composites at full opacity, the renderer's hottest path: thousands of round
// brush sprites per frame, about half of whose pixels are fully transparent. Only the pixels inside each row's
// visible run (Picture::rowSpans) are read and written. Every result equals pixman's OVER bit for bit
// (d = s + d * (255 - alpha(s)) / 255, rounded as pixman rounds, saturated), so either may draw any pixel.
namespace sprite_over {

// Composites the part [x0, x1) x [y0, y1) of the target (target coordinates) of `src` placed with its top-left
// pixel at (x, y). `rows` is the target's row `firstRow`; `strideWords` its row length in pixels.
void composite(uint32_t* rows, int strideWords, int firstRow, const Picture& src, int x, int y, int x0, int y0, int x1,
               int y1);

// One run of `n` pixels: d[i] = s[i] OVER d[i]. The machine's widest vector code where it has one.
void row(uint32_t* d, const uint32_t* s, int n);
// The same in plain code, one pixel at a time (machines without the vector instructions).
void rowPortable(uint32_t* d, const uint32_t* s, int n);

} // namespace sprite_over
} // namespace platform
