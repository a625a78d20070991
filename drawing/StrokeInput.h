#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/StrokeTool.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class GlowCanvas;

// The fingers on the drawing and coloring layers. Each attached layer hears presses of the pointer (the mouse, or
// the first finger) and touches of the other fingers; every finger that starts on a layer draws its own stroke with
// the layer's tool, with an anchor of its own, and hears its moves anywhere on the stage and its release (also
// outside the layer), in the layer's coordinates. What all strokes share lives here: the rest of the brush elements
// are paused from any press until 1000 ms after the last finger lifts (a new press cancels the resumption).
class StrokeInput {
public:
    explicit StrokeInput(GlowCanvas& canvas);
    ~StrokeInput();
    StrokeInput(const StrokeInput&) = delete;
    StrokeInput& operator=(const StrokeInput&) = delete;

    // Presses on `layer` go to `tool` from now on. A layer works with one tool and a tool on one layer: attaching
    // either again replaces the pairing it was in, and ends the strokes drawn there.
    void Attach(platform::SpritePtr layer, StrokeTool& tool);

    // Whether any finger draws, and how many do (the pointer counted).
    bool InStroke() const { return !strokes_.empty(); }
    size_t ActiveStrokes() const { return strokes_.size(); }
    void CancelResume() { PauseResumeTimer.cancel(); }
    void ScheduleResume();

    // Told at the end of every finger's stroke or coloring touch.
    std::function<void()> Released;
    // The pointer's anchor, which its strokes on both layers share; the other fingers' come with their strokes.
    StrokeAnchor Anchor;
    platform::TimerHandle PauseResumeTimer;

private:
    struct Layer {
        platform::SpritePtr sprite;
        StrokeTool* tool = nullptr;
        platform::ScopedConnection press, touch;
    };
    // One finger's stroke; the pointer's has no touch number.
    struct Stroke {
        Layer* layer = nullptr;
        std::optional<int64_t> finger;
        StrokeAnchor anchor;
    };
    void listen(Layer& layer);
    bool begin(Layer& layer, std::optional<int64_t> finger, double x, double y);
    Stroke* find(std::optional<int64_t> finger);
    StrokeAnchor& anchorOf(Stroke& s) { return s.finger ? s.anchor : Anchor; }
    void move(std::optional<int64_t> finger, const platform::MouseEvent& e);
    void end(std::optional<int64_t> finger);

    GlowCanvas& canvas_;
    std::vector<std::unique_ptr<Layer>> layers_;
    std::vector<Stroke> strokes_;
    // The pointer's while it draws; the fingers' while any of them does.
    platform::ScopedConnection pointerMove_, pointerUp_, pointerOutside_;
    platform::ScopedConnection touchMove_, touchEnd_;
};
