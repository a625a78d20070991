/*
 * Compares two pictures field by field, and their base pictures pixel by pixel.
 */
#include "drawing/PictureModel.h"

#include <cstring>

bool PictureModel::SameAs(const PictureModel& o) const {
    const auto samePixels = [](const platform::PicturePtr& a, const platform::PicturePtr& b) {
        // Two absent bases count as equal; one absent and one present do not.
        if (!a || !b) return !a && !b;
        if (a == b) return true;
        if (a->width() != b->width() || a->height() != b->height()) return false;
        a->flush();
        b->flush();
        // Rows are compared one at a time over the visible width, so differing strides or row
        // padding don't matter.
        for (int y = 0; y < a->height(); ++y)
            if (std::memcmp(a->data() + size_t(y) * size_t(a->stride() / 4), b->data() + size_t(y) * size_t(b->stride() / 4),
                            size_t(a->width()) * 4) != 0)
                return false;
        return true;
    };
    // The pixel comparison stands last, so it runs only when everything else matches.
    return drawAreaWidth == o.drawAreaWidth && drawAreaHeight == o.drawAreaHeight && mode == o.mode && brush == o.brush &&
           color == o.color && page == o.page && pageAntialias == o.pageAntialias && elements == o.elements &&
           fills == o.fills && samePixels(base, o.base);
}
