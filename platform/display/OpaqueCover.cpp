#include "platform/display/OpaqueCover.h"

#include <algorithm>

namespace platform {

bool opaqueFillsCover(const std::vector<Graphics::Fill>& fills, const Matrix& m, const Rect& box) {
    if (m.b != 0 || m.c != 0) return false;
    for (const auto& f : fills) {
        if (f.alpha < 1) continue;
        const Rect r = transformedBounds(Rect{f.x, f.y, f.w, f.h}, m);
        if (r.x <= box.x && r.y <= box.y && r.right() >= box.right() && r.bottom() >= box.bottom()) return true;
    }
    return false;
}

bool opaqueFillCovers(const DisplayObject& o, const Matrix& m, const Rect& box, int depth, double alpha, size_t children) {
    alpha *= o.alpha();
    if (!o.visible() || alpha < 1 || !o.filters().empty()) return false;
    auto* c = const_cast<DisplayObject&>(o).asContainer();
    if (!c || m.b != 0 || m.c != 0) return false;
    if (opaqueFillsCover(c->graphics().fills(), m, box)) return true;
    if (depth <= 0) return false;
    const auto& kids = c->children();
    for (size_t i = 0; i < kids.size() && i < children; ++i)
        if (opaqueFillCovers(*kids[i], m * kids[i]->localMatrix(), box, depth - 1, alpha, children)) return true;
    return false;
}

size_t firstChildSeen(Container& c, const Matrix& m, double alpha, const Rect& target, size_t end) {
    // Forms lie on top of the stage and carry their backdrop themselves or in one of their first children: only the
    // topmost few children, and a few of their own, are looked at, so that a stage of thousands of objects is not
    // walked once more each frame.
    constexpr int kDepth = 1;
    constexpr size_t kLookedAt = 8;
    const auto& kids = c.children();
    const size_t top = std::min(end, kids.size());
    for (size_t i = top; i-- > 1 && top - i <= kLookedAt;)
        if (opaqueFillCovers(*kids[i], m * kids[i]->localMatrix(), target, kDepth, alpha, kLookedAt)) return i;
    return 0;
}

} // namespace platform
