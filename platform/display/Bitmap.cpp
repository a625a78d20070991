#include "platform/display/Bitmap.h"

#include <cmath>

#include "platform/display/Renderer.h"
#include "platform/raster/Picture.h"

namespace platform {

Bitmap::Bitmap(std::shared_ptr<Picture> pic, bool smoothing) : picture_(std::move(pic)), smoothing_(smoothing) {}

void Bitmap::setPicture(std::shared_ptr<Picture> pic) {
    if (pic == picture_) return;
    picture_ = std::move(pic);
    invalidate();
}

void Bitmap::setSmoothing(bool s) {
    if (s == smoothing_) return;
    smoothing_ = s;
    invalidate();
}

Rect Bitmap::localBounds() const {
    if (!picture_) return {};
    return Rect{0, 0, double(picture_->width()), double(picture_->height())};
}

bool Bitmap::hitsOwnContent(double lx, double ly) const { return localBounds().contains(lx, ly); }

bool Bitmap::drawsAlone() const {
    if (!filters().empty()) return false;
    if (picture_) picture_->coverage(); // found here, once, before threads ask for it
    return true;
}

void Bitmap::draw(RenderContext& ctx, const Matrix& m, double alpha) {
    if (!picture_) return;
    if (m.isTranslationOnly()) {
        ctx.compositeAt(*picture_, static_cast<int>(std::lround(m.tx)), static_cast<int>(std::lround(m.ty)), alpha);
    } else {
        ctx.paintThrough(*picture_, m, alpha, smoothing_);
    }
}

} // namespace platform
