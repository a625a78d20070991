#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "drawing/StrokeTool.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class GlowCanvas;

// The finger on the drawing and coloring layers. It listens for presses on each attached layer and, during a
// stroke, for moves anywhere on the stage and for release and release outside on the layer; it hands them to the
// layer's tool in the layer's coordinates. What all strokes share lives here: the anchor, and the rest of the
// brush elements, which are paused from a press until 1000 ms after the release (a new press cancels the
// resumption).
class StrokeInput {
public:
    explicit StrokeInput(GlowCanvas& canvas);
    ~StrokeInput();
    StrokeInput(const StrokeInput&) = delete;
    StrokeInput& operator=(const StrokeInput&) = delete;

    // Presses on `layer` go to `tool` from now on. A layer works with one tool and a tool on one layer: attaching
    // either again replaces the pairing it was in.
    void Attach(platform::SpritePtr layer, StrokeTool& tool);

    bool InStroke() const { return active_ != nullptr; }
    void CancelResume() { PauseResumeTimer.cancel(); }
    void ScheduleResume();

    // Told after every stroke or coloring touch has ended.
    std::function<void()> Released;
    StrokeAnchor Anchor;
    platform::TimerHandle PauseResumeTimer;

private:
    struct Layer {
        platform::SpritePtr sprite;
        StrokeTool* tool = nullptr;
        platform::ScopedConnection press;
    };
    void listenForPress(Layer& layer);
    void press(Layer& layer, double stageX, double stageY);
    void release();

    GlowCanvas& canvas_;
    std::vector<std::unique_ptr<Layer>> layers_;
    Layer* active_ = nullptr;
    platform::ScopedConnection move_, up_, outside_;
};
