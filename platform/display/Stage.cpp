#include "platform/display/Stage.h"

#include <vector>

namespace platform {

Stage::Stage(int width, int height) : width_(width), height_(height), fullW_(width), fullH_(height) { stage_ = this; }

void Stage::resize(int w, int h) {
    width_ = w;
    height_ = h;
    invalidate();
    dispatchEvent(events::RESIZE);
}

void Stage::setColor(uint32_t rgb) {
    if (rgb == color_) return;
    color_ = rgb;
    invalidate();
}

Rect Stage::localBounds() const { return Rect{0, 0, double(width_), double(height_)}; }

void Stage::activate() { dispatchEvent(events::ACTIVATE); }
void Stage::deactivate() { dispatchEvent(events::DEACTIVATE); }

bool Stage::back() {
    if (backOverlay_ && backOverlay_()) return true;
    Event e(events::BACK);
    dispatchEvent(e);
    return e.defaultPrevented;
}

namespace {

// Finds the topmost object under the point that takes input. Returns the target (after mouseChildren and
// mouseEnabled rules) or nullptr; `hitSomething` tells the caller that content which is no target of its own (a
// picture, a container that is not interactive) lies under the point: the press then belongs to the nearest
// enclosing object that takes input, never to a lower sibling. Objects with mouseEnabled off let presses through
// to what lies beneath. `top` receives the drawn object on top at the point (the target itself, or the picture
// whose container takes the press). `m` maps the container's coordinates to the stage's.
DisplayObjectPtr hitIn(const std::shared_ptr<Container>& c, const Matrix& m, double sx, double sy, bool& hitSomething,
                       DisplayObjectPtr& top) {
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const DisplayObjectPtr& child = *it;
        if (!child->visible()) continue;
        const Matrix cm = m * child->localMatrix();
        double lx = sx, ly = sy;
        cm.inverted().apply(lx, ly);
        auto cc = std::dynamic_pointer_cast<Container>(child);
        if (cc) {
            bool inner = false;
            DisplayObjectPtr innerTop;
            DisplayObjectPtr t = hitIn(cc, cm, sx, sy, inner, innerTop);
            const bool own = cc->hitsOwnContent(lx, ly);
            if (!t && !inner && !own) continue;
            // Something of this container is under the point.
            if (cc->mouseChildren() && t) {
                top = innerTop;
                return t;
            }
            if (!cc->mouseEnabled()) continue; // lets the press through
            top = innerTop ? innerTop : cc;
            if (cc->interactive()) return cc;
            hitSomething = true; // a plain container's content belongs to its parent
            return nullptr;
        }
        if (!child->hitsOwnContent(lx, ly)) continue;
        if (child->interactive()) {
            if (!child->mouseEnabled()) continue; // a disabled field lets the press through
            top = child;
            return child;
        }
        // A picture is content of its container.
        top = child;
        hitSomething = true;
        return nullptr;
    }
    return nullptr;
}

} // namespace

DisplayObjectPtr Stage::hitTarget(double sx, double sy, DisplayObjectPtr* top) {
    bool any = false;
    DisplayObjectPtr drawn;
    auto self = std::static_pointer_cast<Container>(shared_from_this());
    DisplayObjectPtr t = hitIn(self, Matrix{}, sx, sy, any, drawn);
    if (top) *top = std::move(drawn);
    return t;
}

void Stage::dispatchMouse(const DisplayObjectPtr& target, const std::string& type, double sx, double sy) {
    // The path is fixed before dispatch: changes made by listeners do not change who else hears it.
    std::vector<DisplayObjectPtr> path;
    for (DisplayObjectPtr p = target; p; p = p->parent()) path.push_back(p);
    if (path.empty() || path.back().get() != this) path.push_back(std::static_pointer_cast<DisplayObject>(shared_from_this()));
    MouseEvent e(type, sx, sy);
    e.target = target ? target.get() : this;
    for (auto& obj : path) {
        double lx = sx, ly = sy;
        obj->globalToLocal(lx, ly);
        e.localX = lx;
        e.localY = ly;
        obj->dispatchEvent(e);
        if (e.propagationStopped) break;
    }
}

void Stage::pointerDown(double sx, double sy) {
    ++pointerInputs_;
    if (inputOverlay_ && inputOverlay_(PointerPhase::Down, sx, sy)) return;
    DisplayObjectPtr t = hitTarget(sx, sy);
    pressed_ = t ? t : std::static_pointer_cast<DisplayObject>(shared_from_this());
    dispatchMouse(t, events::MOUSE_DOWN, sx, sy);
}

void Stage::pointerMove(double sx, double sy) {
    ++pointerInputs_;
    if (inputOverlay_ && inputOverlay_(PointerPhase::Move, sx, sy)) return;
    DisplayObjectPtr t = hitTarget(sx, sy);
    dispatchMouse(t, events::MOUSE_MOVE, sx, sy);
}

void Stage::pointerUp(double sx, double sy) {
    if (inputOverlay_ && inputOverlay_(PointerPhase::Up, sx, sy)) return;
    DisplayObjectPtr t = hitTarget(sx, sy);
    DisplayObjectPtr pressed = std::move(pressed_);
    pressed_.reset();
    dispatchMouse(t, events::MOUSE_UP, sx, sy);
    if (pressed && pressed.get() != this) {
        bool inside = false;
        for (DisplayObjectPtr p = t; p; p = p->parent())
            if (p == pressed) inside = true;
        if (!inside) dispatchMouse(pressed, events::RELEASE_OUTSIDE, sx, sy);
    }
}

} // namespace platform
