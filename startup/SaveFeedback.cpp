#include "startup/SaveFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"

namespace {

constexpr const char* kName = "SaveFeedback";

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Fast at first, gentle at the end, as a thing that is thrown and lands.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

} // namespace

void SaveFeedback::Show(platform::Stage& stage, std::shared_ptr<platform::Picture> picture, const platform::Rect& area) {
    if (!picture || area.empty()) return;
    if (auto earlier = stage.getChildByName(kName)) earlier->removeFromParent();
    auto feedback = std::make_shared<SaveFeedback>(area);
    feedback->build(std::move(picture));
    stage.addChild(feedback);
}

SaveFeedback::SaveFeedback(const platform::Rect& area) : area_(area) {}

void SaveFeedback::build(std::shared_ptr<platform::Picture> picture) {
    const platform::Rect& area = area_;
    setName(kName);
    // A child who goes on drawing while it plays draws on the canvas beneath.
    setMouseEnabled(false);
    setMouseChildren(false);
    const double w = area.width, h = area.height;

    photo_ = std::make_shared<platform::Sprite>();
    photo_->setName("SavedPicture");
    // A white photo frame around the picture, with a soft dark edge that lifts it off the canvas behind.
    const double border = std::max(4.0, std::round(w * 0.025));
    // The frame and its edge reach this far beyond the picture on each side; the photo starts small enough to keep
    // them inside the canvas, never over the banner strip above it.
    reachLeft_ = reachTop_ = border;
    reachRight_ = border * 1.6;
    reachBottom_ = border * 1.9;
    fullScale_ = std::min(w / (w + reachLeft_ + reachRight_), h / (h + reachTop_ + reachBottom_));
    auto& g = photo_->graphics();
    g.beginFill(0x000000, 0.35);
    g.drawRect(-border + border * 0.6, -border + border * 0.9, w + 2 * border, h + 2 * border);
    g.beginFill(0xFFFFFF, 1.0);
    g.drawRect(-border, -border, w + 2 * border, h + 2 * border);
    photo_->graphicsChanged();
    auto shown = std::make_shared<platform::Bitmap>(std::move(picture), true);
    photo_->addChild(shown);
    photo_->setPosition(area.x, area.y);
    addChild(photo_);

    flash_ = std::make_shared<platform::Sprite>();
    flash_->setName("SaveFlash");
    flash_->graphics().beginFill(0xFFFFFF, 1.0);
    flash_->graphics().drawRect(area.x, area.y, w, h);
    flash_->graphicsChanged();
    addChild(flash_);

    start_ = platform::runtime().clock().uptime();
    frames_ = platform::runtime().loop().onFrame([this] { step(); });
    step();
}

void SaveFeedback::step() {
    const double t = static_cast<double>(platform::runtime().clock().uptime() - start_);
    if (t >= kEndMs) {
        frames_.disconnect();
        auto keep = shared_from_this(); // the stage may hold the last reference
        removeFromParent();
        return;
    }
    // The flash: at once, then fading out.
    const double flash = 1 - clamp01(t / kFlashMs);
    flash_->setVisible(flash > 0);
    flash_->setAlpha(0.9 * flash);

    // The picture: from the whole canvas to a small photo in the lower right corner, a margin away from its edges;
    // after a moment there it drops into the corner and is gone.
    const double k = easeOut(clamp01((t - kShrinkStartMs) / (kShrinkEndMs - kShrinkStartMs)));
    const double gone = clamp01((t - kDropStartMs) / (kEndMs - kDropStartMs));
    const double margin = area_.width * 0.05;
    const double cornerX = area_.x + area_.width - margin, cornerY = area_.y + area_.height - margin;
    const double x0 = area_.x + reachLeft_ * fullScale_, y0 = area_.y + reachTop_ * fullScale_;
    double scale = fullScale_ + (kCornerScale - fullScale_) * k;
    double x = x0 + (cornerX - area_.width * kCornerScale - x0) * k;
    double y = y0 + (cornerY - area_.height * kCornerScale - y0) * k;
    if (gone > 0) {
        scale = kCornerScale * (1 - gone * gone);
        x = cornerX - area_.width * scale;
        y = cornerY - area_.height * scale;
    }
    photo_->setVisible(scale > 0.005);
    photo_->setScale(std::max(scale, 0.005));
    photo_->setPosition(x, y);
}
