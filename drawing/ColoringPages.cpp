#include "drawing/ColoringPages.h"

#include "drawing/GlowCanvas.h"
#include "platform/Runtime.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "startup/CustomEvent.h"
#include "startup/GlobalVarContainer.h"

using GV = GlobalVarContainer;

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
    inner_->setMouseEnabled(!coloring);
    innerColoring_->setMouseEnabled(coloring);
}

void ColoringPages::ButColors_MouseDown(platform::Clip& palette, platform::MouseEvent& e) {
    const double w = palette.naturalWidth(), h = palette.naturalHeight();
    platform::Picture pic(static_cast<int>(w), static_cast<int>(h), 0xFFFFFFFF);
    platform::Renderer::drawInto(pic, palette, platform::Matrix{}, true, true);
    ColoringSelectedColor = pic.getPixel32(static_cast<int>(e.localX), static_cast<int>(e.localY)) | 0xFF000000;
    SetColoringMode(true);
}

void ColoringPages::ButColorsChange_MouseDown(platform::Clip& palette) {
    const int n = palette.totalFrames();
    if (n > 0) palette.gotoAndStop(palette.currentFrame() % n + 1);
}

void ColoringPages::ColoringFloodFill(double x, double y, uint32_t color) {
    if (!InnerColoringSource) return;
    auto copy = InnerColoringSource->clone();
    copy->floodFill(static_cast<int>(x), static_cast<int>(y), color);
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(copy));
}

void ColoringPages::backgroundFill() {
    for (int i = 0; i < 8; ++i) ColoringFloodFill(1, 1, 0xFF000000);
}

void ColoringPages::FlattenColoring() {
    if (innerColoring_->numChildren() <= 7) return;
    auto pic = platform::Picture::create(static_cast<int>(GV::DrawAreaWidth), static_cast<int>(GV::DrawAreaHeight));
    platform::Renderer::drawInto(*pic, *innerColoring_, platform::Matrix{}, true, true);
    innerColoring_->removeChildren();
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(pic));
}

void ColoringPages::EventLoadColoringPage(CustomEvent& e) {
    canvas_->ClearDrawing();
    innerColoring_->removeChildren();
    template_->removeChildren();
    const int page = static_cast<int>(e.ColoringPageNumber.value_or(1));
    book->setVisible(page > 1);
    book->gotoAndStop(page);
    book->setScale(1);
    if (book->naturalWidth() > 0) {
        book->setWidth(GV::DrawAreaWidth);
        book->setScaleY(book->scaleX());
        if (book->height() > GV::DrawAreaHeight) {
            book->setHeight(GV::DrawAreaHeight);
            book->setScaleX(book->scaleY());
        }
    }
    innerColoring_->graphics().clear();
    auto rect = std::make_shared<platform::Sprite>();
    rect->graphics().beginFill(0x000000, 0);
    rect->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
    innerColoring_->addChild(rect);
    innerColoring_->addChild(book);
    book->setPosition((GV::DrawAreaWidth - book->width()) / 2, (GV::DrawAreaHeight - book->height()) / 2);
    InnerColoringSource = platform::Picture::create(static_cast<int>(GV::DrawAreaWidth), static_cast<int>(GV::DrawAreaHeight), 0x00FFFFFF);
    auto* stage = platform::runtime().stage().get();
    const bool aa = stage ? stage->quality() != "low" : true;
    platform::Renderer::drawInto(*InnerColoringSource, *innerColoring_, platform::Matrix{}, true, aa);
    auto outline = std::make_shared<platform::Bitmap>(InnerColoringSource->clone());
    platform::GlowFilter glow;
    outline->setFilters({glow});
    template_->addChild(outline);
    backgroundFill();
    FlattenColoring();
}

void ColoringPages::ResetToUnfilledPage() {
    innerColoring_->removeChildren();
    if (InnerColoringSource) innerColoring_->addChild(std::make_shared<platform::Bitmap>(InnerColoringSource));
    backgroundFill();
}
