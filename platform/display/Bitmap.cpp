#include "platform/display/Bitmap.h"

#include <cmath>

#include "platform/display/Recorder.h"
#include "platform/raster/Picture.h"

namespace platform {

Bitmap::Bitmap(std::shared_ptr<Picture> pic, bool smoothing) : picture_(std::move(pic)), smoothing_(smoothing) {}

// Taking up or leaving a slot that holds the picture shown changes nothing on the screen.
void Bitmap::setPicture(std::shared_ptr<Picture> pic) {
    const bool same = pic == picture();
    const bool leaves = slot_ != nullptr;
    slot_.reset();
    picture_ = std::move(pic);
    if (!same) invalidate();
    else if (leaves) markDirty(); // recorded afresh: its steps no longer follow the slot
}

void Bitmap::showSlot(std::shared_ptr<const PictureSlot> slot) {
    if (slot == slot_) return;
    const bool same = (slot ? slot->picture : picture_) == picture();
    slot_ = std::move(slot);
    if (!same) invalidate();
    else markDirty(); // the same picture for now, but recorded afresh from now on: the slot may change
}

void Bitmap::setSmoothing(bool s) {
    if (s == smoothing_) return;
    smoothing_ = s;
    invalidate();
}

Rect Bitmap::localBounds() const {
    const auto& pic = picture();
    if (!pic) return {};
    return Rect{0, 0, double(pic->width()), double(pic->height())};
}

bool Bitmap::hitsOwnContent(double lx, double ly) const { return localBounds().contains(lx, ly); }

bool Bitmap::threadSafeToRecord() const { return filters().empty(); }

void Bitmap::draw(Recorder& rec, const Matrix& m, double alpha) {
    const auto& pic = picture();
    if (!pic) {
        if (slot_) rec.recordedEachFrame(); // the slot may show a picture by the next frame
        return;
    }
    if (m.isTranslationOnly()) {
        const int x = static_cast<int>(std::lround(m.tx)), y = static_cast<int>(std::lround(m.ty));
        if (slot_) rec.compositeFromSlot(*slot_, x, y, alpha);
        else rec.compositeAt(*pic, x, y, alpha);
    } else if (const double s = rec.frameScale(); s != 1 && m.a == s && m.d == s && m.b == 0 && m.c == 0) {
        // Untransformed on a stage drawn smaller: composited at whole pixels too, from a copy scaled once.
        rec.compositeScaled(pic, slot_.get(), static_cast<int>(std::lround(m.tx)), static_cast<int>(std::lround(m.ty)), alpha);
    } else if (slot_) {
        rec.paintFromSlot(*slot_, m, alpha, smoothing_);
    } else {
        rec.paintThrough(*pic, m, alpha, smoothing_);
    }
}

} // namespace platform
