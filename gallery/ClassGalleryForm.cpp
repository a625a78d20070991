/*
 * Builds a scrolling grid once it reaches the stage and keeps it in step with the picture folder.
 * fill() turns the folder listing into items_, and loadInSight() runs on frames and hands
 * thumbnail work to background jobs, whose results come back through a generation check. Touch
 * handling is split: tiles and delete buttons note the index pressed, the form's own listeners
 * start and end the press, and a move past the threshold turns it into a scroll. For this the
 * child listeners must run before the form's, on the press as on the release.
 */
#include "gallery/ClassGalleryForm.h"

#include <algorithm>
#include <cmath>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "gallery/SavedPictures.h"
#include "gallery/Thumbnail.h"
#include "parental_gate/ClassParentalGate.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/loop/WorkerPool.h"
#include "platform/raster/Picture.h"

using GV = GlobalVarContainer;
namespace fs = std::filesystem;

namespace {
constexpr uint32_t kBackdrop = 0x0C0C1A, kBar = 0x1B1D48, kFrame = 0xFFFFFF, kEmptyTile = 0x25263F;
// A picture without its model shows this opaque: there, but not to be opened.
constexpr double kDimmedAlpha = 0.4;

// A button of the gallery: an editor graphic that takes presses as a whole, scaled to `height`.
platform::ClipPtr button(const char* graphic, const std::string& name, double height) {
    auto b = platform::Clip::create(graphic);
    b->setName(name);
    b->gotoAndStop(1);
    b->setMouseChildren(false);
    // A graphic that reports no height would make the scale below a division by zero, so it counts
    // as 1.
    const double nh = b->naturalHeight() > 0 ? b->naturalHeight() : 1;
    b->setScale(height / nh);
    return b;
}
} // namespace

ClassGalleryForm::ClassGalleryForm(fs::path folder, OpenPicture open)
    : ClassForm(CustomEvent::CLOSE_GALLERY), folder_(std::move(folder)), open_(std::move(open)) {
    setName("ClassGalleryForm");
    cacheDir_ = platform::runtime().storage().inStorage(kCacheFolder);
    // The layout needs the stage's size, so building waits for the stage instead of happening
    // here.
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { build(); });
}

void ClassGalleryForm::build() {
    // Being added to a stage again must not create the children and listeners a second time.
    if (built_) return;
    built_ = true;
    auto& rt = platform::runtime();
    W_ = GV::_stageWidth > 0 ? GV::_stageWidth : rt.stage()->stageWidth();
    H_ = GV::_stageHeight > 0 ? GV::_stageHeight : rt.stage()->stageHeight();
    const double B = GV::ButtonSize > 0 ? GV::ButtonSize : W_ / 9;
    barH_ = std::round(1.5 * B);
    gap_ = std::round(0.03 * W_);
    border_ = std::max(3.0, std::round(0.012 * W_));
    // Three columns have four gaps. With W_ = 1000, gap_ is 30 and tileW_ = floor((1000 - 120) /
    // 3) = 293, so a row takes 999 and flooring keeps it within the width.
    tileW_ = std::floor((W_ - (kColumns + 1) * gap_) / kColumns);
    // Tiles have the canvas's proportions, as the saved pictures do.
    const double aspect = GV::DrawAreaWidth > 0 && GV::DrawAreaHeight > 0 ? GV::DrawAreaHeight / GV::DrawAreaWidth : 1.25;
    tileH_ = std::round(tileW_ * aspect);
    // The frame takes border_ from both sides: a 293 wide tile with a border of 12 leaves 269. At
    // least 1 keeps the requested thumbnail size positive on a tiny stage.
    thumbW_ = std::max(1, int(tileW_ - 2 * border_));
    thumbH_ = std::max(1, int(tileH_ - 2 * border_));
    // Scales with the screen's density so that a shaky tap stays a tap: 240 dpi gives 16, while 90
    // dpi would give 6 and is raised to 8.
    dragThreshold_ = std::max(8.0, rt.device().dpi() / 15);

    // The opaque backdrop hides the screen beneath and takes every press that misses a picture: a drag anywhere scrolls.
    graphics().beginFill(kBackdrop, 1.0);
    graphics().drawRect(0, 0, W_ + 4, H_ + 4);
    graphicsChanged();

    content_ = std::make_shared<platform::Sprite>();
    content_->setName("GalleryItems");
    content_->setPosition(0, barH_);
    addChild(content_);

    // Over the pictures, which scroll beneath it.
    bar_ = std::make_shared<platform::Sprite>();
    bar_->setName("GalleryBar");
    bar_->graphics().beginFill(kBar, 1.0);
    bar_->graphics().drawRect(0, 0, W_ + 4, barH_);
    bar_->graphicsChanged();
    addChild(bar_);
    auto title = button("ClassButGallery", "GalleryTitle", 0.8 * barH_);
    title->setMouseEnabled(false);
    title->setPosition(gap_, std::round(0.1 * barH_));
    bar_->addChild(title);
    close_ = button("ClassGalleryClose", "GalleryClose", 0.8 * barH_);
    close_->setPosition(std::round(W_ - gap_ - close_->width()), std::round(0.1 * barH_));
    bar_->addChild(close_);
    connections_ += close_->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) {
        // While the gate is still undecided the close button does nothing, so the gallery cannot
        // vanish beneath its own question.
        if (!Closed() && !(Gate && !Gate->Done())) Close();
    });

    using namespace platform::events;
    connections_ += addEventListener(MOUSE_DOWN, [this](platform::Event& e) { pressed(e); });
    for (const char* end : {MOUSE_UP, RELEASE_OUTSIDE})
        connections_ += addEventListener(end, [this](platform::Event&) { released(); });
    // Runs on frames instead of on scrolling, so a finished job's free place is taken up without
    // another touch.
    frames_ = rt.loop().onFrame([this] { loadInSight(); });
    fill();
}

void ClassGalleryForm::fill() {
    // Must change before the items do: results still under way carry the old number and are
    // dropped, as their index may now mean another picture.
    ++generation_;
    // Dropped results don't lower the count, so it starts again at zero here.
    inFlight_ = 0;
    while (content_->numChildren() > 0) content_->removeChildAt(0);
    items_.clear();
    // The empty sign is a child of the form, not of content_, so the loop above does not reach it.
    if (empty_) empty_->removeFromParent();
    empty_.reset();
    auto& storage = platform::runtime().storage();
    for (const auto& picture : savedPictures(storage, folder_)) {
        Item item;
        item.picture = picture;
        item.openable = storage.exists(pictureModelFile(picture));
        items_.push_back(std::move(item));
    }
    if (items_.empty()) {
        empty_ = button("ClassGalleryEmpty", "GalleryEmpty", std::round(0.3 * H_));
        // Shrinks a sign that is too wide to 0.8 of the screen: 1200 wide on a 1000 wide screen is
        // scaled by 800 / 1200.
        if (empty_->width() > 0.8 * W_) empty_->setScale(empty_->scaleX() * 0.8 * W_ / empty_->width());
        empty_->setMouseEnabled(false);
        empty_->setPosition(std::round((W_ - empty_->width()) / 2), std::round(barH_ + (H_ - barH_ - empty_->height()) / 2));
        // Takes the bar's place in the child order, which puts the sign directly beneath the bar.
        addChildAt(empty_, getChildIndex(bar_));
    }
    const double deleteSize = std::round(0.22 * tileW_);
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        item.tile = std::make_shared<platform::Sprite>();
        item.tile->setName("GalleryItem" + std::to_string(i));
        // The tile receives the press itself, also where the thumbnail covers it.
        item.tile->setMouseChildren(false);
        // A white photo frame around a dark place that the thumbnail fills once made.
        auto& g = item.tile->graphics();
        g.beginFill(kFrame, 1.0);
        g.drawRect(0, 0, tileW_, tileH_);
        g.beginFill(kEmptyTile, 1.0);
        g.drawRect(border_, border_, thumbW_, thumbH_);
        item.tile->graphicsChanged();
        item.thumb = std::make_shared<platform::Bitmap>(nullptr, true);
        item.thumb->setPosition(border_, border_);
        item.tile->addChild(item.thumb);
        if (!item.openable) item.tile->setAlpha(kDimmedAlpha);
        content_->addChild(item.tile);
        // The listeners hold the index, not a reference to the item; it stays right until the next
        // fill().
        const int index = int(i);
        connections_ += item.tile->addEventListener(platform::events::MOUSE_DOWN, [this, index](platform::Event&) { pressedItem_ = index; });
        connections_ += item.tile->addEventListener(platform::events::MOUSE_UP, [this, index](platform::Event&) {
            // A tap needs the press and the release on the same tile with no drag between.
            // released() clears these fields, so it has to run after this listener.
            if (pressing_ && !dragged_ && pressedItem_ == index) openItem(size_t(index));
        });

        item.remove = button("ClassGalleryDelete", "GalleryDelete" + std::to_string(i), deleteSize);
        content_->addChild(item.remove);
        connections_ += item.remove->addEventListener(platform::events::MOUSE_DOWN, [this, index](platform::Event&) { pressedDelete_ = index; });
        connections_ += item.remove->addEventListener(platform::events::MOUSE_UP, [this, index](platform::Event&) {
            if (pressing_ && !dragged_ && pressedDelete_ == index) askDelete(size_t(index));
        });
    }
    // A part row counts as whole. Seven items make 3 rows; with tileH_ 250 and gap_ 20 the content
    // is 3 * 270 + 20 = 830 high, and a 600 high view can scroll by 230.
    const double rows = std::ceil(double(items_.size()) / kColumns);
    const double contentH = rows * (tileH_ + gap_) + gap_;
    maxScroll_ = std::max(0.0, contentH - (H_ - barH_));
    layoutItems();
    // Keeps the place after a delete, but clamps it again because the content may have become
    // shorter.
    setScroll(scroll_);
}

void ClassGalleryForm::layoutItems() {
    for (size_t i = 0; i < items_.size(); ++i) {
        // Item 4 lands in column 1 of row 1: the remainder gives the column and the whole division
        // the row.
        const double x = gap_ + double(i % kColumns) * (tileW_ + gap_);
        const double y = gap_ + std::floor(double(i / kColumns)) * (tileH_ + gap_);
        items_[i].tile->setPosition(x, y);
        // The delete button sits on the frame's top right corner, half over it.
        const auto& r = items_[i].remove;
        r->setPosition(std::round(x + tileW_ - 0.75 * r->width()), std::round(y - 0.25 * r->height()));
    }
}

void ClassGalleryForm::setScroll(double s) {
    scroll_ = std::clamp(s, 0.0, maxScroll_);
    // Only the drawn position is rounded; scroll_ keeps its fraction.
    content_->setY(std::round(barH_ - scroll_));
}

void ClassGalleryForm::loadInSight() {
    if (Closed()) return;
    // Those in sight first, then a screen ahead below and above, a few at a time.
    const double top = scroll_ - (H_ - barH_), bottom = scroll_ + 2 * (H_ - barH_);
    const double rowH = tileH_ + gap_;
    std::vector<size_t> order;
    for (size_t i = 0; i < items_.size(); ++i) {
        const double y = gap_ + std::floor(double(i / kColumns)) * rowH;
        // With a view 800 high and scroll_ at 1000, rows touching 200 to 2600 qualify.
        if (!items_[i].requested && y + tileH_ >= top && y <= bottom) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        auto away = [&](size_t i) {
            const double y = gap_ + std::floor(double(i / kColumns)) * rowH;
            // Distance from the view, zero for rows in sight. With scroll_ 1000, a view of 800 and
            // tiles 250 high, a row at 830 still reaches into view and gives 0, one at 1910 gives
            // 110. The stable sort keeps equal rows in item order.
            return y + tileH_ < scroll_ ? scroll_ - y : std::max(0.0, y - (scroll_ + H_ - barH_));
        };
        return away(a) < away(b);
    });
    auto& rt = platform::runtime();
    for (size_t i : order) {
        if (inFlight_ >= kLoadsInFlight) break;
        // Set before the job starts, or the next frame would queue the same picture again. It is
        // not cleared when a thumbnail fails, so that picture waits for the next fill().
        items_[i].requested = true;
        ++inFlight_;
        // A weak pointer, so a running job does not keep a closed gallery alive. The job works on
        // copied values and leaves the form's members to the function it returns.
        std::weak_ptr<platform::DisplayObject> self = shared_from_this();
        const uint64_t generation = generation_;
        platform::Storage* storage = &rt.storage();
        platform::runInBackground(rt.loop(), [self, generation, i, storage, cache = cacheDir_, picture = items_[i].picture,
                                              w = thumbW_, h = thumbH_]() -> std::function<void()> {
            auto thumb = thumbnail::load(*storage, cache, picture, w, h);
            return [self, generation, i, thumb = std::move(thumb)] {
                auto form = std::static_pointer_cast<ClassGalleryForm>(self.lock());
                // Leaves before the count below is lowered: fill() has already reset it, and a
                // late result would push it below zero. The index test also covers a form whose
                // items Destroy() has cleared.
                if (!form || form->Closed() || form->generation_ != generation || i >= form->items_.size()) return;
                --form->inFlight_;
                if (!thumb) return; // stays the empty frame
                auto& item = form->items_[i];
                item.thumb->setPicture(thumb);
                // Centred in the frame when its proportions differ.
                item.thumb->setPosition(std::round(form->border_ + (form->thumbW_ - thumb->width()) / 2.0),
                                        std::round(form->border_ + (form->thumbH_ - thumb->height()) / 2.0));
                ++form->shown_;
            };
        });
    }
}

void ClassGalleryForm::pressed(platform::Event& e) {
    auto* me = dynamic_cast<platform::MouseEvent*>(&e);
    if (!me || Closed() || (Gate && !Gate->Done())) {
        // The tile or delete button has already noted its index by now, so a refused press must
        // erase it.
        pressedItem_ = pressedDelete_ = -1;
        return;
    }
    pressing_ = true;
    dragged_ = false;
    pressY_ = me->stageY;
    scrollAtPress_ = scroll_;
    // Moves go to whatever lies under the finger; the stage hears them all.
    moves_ = platform::runtime().stage()->addEventListener(platform::events::MOUSE_MOVE, [this](platform::Event& m) {
        auto* mm = dynamic_cast<platform::MouseEvent*>(&m);
        if (!mm || !pressing_) return;
        const double dy = mm->stageY - pressY_;
        // The threshold matters only until the drag begins; after that small moves, also back
        // towards the start, scroll too.
        if (!dragged_ && std::abs(dy) < dragThreshold_) return;
        dragged_ = true;
        // Measured from the press, not from the last move, so clamping and rounding don't add up.
        // A finger going from 500 up to 460 has dy = -40 and raises the scroll by 40.
        setScroll(scrollAtPress_ - dy);
    });
}

void ClassGalleryForm::released() {
    pressing_ = dragged_ = false;
    pressedItem_ = pressedDelete_ = -1;
    moves_.disconnect();
}

void ClassGalleryForm::openItem(size_t i) {
    if (Closed() || i >= items_.size() || !items_[i].openable || !open_) return;
    auto model = platform::runtime().storage().readBytes(pictureModelFile(items_[i].picture), kModelCapBytes);
    // An unreadable model or a refusal by open_ leaves the gallery open for another choice.
    if (!model || !open_(*model)) return;
    Close();
}

void ClassGalleryForm::askDelete(size_t i) {
    if (Closed() || i >= items_.size() || (Gate && !Gate->Done())) return;
    // A copy, because fill() clears items_ while deleteItem() still has the path in use; an index
    // could also mean another picture by the time the gate is answered.
    const fs::path picture = items_[i].picture;
    Gate = ClassParentalGate::Ask(*this, [this, picture] { deleteItem(picture); });
}

void ClassGalleryForm::deleteItem(const fs::path& picture) {
    if (Closed()) return;
    auto& storage = platform::runtime().storage();
    // The picture first: whatever a cut-short delete leaves, no picture shows without what it was shown with.
    storage.remove(picture);
    storage.remove(pictureModelFile(picture));
    thumbnail::forget(storage, cacheDir_, picture);
    // Later pictures move up by one, so items, indices and listeners are made anew instead of
    // removing a single tile.
    fill();
}

void ClassGalleryForm::Back() {
    if (Gate && !Gate->Done()) return Gate->Back();
    Close();
}

void ClassGalleryForm::Destroy() {
    // The gate goes first, while the form it was asked on still has its parts.
    if (Gate) Gate->Destroy();
    Gate.reset();
    moves_.disconnect();
    // Stops loadInSight() before the items it reads are cleared.
    frames_.disconnect();
    items_.clear();
    content_.reset();
    bar_.reset();
    close_.reset();
    empty_.reset();
    ClassForm::Destroy();
}
