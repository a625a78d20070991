#include "platform/display/OpaqueCover.h"

#include <algorithm>

namespace platform {

bool opaqueFillCovers(const DisplayObject& o, const Matrix& m, const Rect& box, int depth, double alpha) {
    alpha *= o.alpha();
    if (!o.visible() || alpha < 1 || !o.filters().empty()) return false;
    auto* c = const_cast<DisplayObject&>(o).asContainer();
    if (!c || m.b != 0 || m.c != 0) return false;
    for (const auto& f : c->graphics().fills()) {
        if (f.alpha < 1) continue;
        const Rect r = transformedBounds(Rect{f.x, f.y, f.w, f.h}, m);
        if (r.x <= box.x && r.y <= box.y && r.right() >= box.right() && r.bottom() >= box.bottom()) return true;
    }
    if (depth <= 0) return false;
    for (const auto& child : c->children())
        if (opaqueFillCovers(*child, m * child->localMatrix(), box, depth - 1, alpha)) return true;
    return false;
}

size_t firstChildSeen(Container& c, const Matrix& m, double alpha, const Rect& target, size_t end) {
    // The form itself or its first children carry the backdrop; deeper fills are not looked for.
    constexpr int kDepth = 1;
    const auto& kids = c.children();
    for (size_t i = std::min(end, kids.size()); i-- > 1;)
        if (opaqueFillCovers(*kids[i], m * kids[i]->localMatrix(), target, kDepth, alpha)) return i;
    return 0;
}

} // namespace platform
