#pragma once
#include <cmath>

// The point a stroke has reached, in the layer's coordinates and in whole pixels: where the last element was
// placed, the last erasing happened or the last fill was made. The drawing and the coloring layer share one.
struct StrokeAnchor {
    double PreviousX = -1, PreviousY = -1;
    void Set(double x, double y) {
        PreviousX = std::trunc(x);
        PreviousY = std::trunc(y);
    }
};

// What a finger does on one layer: a press, the moves while it is down, the release (also outside the layer).
// Points are in the layer's own coordinates. StrokeInput delivers them and does what every stroke shares.
class StrokeTool {
public:
    virtual ~StrokeTool() = default;
    // True when the press starts a stroke; a press the tool ignores (outside the draw area) starts none.
    virtual bool Press(StrokeAnchor& anchor, double x, double y) = 0;
    virtual void Move(StrokeAnchor& anchor, double x, double y) = 0;
    virtual void Release() = 0;

    // Whether a point of the layer lies in the draw area (0 <= x < DrawAreaWidth, 0 <= y < DrawAreaHeight), the
    // only place where presses and moves count.
    static bool InsideDrawArea(double x, double y);
};
