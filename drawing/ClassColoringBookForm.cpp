/*
 * Builds a page chooser once, on its first placement, and afterwards only changes which looks its
 * thumbnails show. FirstPageIndex holds the first look of each page and Index the current page;
 * the paging methods change Index and call ShowCurrent, which sets the thumbnails and the page
 * number from the two. A press on a thumbnail goes through ClickBook to ProcessBook, which sends
 * the look shown there and then closes the form. The lists of frames and thumbnails run in
 * parallel, with null entries for parts the artwork lacks.
 */
#include "drawing/ClassColoringBookForm.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
// Both the number of frames looked up in the artwork and the step from one page to the next, so
// the two stay equal.
constexpr int kThumbnails = 9;
// Room left around a thumbnail inside its frame, as a share of the frame.
constexpr double kThumbInset = 0.04;
} // namespace

ClassColoringBookForm::ClassColoringBookForm() : ClassColoringBookForm("ClassColoringBook") {}

// Building waits for the stage, as the layout needs its size and the constructor may run long
// before the form is placed.
ClassColoringBookForm::ClassColoringBookForm(std::string pageGraphic)
    : ClassForm(CustomEvent::CLOSE_COLORINGBOOK), pageGraphic_(std::move(pageGraphic)) {
    setName("ClassColoringBookForm");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { build(); });
}

void ClassColoringBookForm::build() {
    if (built_) return;
    // Set before any work, so a further ADDED_TO_STAGE, even one during the build, cannot add a
    // second set of children.
    built_ = true;
    // The shared size is used once it is set; while it is still 0, the stage is asked directly.
    const double W = GV::_stageWidth > 0 ? GV::_stageWidth : platform::runtime().stage()->stageWidth();
    const double H = GV::_stageHeight > 0 ? GV::_stageHeight : platform::runtime().stage()->stageHeight();

    // An opaque white backdrop over the whole screen: it takes every press the artwork does not.
    opacity = std::make_shared<platform::Sprite>();
    opacity->setName("opacity");
    opacity->graphics().beginFill(0xFFFFFF, 1);
    opacity->graphics().drawRect(0, 0, W + 4, H + 4);
    opacity->graphicsChanged();
    // Added before the artwork, so it lies beneath it and gets only the presses that miss.
    addChild(opacity);

    Gra = platform::Clip::create("ClassColoringBookGra");
    Gra->setName("Gra");
    const double gw = Gra->naturalWidth(), gh = Gra->naturalHeight();
    if (gw > 0 && gh > 0) {
        // Fits the artwork to 95% of the width, or of the height if it would be too tall. On 1080
        // x 1920, artwork of 1000 x 2000 first gets 1.026 and would be 2052 high, over the limit
        // of 1824; the scale becomes 0.912 and the position 84, 48.
        double s = 0.95 * W / gw;
        if (gh * s > 0.95 * H) s = 0.95 * H / gh;
        Gra->setScale(s);
        Gra->setPosition((W - gw * s) / 2, (H - gh * s) / 2);
    }
    addChild(Gra);

    // Connects a named part to a method; a part missing from the artwork is passed over. With its
    // children closed to the mouse, the part takes the press as a whole.
    auto press = [this](const std::string& name, auto handler) {
        if (auto part = Gra->child<platform::Sprite>(name)) {
            part->setMouseChildren(false);
            connections_ += part->addEventListener(platform::events::MOUSE_DOWN, [this, handler](platform::Event&) { (this->*handler)(); });
        }
    };
    press("CloseBook", &ClassColoringBookForm::CloseFormMouseDown);
    press("HandLeft", &ClassColoringBookForm::MovePageDown);
    press("HandRight", &ClassColoringBookForm::MovePageUp);

    // Each frame Book1 .. Book9 holds the page graphic as its thumbnail, fitted and centred in the frame.
    for (int i = 1; i <= kThumbnails; ++i) {
        auto part = Gra->child<platform::Sprite>("Book" + std::to_string(i));
        // Pushed even when null, so that entry i - 1 of both lists belongs to Book i.
        books_.push_back(part);
        if (!part) {
            thumbnails_.push_back(nullptr);
            continue;
        }
        auto thumb = platform::Clip::create(pageGraphic_);
        thumb->setName("book");
        const double bw = part->width(), bh = part->height();
        const double tw = thumb->naturalWidth(), th = thumb->naturalHeight();
        if (tw > 0 && th > 0 && bw > 0 && bh > 0) {
            // The smaller ratio keeps the whole page visible. A 400 x 400 page in a 200 x 100
            // frame gets 0.25 * 0.92 = 0.23, is 92 wide and high, and sits at 54, 4.
            const double s = std::min(bw / tw, bh / th) * (1 - 2 * kThumbInset);
            thumb->setScale(s);
            thumb->setPosition((bw - tw * s) / 2, (bh - th * s) / 2);
        }
        part->addChild(thumb);
        part->setMouseChildren(false);
        thumbnails_.push_back(thumb);
        connections_ += part->addEventListener(platform::events::MOUSE_DOWN, [this, i](platform::Event&) { ClickBook(i); });
    }
    num_ = Gra->child<platform::TextField>("Num");

    // The loop above has pushed nine entries, so index 0 exists, though it may be null; the count
    // is then 0 and there are no pages.
    total_ = thumbnails_[0] ? thumbnails_[0]->totalFrames() : 0;
    FirstPageIndex.clear();
    // With 20 looks the pages start at 1, 10 and 19, and the last page shows two thumbnails.
    for (int f = 1; f <= total_; f += kThumbnails) FirstPageIndex.push_back(f);
    Index = 0;
    ShowCurrent();
}

void ClassColoringBookForm::ShowCurrent() {
    const int m = static_cast<int>(FirstPageIndex.size());
    if (num_) num_->setText(std::to_string(Index + 1) + "/" + std::to_string(m));
    // Index is public, so it is clamped before use. Without pages f starts past the last look,
    // which hides every thumbnail frame.
    int f = m > 0 ? FirstPageIndex[std::clamp(Index, 0, m - 1)] : total_ + 1;
    // Before the build and after Destroy there are no thumbnails to show.
    for (size_t i = 0; i < books_.size() && i < thumbnails_.size(); ++i) {
        if (!books_[i] || !thumbnails_[i]) continue;
        // Hidden, a thumbnail also takes no input.
        if (f <= total_) {
            books_[i]->setVisible(true);
            thumbnails_[i]->gotoAndStop(f);
            ++f;
        } else {
            books_[i]->setVisible(false);
        }
    }
}

void ClassColoringBookForm::MovePageUp() {
    const int m = static_cast<int>(FirstPageIndex.size());
    if (m == 0) return;
    Index = (Index + 1) % m;
    ShowCurrent();
}

void ClassColoringBookForm::MovePageDown() {
    const int m = static_cast<int>(FirstPageIndex.size());
    if (m == 0) return;
    // Adding m keeps the left side from going negative, where % would give a negative index: with
    // three pages, 0 goes to 2.
    Index = (Index - 1 + m) % m;
    ShowCurrent();
}

void ClassColoringBookForm::ClickBook(int n) {
    const size_t k = static_cast<size_t>(n) - 1;
    // An n of 0 wraps k to a huge value, but n < 1 rejects it before k is used as an index. Hidden
    // frames are refused because their thumbnail still holds a look from an earlier page.
    if (Closed() || n < 1 || k >= thumbnails_.size() || k >= books_.size() || !thumbnails_[k] || !books_[k]->visible()) return;
    ProcessBook(thumbnails_[k]->currentFrame());
}

void ClassColoringBookForm::ProcessBook(int look) {
    if (Closed()) return;
    CustomEvent load(CustomEvent::LOAD_FILE);
    load.ColoringPageNumber = look;
    // Sent before closing, because closing makes the shell remove the form.
    SendOnStage(load);
    CloseForm();
}

void ClassColoringBookForm::CloseFormMouseDown() { CloseForm(); }

void ClassColoringBookForm::CloseForm() { Close(); }

// With the lists empty, a late ClickBook fails its range check and ShowCurrent has nothing to walk
// through.
void ClassColoringBookForm::Destroy() {
    books_.clear();
    thumbnails_.clear();
    num_.reset();
    Gra.reset();
    opacity.reset();
    ClassForm::Destroy();
}
