#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rect.h"

namespace platform {

// Whether one of `fills`, fully opaque and drawn through `m` (a plain scale and shift; anything else does not
// count), holds every point of `box`.
bool opaqueFillsCover(const std::vector<Graphics::Fill>& fills, const Matrix& m, const Rect& box);

// Whether an opaque fill of `o` (drawn through `m`, its own coordinates to those of `box`), or of something in it
// down to `depth` levels, covers the whole of `box`: whatever is drawn beneath `o` cannot be seen there. Only
// visible, fully opaque and unfiltered objects under a plain scale and shift count; anything else is taken as not
// covering. `alpha` is what the parents' alphas multiply `o`'s by; only the first `children` of each level count.
bool opaqueFillCovers(const DisplayObject& o, const Matrix& m, const Rect& box, int depth, double alpha = 1,
                      size_t children = SIZE_MAX);

// The first of `c`'s children (drawn through `m` and `alpha`) that nothing above it hides from `target`: the
// topmost child that covers the target with an opaque fill, or the first child when none does. The children
// beneath it need not be drawn (a full-screen form's backdrop hides the screen beneath it). Only the children
// before `end` count (what shows once those from `end` on are gone), and of them only the topmost few.
size_t firstChildSeen(Container& c, const Matrix& m, double alpha, const Rect& target, size_t end = SIZE_MAX);

} // namespace platform
