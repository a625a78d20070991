/*
 * Turns pointer and touch events on the attached layers into separate strokes, one per finger. A
 * press reaches begin, which asks the layer's tool whether it takes the stroke; move and end then
 * look the stroke up by its finger and pass the event on to the same tool. The strokes share the
 * pause of the canvas effects, which starts with an accepted press and is lifted by a timer once
 * no stroke is left.
 */
#include "drawing/StrokeInput.h"

#include "core/GlobalVarContainer.h"
#include "drawing/GlowCanvas.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

using GV = GlobalVarContainer;

namespace {
// Brush elements start again this long after the last finger lifts.
constexpr int64_t kResumeAfterMs = 1000;

// The layer's own coordinates of a pointer or touch event: every stroke point is converted the same way.
void toLayer(const platform::Sprite& layer, const platform::Event& e, double& x, double& y) {
    // The cast is unchecked, so callers must pass mouse or touch events only.
    const auto& me = static_cast<const platform::MouseEvent&>(e);
    x = me.stageX;
    y = me.stageY;
    layer.globalToLocal(x, y);
}
} // namespace

bool StrokeTool::InsideDrawArea(double x, double y) {
    // Half-open ranges: at a width of 1080, x = 1079.9 is inside and x = 1080 is outside.
    return x >= 0 && x < GV::DrawAreaWidth && y >= 0 && y < GV::DrawAreaHeight;
}

StrokeInput::StrokeInput(GlowCanvas& canvas) : canvas_(canvas) {}

StrokeInput::~StrokeInput() = default;

void StrokeInput::Attach(platform::SpritePtr layer, StrokeTool& tool) {
    for (auto& l : layers_) {
        if (l->sprite != layer && l->tool != &tool) continue;
        // The fingers are collected first because end erases from strokes_, which must not happen
        // while looping over it.
        std::vector<std::optional<int64_t>> drawing;
        for (const auto& s : strokes_)
            if (s.layer == l.get()) drawing.push_back(s.finger);
        for (const auto& finger : drawing) end(finger);
        l->press.disconnect();
        l->touch.disconnect();
        l->sprite = std::move(layer);
        l->tool = &tool;
        listen(*l);
        return;
    }
    // Each Layer has its own heap allocation: the listeners and the strokes hold its address,
    // which must survive growth of layers_.
    auto l = std::make_unique<Layer>();
    l->sprite = std::move(layer);
    l->tool = &tool;
    listen(*l);
    layers_.push_back(std::move(l));
}

void StrokeInput::listen(Layer& layer) {
    layer.press = layer.sprite->addEventListener(platform::events::MOUSE_DOWN, [this, &layer](platform::Event& e) {
        double x = 0, y = 0;
        toLayer(*layer.sprite, e, x, y);
        begin(layer, std::nullopt, x, y);
    });
    // The first finger is the pointer and draws through the presses above.
    layer.touch = layer.sprite->addEventListener(platform::events::TOUCH_BEGIN, [this, &layer](platform::Event& e) {
        const auto& te = static_cast<const platform::TouchEvent&>(e);
        if (te.isPrimaryTouchPoint) return;
        double x = 0, y = 0;
        toLayer(*layer.sprite, e, x, y);
        begin(layer, te.touchPointID, x, y);
    });
}

// An empty finger means the pointer; two empty optionals compare equal, so the pointer's stroke is
// found like the others. The result points into strokes_ and is good only until that vector
// changes.
StrokeInput::Stroke* StrokeInput::find(std::optional<int64_t> finger) {
    for (auto& s : strokes_)
        if (s.finger == finger) return &s;
    return nullptr;
}

bool StrokeInput::begin(Layer& layer, std::optional<int64_t> finger, double x, double y) {
    if (find(finger)) return false;
    Stroke stroke{&layer, finger, {}};
    // Press runs before the stroke is stored, so the anchor it sets is copied along into strokes_.
    // A refused press neither pauses the effects nor cancels a pending resumption.
    if (!layer.tool->Press(anchorOf(stroke), x, y)) return false;
    CancelResume();
    canvas_.PauseEffects();
    strokes_.push_back(stroke);
    auto& stage = *platform::runtime().stage();
    if (!finger) {
        pointerUp_ = layer.sprite->addEventListener(platform::events::MOUSE_UP, [this](platform::Event&) { end(std::nullopt); });
        pointerOutside_ =
            layer.sprite->addEventListener(platform::events::RELEASE_OUTSIDE, [this](platform::Event&) { end(std::nullopt); });
        // Moves go to whatever lies under the finger; the stage hears them all.
        pointerMove_ = stage.addEventListener(platform::events::MOUSE_MOVE, [this](platform::Event& e) {
            move(std::nullopt, static_cast<const platform::MouseEvent&>(e));
        });
    } else if (!touchMove_.connected()) {
        // A finger's moves and its end, wherever it lifts, reach the stage too.
        touchMove_ = stage.addEventListener(platform::events::TOUCH_MOVE, [this](platform::Event& e) {
            const auto& te = static_cast<const platform::TouchEvent&>(e);
            if (!te.isPrimaryTouchPoint) move(te.touchPointID, te);
        });
        // One pair of stage listeners serves all the non-primary fingers; the touch number picks
        // the stroke.
        touchEnd_ = stage.addEventListener(platform::events::TOUCH_END, [this](platform::Event& e) {
            const auto& te = static_cast<const platform::TouchEvent&>(e);
            if (!te.isPrimaryTouchPoint) end(te.touchPointID);
        });
    }
    return true;
}

void StrokeInput::move(std::optional<int64_t> finger, const platform::MouseEvent& e) {
    Stroke* s = find(finger);
    if (!s) return;
    double x = 0, y = 0;
    toLayer(*s->layer->sprite, e, x, y);
    s->layer->tool->Move(anchorOf(*s), x, y);
}

void StrokeInput::end(std::optional<int64_t> finger) {
    Stroke* found = find(finger);
    if (!found) return;
    // Copied out because the erase invalidates the pointer, while the tool still needs the anchor.
    // With the stroke gone first, InStroke and ActiveStrokes already leave it out when Release and
    // Released run.
    Stroke s = *found;
    strokes_.erase(strokes_.begin() + (found - strokes_.data()));
    if (!finger) {
        pointerUp_.disconnect();
        pointerOutside_.disconnect();
        pointerMove_.disconnect();
    }
    // The shared touch listeners stay connected while another non-primary finger is drawing.
    bool fingers = false;
    for (const auto& other : strokes_) fingers = fingers || other.finger.has_value();
    if (!fingers) {
        touchMove_.disconnect();
        touchEnd_.disconnect();
    }
    s.layer->tool->Release(anchorOf(s));
    if (strokes_.empty()) ScheduleResume();
    if (Released) Released();
}

void StrokeInput::ScheduleResume() {
    PauseResumeTimer = platform::runtime().loop().delay(kResumeAfterMs, [this] { canvas_.ResumeEffects(); });
}
