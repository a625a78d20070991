/*
 * Joins boxes and finds the upright box around a transformed one, both by taking the smallest and
 * largest edges and storing the differences as width and height.
 */
#include "platform/display/Rect.h"

#include <algorithm>

#include "platform/display/Matrix.h"

namespace platform {

Rect Rect::united(const Rect& o) const {
    // An empty box must not stretch the result towards its position; when both are empty, `o`
    // comes back.
    if (empty()) return o;
    if (o.empty()) return *this;
    const double l = std::min(x, o.x), t = std::min(y, o.y);
    const double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return Rect{l, t, r - l, b - t};
}

Rect transformedBounds(const Rect& r, const Matrix& m) {
    double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
    // A turn or mirror can make any corner the outermost: mirrored in x, 0 to 10 becomes -10 to 0,
    // so x is -10 and width 10.
    for (double px0 : {r.x, r.right()})
        for (double py0 : {r.y, r.bottom()}) {
            // Copies, because apply() changes its arguments and px0 serves two corners.
            double px = px0, py = py0;
            m.apply(px, py);
            l = std::min(l, px);
            t = std::min(t, py);
            rr = std::max(rr, px);
            b = std::max(b, py);
        }
    return Rect{l, t, rr - l, b - t};
}

} // namespace platform
