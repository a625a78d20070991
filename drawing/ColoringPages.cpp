#include "drawing/ColoringPages.h"

#include <algorithm>
#include <cmath>

#include "drawing/GlowCanvas.h"
#include "platform/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
int drawAreaW() { return std::max(1, static_cast<int>(GV::DrawAreaWidth)); }
int drawAreaH() { return std::max(1, static_cast<int>(GV::DrawAreaHeight)); }

// Cuts a coordinate to its whole pixel; anything that is not a number lands outside every picture.
int wholePixel(double v) {
    if (!std::isfinite(v) || v < -1e9 || v > 1e9) return -1;
    return static_cast<int>(std::floor(v));
}

// A copy of the unfilled page, filled from the seed: what one fill layer shows.
platform::PicturePtr filledCopy(const platform::Picture& source, double x, double y, uint32_t color) {
    auto copy = source.clone();
    copy->floodFill(wholePixel(x), wholePixel(y), color);
    return copy;
}

// Page art follows the stage's quality: at "low" it is drawn without anti-aliasing.
bool pageAntialias() {
    auto* stage = platform::runtime().stage().get();
    return stage ? stage->quality() != "low" : true;
}
} // namespace

void ColoringPages::Attach(platform::SpritePtr innerColoring, platform::SpritePtr innerColoringTemplate,
                           platform::SpritePtr inner, GlowCanvas& canvas, double partInch) {
    innerColoring_ = std::move(innerColoring);
    template_ = std::move(innerColoringTemplate);
    inner_ = std::move(inner);
    canvas_ = &canvas;
    PartInch = partInch;
    innerColoring_->setMouseChildren(false);
    inner_->setMouseChildren(false);
    book = platform::Clip::create("ClassColoringBook");
    book->setName("book");
}

void ColoringPages::SetColoringMode(bool coloring) {
    ColoringMode = coloring;
    inner_->setMouseEnabled(!coloring);
    innerColoring_->setMouseEnabled(coloring);
}

void ColoringPages::ButColors_MouseDown(platform::Clip& palette, platform::MouseEvent& e) {
    // The palette's own look at its unscaled size, over white: a transparent spot reads as white.
    const int w = std::max(1, static_cast<int>(std::ceil(palette.naturalWidth())));
    const int h = std::max(1, static_cast<int>(std::ceil(palette.naturalHeight())));
    platform::Picture pic(w, h, 0xFFFFFFFF);
    platform::Renderer::drawInto(pic, palette, platform::Matrix{}, true, true);
    const int px = std::clamp(wholePixel(e.localX), 0, w - 1), py = std::clamp(wholePixel(e.localY), 0, h - 1);
    ColoringSelectedColor = pic.getPixel32(px, py) | 0xFF000000;
    SetColoringMode(true);
}

void ColoringPages::ButColorsChange_MouseDown(platform::Clip& palette) {
    const int n = palette.totalFrames();
    if (n > 0) palette.gotoAndStop(palette.currentFrame() % n + 1);
}

void ColoringPages::ColoringFloodFill(double x, double y, uint32_t color) {
    if (!InnerColoringSource || !innerColoring_) return;
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(filledCopy(*InnerColoringSource, x, y, color)));
    Filled = true;
    ++Changes;
}

void ColoringPages::backgroundFill() {
    // Eight identical layers: the fill is made once and every layer shows that one picture.
    if (!InnerColoringSource || !innerColoring_) return;
    const auto filled = filledCopy(*InnerColoringSource, 1, 1, 0xFF000000);
    for (int i = 0; i < 8; ++i) innerColoring_->addChild(std::make_shared<platform::Bitmap>(filled));
}

platform::PicturePtr ColoringPages::ColoredPicture() const {
    if (!innerColoring_) return nullptr;
    // One layer of the draw area's size, untransformed, is already the picture.
    if (innerColoring_->numChildren() == 1)
        if (auto only = std::dynamic_pointer_cast<platform::Bitmap>(innerColoring_->children().front()))
            if (only->picture() && only->picture()->width() == drawAreaW() && only->picture()->height() == drawAreaH() &&
                only->x() == 0 && only->y() == 0 && only->scaleX() == 1 && only->scaleY() == 1 && only->alpha() == 1)
                return only->picture();
    auto pic = platform::Picture::create(drawAreaW(), drawAreaH());
    // The page graphic is still in the layer right after a load: drawn as crisp as the unfilled page was.
    platform::Renderer::drawInto(*pic, *innerColoring_, platform::Matrix{}, true, PageAntialias);
    return pic;
}

void ColoringPages::ShowColored(platform::PicturePtr colored) {
    if (!innerColoring_ || !colored) return;
    innerColoring_->removeChildren();
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(std::move(colored)));
    Filled = true;
    ++Changes;
}

void ColoringPages::FlattenColoring() {
    if (!innerColoring_ || innerColoring_->numChildren() <= 7) return;
    auto pic = ColoredPicture();
    innerColoring_->removeChildren();
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(pic));
}

void ColoringPages::EventLoadColoringPage(CustomEvent& e) {
    // A missing or unusable number shows the blank page; the graphic clamps to the looks it has.
    const double wanted = e.ColoringPageNumber.value_or(1);
    LoadPage(std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, -1e6, 1e6)) : 1);
}

void ColoringPages::LoadPage(int page, std::optional<bool> antialias) {
    if (!innerColoring_) return;
    canvas_->ClearDrawing();
    innerColoring_->removeChildren();
    template_->removeChildren();
    Page = page;
    PageAntialias = antialias.value_or(pageAntialias());
    Filled = false;
    ++Changes;

    book->setVisible(page > 1);
    book->gotoAndStop(page);

    // Fitted into the draw area with its proportions kept: full width, or full height when that is too tall.
    book->setScale(1);
    const double nw = book->naturalWidth(), nh = book->naturalHeight();
    if (nw > 0 && nh > 0) {
        double s = GV::DrawAreaWidth / nw;
        if (nh * s > GV::DrawAreaHeight) s = GV::DrawAreaHeight / nh;
        book->setScale(s);
    }

    innerColoring_->graphics().clear();
    auto rect = std::make_shared<platform::Sprite>();
    rect->graphics().beginFill(0x000000, 0);
    rect->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
    innerColoring_->addChild(rect);
    innerColoring_->addChild(book);
    book->setPosition((GV::DrawAreaWidth - nw * book->scaleX()) / 2, (GV::DrawAreaHeight - nh * book->scaleY()) / 2);

    // At low quality the art is drawn without anti-aliasing, so every region is one exact value up to its lines
    // and a fill leaves no half-covered fringe.
    InnerColoringSource = platform::Picture::create(drawAreaW(), drawAreaH(), 0x00FFFFFF);
    platform::Renderer::drawInto(*InnerColoringSource, *innerColoring_, platform::Matrix{}, true, PageAntialias);

    // The unfilled page never changes once made (every fill works on a copy), so the outline shows it as it is.
    auto outline = std::make_shared<platform::Bitmap>(InnerColoringSource);
    platform::GlowFilter glow;
    glow.color = 0x000000;
    glow.alpha = 1;
    glow.blurX = 3;
    glow.blurY = 3;
    glow.strength = 2;
    glow.quality = 1;
    glow.inner = false;
    glow.knockout = false;
    outline->setFilters({glow});
    template_->addChild(outline);

    backgroundFill();
    FlattenColoring();
}

void ColoringPages::ResetToUnfilledPage() {
    if (!innerColoring_) return;
    innerColoring_->removeChildren();
    if (InnerColoringSource) innerColoring_->addChild(std::make_shared<platform::Bitmap>(InnerColoringSource));
    backgroundFill();
    Filled = false;
    ++Changes;
}

bool ColoringPages::Press(StrokeAnchor& anchor, double x, double y) {
    if (!innerColoring_ || !InsideDrawArea(x, y)) return false;
    ColoringFloodFill(x, y, ColoringSelectedColor);
    anchor.Set(x, y);
    return true;
}

void ColoringPages::Move(StrokeAnchor& anchor, double x, double y) {
    if (countFrames == 0) {
        if (GlowCanvas::DistanceTwoPoints(anchor.PreviousX, x, anchor.PreviousY, y) > PartInch && InsideDrawArea(x, y)) {
            ColoringFloodFill(x, y, ColoringSelectedColor);
            // The unfilled page itself: it never changes, so the layer can show it without a copy.
            if (InnerColoringSource) innerColoring_->addChild(std::make_shared<platform::Bitmap>(InnerColoringSource));
            anchor.Set(x, y);
            // Bounded memory: merge as soon as the stack is as tall as a release would merge.
            if (innerColoring_->numChildren() >= kMergeAt) FlattenColoring();
        }
    }
    countFrames += 1;
    if (countFrames >= 3) countFrames = 0;
}

void ColoringPages::Release(StrokeAnchor&) { FlattenColoring(); }
