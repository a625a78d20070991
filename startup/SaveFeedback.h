#pragma once
#include <memory>

#include "platform/display/DisplayObject.h"

namespace platform {
class Picture;
class Stage;
} // namespace platform

// What the child sees when the picture is saved, without a word: a short white flash over the canvas, then the
// saved picture, framed like a photo, shrinks into the canvas's lower right corner, rests there a moment and drops
// into it. All of it stays inside the canvas. It lies over everything and lets every press through; a new save starts it again. It is never part of
// the saved file (which is written before it shows).
class SaveFeedback : public platform::Sprite {
public:
    // Timeline, in ms from the save.
    static constexpr int64_t kFlashMs = 240, kShrinkStartMs = 120, kShrinkEndMs = 620, kDropStartMs = 1400,
                             kEndMs = 1750;
    // The picture's size in the corner, as a share of the canvas's width.
    static constexpr double kCornerScale = 0.3;

    // Shows the feedback for `picture`, which was drawn from `area` of the stage.
    static void Show(platform::Stage& stage, std::shared_ptr<platform::Picture> picture, const platform::Rect& area);

    explicit SaveFeedback(const platform::Rect& area);
    std::string className() const override { return "SaveFeedback"; }

private:
    void build(std::shared_ptr<platform::Picture> picture);
    void step();
    platform::Rect area_;
    // How far the frame reaches beyond the picture, and the scale at which the framed picture fills the canvas.
    double reachLeft_ = 0, reachTop_ = 0, reachRight_ = 0, reachBottom_ = 0, fullScale_ = 1;
    int64_t start_ = 0;
    platform::SpritePtr flash_;
    platform::SpritePtr photo_; // the frame and the picture, scaled from its top left corner
    platform::ScopedConnection frames_;
};
