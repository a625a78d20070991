#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {

class Picture;

// Shows a picture, with or without smoothing. Untransformed bitmaps are composited at whole pixels.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<Picture> pic = nullptr, bool smoothing = false);
    std::string className() const override { return "Bitmap"; }
    const std::shared_ptr<Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<Picture> pic);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);
    Rect localBounds() const override;
    bool hitsOwnContent(double lx, double ly) const override;
    void draw(RenderContext& ctx, const Matrix& m, double alpha) override;
    bool drawsAlone() const override;

private:
    std::shared_ptr<Picture> picture_;
    bool smoothing_ = false;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

} // namespace platform
