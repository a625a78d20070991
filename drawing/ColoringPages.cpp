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
// Pixels an area needs to count as filled when fills are found from a layer's pixels.
constexpr int64_t kSmallestArea = 32;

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

void ColoringPages::ColoringFloodFill(double x, double y, uint32_t color, bool drag) {
    if (!InnerColoringSource || !innerColoring_) return;
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(filledCopy(*InnerColoringSource, x, y, color)));
    // The unfilled page itself over a drag's fill: it never changes, so the layer can show it without a copy.
    if (drag) innerColoring_->addChild(std::make_shared<platform::Bitmap>(InnerColoringSource));
    fills_.push_back({x, y, color, drag});
    Filled = true;
    fillChanged();
}

void ColoringPages::fillChanged() {
    ++Changes;
    fillState_.reset();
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

std::shared_ptr<const ColoringPages::FillState> ColoringPages::Fills() const {
    if (!fillState_) {
        auto state = std::make_shared<FillState>();
        state->fills = fills_;
        state->base = base_;
        fillState_ = std::move(state);
    }
    return fillState_;
}

platform::PicturePtr ColoringPages::Replayed(const FillState& state) const {
    const auto& start = state.base ? state.base : loaded_;
    if (!start || !InnerColoringSource) return nullptr;
    if (state.fills.empty()) return start;
    // Each fill lies over what is there as its layer did: a filled copy of the unfilled page, and after a drag's
    // fill the unfilled page itself.
    auto pic = start->clone();
    for (const auto& f : state.fills) {
        platform::Bitmap layer(filledCopy(*InnerColoringSource, f.x, f.y, f.color));
        platform::Renderer::drawInto(*pic, layer, platform::Matrix{}, true, PageAntialias);
        if (f.drag) {
            platform::Bitmap page(InnerColoringSource);
            platform::Renderer::drawInto(*pic, page, platform::Matrix{}, true, PageAntialias);
        }
    }
    return pic;
}

void ColoringPages::ShowFills(const std::shared_ptr<const FillState>& shown) {
    if (!innerColoring_ || !shown) return;
    const FillState& state = *shown;
    if (!state.pixels) state.pixels = Replayed(state);
    innerColoring_->removeChildren();
    if (state.pixels) innerColoring_->addChild(std::make_shared<platform::Bitmap>(state.pixels));
    fills_ = state.fills;
    base_ = state.base;
    Filled = state.base || !state.fills.empty();
    fillChanged();
    fillState_ = shown;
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

void ColoringPages::fitBook(platform::Clip& book, double w, double h) {
    // Fitted into the draw area with its proportions kept: full width, or full height when that is too tall.
    book.setScale(1);
    const double nw = book.naturalWidth(), nh = book.naturalHeight();
    if (nw > 0 && nh > 0) {
        double s = w / nw;
        if (nh * s > h) s = h / nh;
        book.setScale(s);
    }
    book.setPosition((w - nw * book.scaleX()) / 2, (h - nh * book.scaleY()) / 2);
}

ColoringPages::Fit ColoringPages::PageFit(int page, double w, double h) {
    auto book = platform::Clip::create("ClassColoringBook");
    book->gotoAndStop(page);
    fitBook(*book, w, h);
    return {book->scaleX(), book->x(), book->y()};
}

ColoringPages::PageArt ColoringPages::drawPage(platform::Clip& book, bool antialias, double w, double h) {
    const int pw = std::max(1, static_cast<int>(w)), ph = std::max(1, static_cast<int>(h));
    auto holder = std::make_shared<platform::Sprite>();
    auto& layer = *holder;
    auto rect = std::make_shared<platform::Sprite>();
    rect->graphics().beginFill(0x000000, 0);
    rect->graphics().drawRect(0, 0, w, h);
    layer.addChild(rect);
    layer.addChild(book.shared_from_this());
    // At low quality the art is drawn without anti-aliasing, so every region is one exact value up to its lines
    // and a fill leaves no half-covered fringe.
    PageArt art;
    art.source = platform::Picture::create(pw, ph, 0x00FFFFFF);
    platform::Renderer::drawInto(*art.source, layer, platform::Matrix{}, true, antialias);
    // The page as it shows when loaded: the outside of its art filled black, in eight layers that deepen its
    // half-covered edges.
    const auto filled = filledCopy(*art.source, 1, 1, 0xFF000000);
    for (int i = 0; i < 8; ++i) layer.addChild(std::make_shared<platform::Bitmap>(filled));
    art.loaded = platform::Picture::create(pw, ph);
    platform::Renderer::drawInto(*art.loaded, layer, platform::Matrix{}, true, antialias);
    layer.removeChildren();
    return art;
}

ColoringPages::PageArt ColoringPages::DrawPage(int page, bool antialias, double w, double h) {
    auto book = platform::Clip::create("ClassColoringBook");
    book->setVisible(page > 1);
    book->gotoAndStop(page);
    fitBook(*book, w, h);
    return drawPage(*book, antialias, w, h);
}

void ColoringPages::LoadPage(int page, std::optional<bool> antialias) {
    if (!innerColoring_) return;
    canvas_->ClearDrawing();
    innerColoring_->removeChildren();
    template_->removeChildren();
    Page = page;
    PageAntialias = antialias.value_or(pageAntialias());
    Filled = false;
    fills_.clear();
    base_.reset();
    fillChanged();

    book->setVisible(page > 1);
    book->gotoAndStop(page);
    fitBook(*book, GV::DrawAreaWidth, GV::DrawAreaHeight);
    innerColoring_->graphics().clear();
    auto art = drawPage(*book, PageAntialias, GV::DrawAreaWidth, GV::DrawAreaHeight);
    InnerColoringSource = art.source;
    loaded_ = art.loaded;
    innerColoring_->addChild(std::make_shared<platform::Bitmap>(loaded_));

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
}

std::vector<PictureModel::Fill> ColoringPages::FillsOf(const platform::Picture& layer, const PageArt& art) {
    std::vector<PictureModel::Fill> out;
    if (!art.source || !art.loaded || layer.width() != art.source->width() || layer.height() != art.source->height())
        return out;
    layer.flush();
    art.loaded->flush();
    // Areas already found are marked in a copy of the unfilled page; a fill's area is one value of that page, so one
    // flood fill there finds all of it.
    auto marks = art.source->clone();
    const int w = layer.width(), h = layer.height();
    const int words = layer.stride() / 4, loadedWords = art.loaded->stride() / 4, sourceWords = art.source->stride() / 4;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = layer.data() + size_t(y) * size_t(words);
        const uint32_t* loadedRow = art.loaded->data() + size_t(y) * size_t(loadedWords);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = row[x];
            // Fill colours are opaque; a half-covered edge that differs is the layers' depth, not a fill.
            if (v >> 24 != 0xFF || v == loadedRow[x]) continue;
            const uint32_t* marksRow = marks->data() + size_t(y) * size_t(marks->stride() / 4);
            if (marksRow[x] != art.source->data()[size_t(y) * size_t(sourceWords) + size_t(x)]) continue;
            // The mark differs from the page's value there: an opaque colour that no unfilled page holds inside an area.
            const uint32_t mark = art.source->data()[size_t(y) * size_t(sourceWords) + size_t(x)] == 0xFF010203u ? 0xFF030201u : 0xFF010203u;
            // A few pixels are the edge of a line that the layers made opaque, not an area the child touched.
            if (marks->floodFill(x, y, mark) < kSmallestArea) continue;
            // The touch goes well inside the area, so that it lands in it on a page of another size too: the middle
            // of the run of its colour down from the middle of its run along this row.
            const uint32_t page = art.source->data()[size_t(y) * size_t(sourceWords) + size_t(x)];
            const auto same = [&](int px, int py) {
                return layer.data()[size_t(py) * size_t(words) + size_t(px)] == v &&
                       art.source->data()[size_t(py) * size_t(sourceWords) + size_t(px)] == page;
            };
            int x1 = x;
            while (x1 + 1 < w && same(x1 + 1, y)) ++x1;
            const int mx = (x + x1) / 2;
            int y1 = y;
            while (y1 + 1 < h && same(mx, y1 + 1)) ++y1;
            out.push_back({mx + 0.5, (y + y1) / 2 + 0.5, v, false});
        }
    }
    return out;
}

void ColoringPages::ResetToUnfilledPage() {
    if (!innerColoring_) return;
    innerColoring_->removeChildren();
    if (InnerColoringSource) innerColoring_->addChild(std::make_shared<platform::Bitmap>(InnerColoringSource));
    backgroundFill();
    Filled = false;
    fills_.clear();
    base_.reset();
    fillChanged();
}

bool ColoringPages::Press(StrokeAnchor& anchor, double x, double y) {
    if (!innerColoring_ || !InsideDrawArea(x, y)) return false;
    ColoringFloodFill(x, y, ColoringSelectedColor);
    anchor.Set(x, y);
    return true;
}

void ColoringPages::Move(StrokeAnchor& anchor, double x, double y) {
    // Each finger counts its own moves: two fingers dragging at once do not thin out each other's fills.
    double& countFrames = anchor.countFrames;
    if (countFrames == 0) {
        if (GlowCanvas::DistanceTwoPoints(anchor.PreviousX, x, anchor.PreviousY, y) > PartInch && InsideDrawArea(x, y)) {
            ColoringFloodFill(x, y, ColoringSelectedColor, true);
            anchor.Set(x, y);
            // Bounded memory: merge as soon as the stack is as tall as a release would merge.
            if (innerColoring_->numChildren() >= kMergeAt) FlattenColoring();
        }
    }
    countFrames += 1;
    if (countFrames >= 3) countFrames = 0;
}

void ColoringPages::Release(StrokeAnchor&) {
    FlattenColoring();
    // The layer as this touch left it, for going back to it without filling again.
    if (Filled) Fills()->pixels = ColoredPicture();
}
