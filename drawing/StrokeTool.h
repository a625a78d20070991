#pragma once
#include <cmath>
#include <cstdint>

// The point a stroke has reached, in the layer's coordinates and in whole pixels: where the last element was
// placed, the last erasing happened or the last fill was made. Every finger has its own; the pointer's is shared by
// the drawing and the coloring layer.
struct StrokeAnchor {
    double PreviousX = -1, PreviousY = -1;
    uint64_t Stroke = 0; // the tool's own mark of the stroke this finger draws
    // Coloring: the moves of this finger's drags, 0 to 2; only the first of every three may fill. Not reset between
    // drags, so a new drag of the finger (or pointer) goes on counting where its last one stopped.
    double countFrames = 0;
    void Set(double x, double y) {
        PreviousX = std::trunc(x);
        PreviousY = std::trunc(y);
    }
};

// What a finger does on one layer: a press, the moves while it is down, the release (also outside the layer).
// Several fingers may draw at once, each with its own anchor. Points are in the layer's own coordinates.
// StrokeInput delivers them and does what every stroke shares.
class StrokeTool {
public:
    virtual ~StrokeTool() = default;
    // True when the press starts a stroke; a press the tool ignores (outside the draw area) starts none.
    virtual bool Press(StrokeAnchor& anchor, double x, double y) = 0;
    virtual void Move(StrokeAnchor& anchor, double x, double y) = 0;
    // The end of the stroke `anchor` belongs to.
    virtual void Release(StrokeAnchor& anchor) = 0;

    // Whether a point of the layer lies in the draw area (0 <= x < DrawAreaWidth, 0 <= y < DrawAreaHeight), the
    // only place where presses and moves count.
    static bool InsideDrawArea(double x, double y);
};
