#pragma once

namespace platform {

// An axis-aligned box in stage or local coordinates.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    Rect united(const Rect& o) const;
};

struct Matrix;
// The bounding box of `r` after the transform `m`.
Rect transformedBounds(const Rect& r, const Matrix& m);

} // namespace platform
