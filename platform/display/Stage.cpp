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
void Stage::deactivate() {
    // No finger stays down in the background, where its end may never come (a phone cancels its touches): each
    // lifts where it was last, before the app hears that it leaves.
    while (!touches_.empty()) {
        const Touch& t = touches_.front();
        touchEnd(t.id, t.x, t.y);
    }
    dispatchEvent(events::DEACTIVATE);
}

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
    MouseEvent e(type, sx, sy);
    dispatchPath(target, e);
}

void Stage::dispatchTouch(const DisplayObjectPtr& target, const std::string& type, const Touch& t, double sx, double sy) {
    TouchEvent e(type, t.id, t.primary, sx, sy);
    dispatchPath(target, e);
}

void Stage::dispatchPath(const DisplayObjectPtr& target, MouseEvent& e) {
    // The path is fixed before dispatch: changes made by listeners do not change who else hears it.
    std::vector<DisplayObjectPtr> path;
    for (DisplayObjectPtr p = target; p; p = p->parent()) path.push_back(p);
    if (path.empty() || path.back().get() != this) path.push_back(std::static_pointer_cast<DisplayObject>(shared_from_this()));
    e.target = target ? target.get() : this;
    for (auto& obj : path) {
        double lx = e.stageX, ly = e.stageY;
        obj->globalToLocal(lx, ly);
        e.localX = lx;
        e.localY = ly;
        obj->dispatchEvent(e);
        if (e.propagationStopped) break;
    }
}

namespace {
// Whether a release over `hit` is one over `pressed` (or inside it): else the pressed object hears it as outside.
bool releasedOn(const DisplayObjectPtr& hit, const DisplayObjectPtr& pressed) {
    for (DisplayObjectPtr p = hit; p; p = p->parent())
        if (p == pressed) return true;
    return false;
}
} // namespace

void Stage::pointerDown(double sx, double sy) {
    ++pointerInputs_;
    if (inputOverlay_ && inputOverlay_(PointerPhase::Down, sx, sy)) return;
    pressAt(hitTarget(sx, sy), sx, sy);
}

void Stage::pressAt(const DisplayObjectPtr& t, double sx, double sy) {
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
    releaseAt(hitTarget(sx, sy), sx, sy);
}

void Stage::releaseAt(const DisplayObjectPtr& t, double sx, double sy) {
    DisplayObjectPtr pressed = std::move(pressed_);
    pressed_.reset();
    dispatchMouse(t, events::MOUSE_UP, sx, sy);
    if (pressed && pressed.get() != this && !releasedOn(t, pressed)) dispatchMouse(pressed, events::RELEASE_OUTSIDE, sx, sy);
}

Stage::Touch* Stage::findTouch(int64_t id) {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Stage::touchBegin(int64_t id, double sx, double sy) {
    ++pointerInputs_;
    // A number that is still down lost its end (the backend missed it): that finger ends where it was last.
    if (const Touch* old = findTouch(id)) {
        const double ox = old->x, oy = old->y;
        touchEnd(id, ox, oy);
    }
    const bool touchPoint = multitouch_ == "touchPoint";
    Touch t;
    t.id = id;
    t.x = sx;
    t.y = sy;
    t.primary = touches_.empty() && !pointerIsDown();
    if (!t.primary && !touchPoint) return;
    // The pointer's press asks the overlay as the mouse's does; another finger only asks whether it is covered.
    const bool taken = t.primary ? inputOverlay_ && inputOverlay_(PointerPhase::Down, sx, sy)
                                 : touchOverlay_ && touchOverlay_(sx, sy);
    t.events = touchPoint && !taken;
    DisplayObjectPtr hit;
    if (!taken) {
        hit = hitTarget(sx, sy);
        t.pressed = hit ? hit : std::static_pointer_cast<DisplayObject>(shared_from_this());
    }
    touches_.push_back(t);
    // Listeners may move fingers in turn: what follows works on this copy.
    if (t.events) dispatchTouch(hit, events::TOUCH_BEGIN, t, sx, sy);
    if (t.primary && !taken) pressAt(hit, sx, sy);
}

void Stage::touchMove(int64_t id, double sx, double sy) {
    Touch* found = findTouch(id);
    if (!found) return;
    ++pointerInputs_;
    found->x = sx;
    found->y = sy;
    const Touch t = *found;
    const bool mouse = t.primary && !(inputOverlay_ && inputOverlay_(PointerPhase::Move, sx, sy));
    if (!mouse && !t.events) return;
    const DisplayObjectPtr hit = hitTarget(sx, sy);
    if (t.events) dispatchTouch(hit, events::TOUCH_MOVE, t, sx, sy);
    if (mouse) dispatchMouse(hit, events::MOUSE_MOVE, sx, sy);
}

void Stage::touchEnd(int64_t id, double sx, double sy) {
    Touch* found = findTouch(id);
    if (!found) return;
    const Touch t = *found;
    touches_.erase(touches_.begin() + (found - touches_.data()));
    const bool mouse = t.primary && !(inputOverlay_ && inputOverlay_(PointerPhase::Up, sx, sy));
    if (!mouse && !t.events) return;
    const DisplayObjectPtr hit = hitTarget(sx, sy);
    if (t.events) {
        dispatchTouch(hit, events::TOUCH_END, t, sx, sy);
        if (t.pressed.get() != this && !releasedOn(hit, t.pressed))
            dispatchTouch(t.pressed, events::TOUCH_RELEASE_OUTSIDE, t, sx, sy);
    }
    if (mouse) releaseAt(hit, sx, sy);
}

} // namespace platform
