#include "drawing/StrokeInput.h"

#include "core/GlobalVarContainer.h"
#include "drawing/GlowCanvas.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

using GV = GlobalVarContainer;

namespace {
// Brush elements start again this long after the finger lifts.
constexpr int64_t kResumeAfterMs = 1000;

// The layer's own coordinates of a pointer event: every stroke point is converted the same way.
void toLayer(const platform::Sprite& layer, const platform::Event& e, double& x, double& y) {
    const auto& me = static_cast<const platform::MouseEvent&>(e);
    x = me.stageX;
    y = me.stageY;
    layer.globalToLocal(x, y);
}
} // namespace

bool StrokeTool::InsideDrawArea(double x, double y) {
    return x >= 0 && x < GV::DrawAreaWidth && y >= 0 && y < GV::DrawAreaHeight;
}

StrokeInput::StrokeInput(GlowCanvas& canvas) : canvas_(canvas) {}

StrokeInput::~StrokeInput() = default;

void StrokeInput::Attach(platform::SpritePtr layer, StrokeTool& tool) {
    for (auto& l : layers_) {
        if (l->sprite != layer && l->tool != &tool) continue;
        if (active_ == l.get()) release();
        l->press.disconnect();
        l->sprite = std::move(layer);
        l->tool = &tool;
        listenForPress(*l);
        return;
    }
    auto l = std::make_unique<Layer>();
    l->sprite = std::move(layer);
    l->tool = &tool;
    listenForPress(*l);
    layers_.push_back(std::move(l));
}

void StrokeInput::listenForPress(Layer& layer) {
    layer.press = layer.sprite->addEventListener(platform::events::MOUSE_DOWN, [this, &layer](platform::Event& e) {
        double x = 0, y = 0;
        toLayer(*layer.sprite, e, x, y);
        press(layer, x, y);
    });
}

void StrokeInput::press(Layer& layer, double x, double y) {
    if (active_ || !layer.tool->Press(Anchor, x, y)) return;
    CancelResume();
    canvas_.PauseEffects();
    active_ = &layer;
    layer.press.disconnect();
    up_ = layer.sprite->addEventListener(platform::events::MOUSE_UP, [this](platform::Event&) { release(); });
    outside_ = layer.sprite->addEventListener(platform::events::RELEASE_OUTSIDE, [this](platform::Event&) { release(); });
    // Moves go to whatever lies under the finger; the stage hears them all.
    move_ = platform::runtime().stage()->addEventListener(platform::events::MOUSE_MOVE, [this](platform::Event& e) {
        if (!active_) return;
        double mx = 0, my = 0;
        toLayer(*active_->sprite, e, mx, my);
        active_->tool->Move(Anchor, mx, my);
    });
}

void StrokeInput::release() {
    if (!active_) return;
    Layer& layer = *active_;
    active_ = nullptr;
    up_.disconnect();
    outside_.disconnect();
    move_.disconnect();
    layer.tool->Release(Anchor);
    listenForPress(layer);
    ScheduleResume();
    if (Released) Released();
}

void StrokeInput::ScheduleResume() {
    PauseResumeTimer = platform::runtime().loop().delay(kResumeAfterMs, [this] { canvas_.ResumeEffects(); });
}
