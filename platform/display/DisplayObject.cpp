/*
 * Keeps the tree of drawable objects: where each one lies, who its parent is and what changed
 * since a renderer last looked. A change raises the object's version and pushes the current mark
 * up through its parents, while world matrices are made again only when asked for, by comparing
 * stamps. Adding a child links it before the stage is passed down, and removing unlinks it before
 * the stage is taken away, so listeners see the tree as it now is. Drawing runs down the same
 * tree, a container's own content before its children.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <atomic>

#include "platform/display/Invariant.h"
#include "platform/display/Recorder.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {
// Starts at 1, which leaves 0 free to mean no object, as DamageRecord uses it.
std::atomic<uint64_t> nextId{1};
// Starts at 1, as a stamp of 0 means that no matrix was made yet or that there is no parent.
std::atomic<uint64_t> nextWorldStamp{1};
std::atomic<uint64_t> currentMark{1};
#if GLIMMER_INVARIANTS
std::atomic<int> readOnlyPhases{0};
#endif
} // namespace

DisplayObject::ReadOnlyPhase::ReadOnlyPhase() {
#if GLIMMER_INVARIANTS
    // A count, not a flag, so phases may overlap.
    readOnlyPhases.fetch_add(1);
#endif
}
DisplayObject::ReadOnlyPhase::~ReadOnlyPhase() {
#if GLIMMER_INVARIANTS
    readOnlyPhases.fetch_sub(1);
#endif
}

// A new object carries the current mark, so it counts as changed for every renderer that took its
// mark before.
DisplayObject::DisplayObject()
    : changedIn_(currentMark.load(std::memory_order_relaxed)), id_(nextId.fetch_add(1, std::memory_order_relaxed)) {}

// If the mark is 5, the caller gets 5 and later changes are marked 6, so changedSince(5) holds for
// them and not for earlier ones.
uint64_t DisplayObject::takeMark() { return currentMark.fetch_add(1, std::memory_order_relaxed); }
DisplayObject::~DisplayObject() = default;

void DisplayObject::invalidate() {
    ++version_;
    markDirty();
}

void DisplayObject::markStageDirty() {
    if (stage_) static_cast<DisplayObject*>(stage_)->markDirty();
}

void DisplayObject::markDirty() {
#if GLIMMER_INVARIANTS
    GLIMMER_INVARIANT(readOnlyPhases.load() == 0, "the display tree is unchanged while the renderer's phases run");
#endif
    // A parent with this mark has already passed it to its own parents, so after the first change
    // under a mark, further ones climb only a short way.
    const uint64_t mark = currentMark.load(std::memory_order_relaxed);
    changedIn_ = mark;
    // Pushed up, stopping at the first parent already marked since the last mark was taken.
    for (DisplayObject* p = parentNode_; p && p->changedIn_ < mark; p = p->parentNode_) p->changedIn_ = mark;
}

void DisplayObject::transformChanged() {
    transformDirty_ = true; // the children find out when next asked: pushed down lazily
    invalidate();
}

void DisplayObject::setX(double v) {
    // Setting the same value again leaves the version and the marks alone, so it causes no
    // drawing.
    if (v == x_) return;
    x_ = v;
    transformChanged();
}
void DisplayObject::setY(double v) {
    if (v == y_) return;
    y_ = v;
    transformChanged();
}
// Moves both coordinates as one change, so the version rises once.
void DisplayObject::setPosition(double px, double py) {
    if (px == x_ && py == y_) return;
    x_ = px;
    y_ = py;
    transformChanged();
}
void DisplayObject::setScaleX(double v) {
    if (v == scaleX_) return;
    scaleX_ = v;
    transformChanged();
}
void DisplayObject::setScaleY(double v) {
    if (v == scaleY_) return;
    scaleY_ = v;
    transformChanged();
}
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    invalidate();
}
void DisplayObject::setAlpha(double a) {
    // Clamped before the comparison, so 1.5 on an opaque object is no change.
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    alpha_ = a;
    invalidate();
}
// The lists are not compared, so each call counts as a change, even with equal filters.
void DisplayObject::setFilters(std::vector<GlowFilter> f) {
    filters_ = std::move(f);
    invalidate();
}

// The absolute scale keeps the size positive for a mirrored object: bounds 50 wide at scale -2
// give 100.
double DisplayObject::width() const { return localBounds().width * std::abs(scaleX_); }
double DisplayObject::height() const { return localBounds().height * std::abs(scaleY_); }

void DisplayObject::setWidth(double w) {
    const double lw = localBounds().width;
    // Without a width of its own no scale could reach `w`, so the scale stays. Otherwise 100 on
    // bounds 50 wide sets the scale to 2.
    if (lw > 0) setScaleX(w / lw);
}
void DisplayObject::setHeight(double h) {
    const double lh = localBounds().height;
    if (lh > 0) setScaleY(h / lh);
}

Matrix DisplayObject::localMatrix() const { return Matrix{scaleX_, 0, 0, scaleY_, x_, y_}; }

const Matrix& DisplayObject::concatenatedMatrix() const {
    // Up the parents by plain pointer (no weak reference taken per level); a product is made only where a
    // transform on the way changed since the last call.
    const DisplayObject* p = parentNode_;
    // The parent's matrix is brought up to date first, and only then is its stamp read; the other
    // order could compare with an outdated stamp.
    const uint64_t from = p ? (p->concatenatedMatrix(), p->worldStamp_) : 0;
    // Stamps are not reused, so a move to another parent shows here even if this object's own
    // transform did not change.
    if (transformDirty_ || worldStamp_ == 0 || from != worldFrom_) {
#if GLIMMER_INVARIANTS
        // Making a matrix writes to the object, so those needed during a phase must have been made
        // before it.
        GLIMMER_INVARIANT(readOnlyPhases.load() == 0, "the display tree is unchanged while the renderer's phases run");
#endif
        world_ = p ? p->world_ * localMatrix() : localMatrix();
        worldFrom_ = from;
        worldStamp_ = nextWorldStamp.fetch_add(1, std::memory_order_relaxed);
        transformDirty_ = false;
    }
    return world_;
}

void DisplayObject::localToGlobal(double& px, double& py) const { concatenatedMatrix().apply(px, py); }
void DisplayObject::globalToLocal(double& px, double& py) const { concatenatedMatrix().inverted().apply(px, py); }

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    const Rect r = localBounds();
    Matrix m = concatenatedMatrix();
    if (r.empty()) return Rect{m.tx, m.ty, 0, 0};
    // Goes from own coordinates to the stage's and back down into those of `space`, which needs
    // both objects under the same topmost parent.
    if (space) m = space->concatenatedMatrix().inverted() * m;
    return transformedBounds(r, m);
}

void DisplayObject::removeFromParent() {
    if (auto p = parent_.lock()) p->removeChild(shared_from_this());
}

void DisplayObject::setStage(Stage* s) {
    if (s == stage_) return;
    const bool wasOn = stage_ != nullptr;
    stage_ = s;
    // Events fire only on entering or leaving; a direct change from one stage to another sends
    // none. stage_ is already set, so listeners see the new state.
    if (s && !wasOn) dispatchEvent(events::ADDED_TO_STAGE);
    else if (!s && wasOn) dispatchEvent(events::REMOVED_FROM_STAGE);
}

void DisplayObject::draw(Recorder&, const Matrix&, double) {}

// ---- Container ----

Container::~Container() {
    // Children that outlive their parent have none.
    for (const auto& c : children_) c->parentNode_ = nullptr;
}

DisplayObjectPtr Container::addChild(DisplayObjectPtr child) { return addChildAt(std::move(child), numChildren()); }

DisplayObjectPtr Container::addChildAt(DisplayObjectPtr child, int index) {
    if (!child || child.get() == this) return child;
    // A move within this container only takes the child out of the list, so it stays on the stage
    // and no events fire. Leaving another container is a full removal.
    if (auto old = child->parent_.lock()) {
        if (old.get() == this) {
            auto it = std::find(children_.begin(), children_.end(), child);
            children_.erase(it);
        } else {
            old->removeChild(child);
        }
    }
    // Clamped after the removal, which may have shortened the list: adding A again to A, B, C asks
    // for index 3, gets 2 and leaves B, C, A.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    // shared_from_this() needs this container to be held by a shared_ptr already, so children
    // can't be added in its constructor.
    child->parent_ = std::static_pointer_cast<Container>(shared_from_this());
    child->parentNode_ = this;
    child->invalidate(); // drawn anew where it now lies, in its new place among its siblings
    markDirty();
    if (stage_) child->setStage(stage_);
    return child;
}

DisplayObjectPtr Container::removeChild(const DisplayObjectPtr& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return nullptr;
    return removeChildAt(static_cast<int>(it - children_.begin()));
}

DisplayObjectPtr Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive after the list lets go of it.
    DisplayObjectPtr child = children_[index];
    children_.erase(children_.begin() + index);
    child->parent_.reset();
    child->parentNode_ = nullptr;
    markDirty(); // the renderer finds where the child was drawn
    child->setStage(nullptr);
    return child;
}

void Container::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

DisplayObjectPtr Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

int Container::getChildIndex(const DisplayObjectPtr& child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

// With duplicate names the lowest in drawing order wins.
DisplayObjectPtr Container::getChildByName(const std::string& n) const {
    for (const auto& c : children_)
        if (c->name() == n) return c;
    return nullptr;
}

// An object counts as containing itself, and null is contained in nothing.
bool Container::contains(const DisplayObject* o) const {
    for (const DisplayObject* p = o; p; p = p->parent().get())
        if (p == this) return true;
    return false;
}

void Container::setStage(Stage* s) {
    if (s == stage_) return;
    const bool adding = s != nullptr;
    // Parent first when added, children first when removed, as a Flash-style runtime fires them.
    if (adding) {
        DisplayObject::setStage(s);
        // Walks a copy, since a listener may add or remove children and so upset a loop over the
        // list itself.
        for (const auto& c : std::vector<DisplayObjectPtr>(children_)) c->setStage(s);
    } else {
        for (const auto& c : std::vector<DisplayObjectPtr>(children_)) c->setStage(s);
        DisplayObject::setStage(s);
    }
}

Rect Container::ownBounds() const {
    Rect r;
    for (const auto& f : graphics_.fills()) r = r.united(Rect{f.x, f.y, f.w, f.h});
    return r;
}

// Worked out anew through the whole subtree on each call. Hidden children count too, and empty
// ones are skipped so that their position does not stretch the result.
Rect Container::localBounds() const {
    Rect r = ownBounds();
    for (const auto& c : children_) {
        Rect cb = c->localBounds();
        if (cb.empty()) continue;
        r = r.united(transformedBounds(cb, c->localMatrix()));
    }
    return r;
}

void Container::drawOwn(Recorder& rec, const Matrix& m, double alpha) {
    if (!graphics_.empty()) rec.fillRects(graphics_.fills(), m, alpha);
}

bool Container::threadSafeToRecord() const { return filters().empty(); } // its own fills; the recorder asks each child

void Container::draw(Recorder& rec, const Matrix& m, double alpha) {
    drawOwn(rec, m, alpha);
    rec.drawChildren(*this, m, alpha);
}

// Tests the rectangle around all fills, so a point in the gap between two separate fills is a hit
// as well.
bool Sprite::hitsOwnContent(double lx, double ly) const {
    const Rect r = ownBounds();
    return r.contains(lx, ly);
}

} // namespace platform
