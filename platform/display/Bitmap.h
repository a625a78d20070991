#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {

class Picture;

// A picture that many bitmaps show at once: what it holds is what all of them show, so changing it costs no call
// to each of them.
struct PictureSlot {
    std::shared_ptr<Picture> picture;
};

// Shows a picture, with or without smoothing. Untransformed bitmaps are composited at whole pixels.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<Picture> pic = nullptr, bool smoothing = false);
    std::string className() const override { return "Bitmap"; }
    // The picture shown: the slot's, while it shows one.
    const std::shared_ptr<Picture>& picture() const { return slot_ ? slot_->picture : picture_; }
    // Shows `pic` (and no slot).
    void setPicture(std::shared_ptr<Picture> pic);
    // Shows whatever `slot` holds from now on.
    void showSlot(std::shared_ptr<const PictureSlot> slot);
    // The slot it shows now holds another picture: marks the stage for the next frame. The renderer takes every
    // step shown from a slot with the slot's picture then and compares what every object draws, so one of the
    // bitmaps that show a slot saying so is enough for all, and neither they nor their parents count as changed.
    void slotChanged() { markStageDirty(); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);
    Rect localBounds() const override;
    bool hitsOwnContent(double lx, double ly) const override;
    void draw(Recorder& rec, const Matrix& m, double alpha) override;
    bool threadSafeToRecord() const override;

private:
    std::shared_ptr<Picture> picture_;
    std::shared_ptr<const PictureSlot> slot_;
    bool smoothing_ = false;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

} // namespace platform
