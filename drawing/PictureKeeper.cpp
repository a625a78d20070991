#include "drawing/PictureKeeper.h"

#include <algorithm>
#include <cstdio>

#include "core/GlobalVarContainer.h"
#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "platform/Runtime.h"

using GV = GlobalVarContainer;

PictureKeeper::PictureKeeper(GlowCanvas& canvas, ColoringPages& coloring) : canvas_(canvas), coloring_(coloring) {}

PictureKeeper::~PictureKeeper() = default;

bool PictureKeeper::RestorePage() {
    kept_.reset();
    auto& storage = platform::runtime().storage();
    const auto file = storage.inStorage(kFileName);
    if (GV::KeepPicture && storage.exists(file)) {
        std::string why = "it cannot be read";
        platform::ReadFailure failure{};
        if (auto bytes = storage.readBytes(file, KeptPicture::MaxFileSize(GV::DrawAreaWidth, GV::DrawAreaHeight), &failure))
            kept_ = KeptPicture::Decode(*bytes, &why);
        else if (failure == platform::ReadFailure::TooLarge)
            why = "larger than a kept picture can be";
        if (!kept_) std::fprintf(stderr, "glimmer: the kept picture is not restored: %s\n", why.c_str());
    }
    if (!kept_) return false;
    const KeptPicture& k = *kept_;
    coloring_.LoadPage(k.page, k.pageAntialias);
    // Fills belong to the page at the draw area's size; on a screen of another size the page comes back unfilled.
    if (k.fills && k.fills->width() == int(KeptPicture::PixelSide(GV::DrawAreaWidth)) &&
        k.fills->height() == int(KeptPicture::PixelSide(GV::DrawAreaHeight)))
        coloring_.ShowColored(k.fills);
    if (k.mode != KeptPicture::Mode::Unchosen) coloring_.SetColoringMode(k.mode == KeptPicture::Mode::Coloring);
    if (const char* brush = GlowCanvas::BrushOfLook(k.brush)) canvas_.BrushName = brush;
    coloring_.ColoringSelectedColor = k.color;
    return true;
}

void PictureKeeper::RestoreElements(bool start) {
    if (restored_) return;
    restored_ = true;
    if (!kept_) return;
    // On a screen of another size the elements keep their places in proportion to the draw area.
    const double sx = GV::DrawAreaWidth / kept_->drawAreaWidth, sy = GV::DrawAreaHeight / kept_->drawAreaHeight;
    const bool same = sx == 1 && sy == 1;
    for (const auto& e : kept_->elements)
        canvas_.PlaceKept(e.brush, same ? e.x : e.x * sx, same ? e.y : e.y * sy, e.frame);
    kept_.reset();
    // All start together: the elements that showed one frame of one brush share one phase again.
    if (start) canvas_.ResumeEffects();
}

void PictureKeeper::Changed() {
    if (!restored_ || !GV::KeepPicture) return;
    dirty_ = true;
    if (timer_.pending()) return;
    auto& loop = platform::runtime().loop();
    const int64_t wait = std::max<int64_t>(0, lastWrite_ + kWriteEveryMs - platform::runtime().clock().uptime());
    timer_ = loop.delay(wait, [this] { write(); });
}

void PictureKeeper::WriteNow() {
    if (!dirty_) return;
    timer_.cancel();
    write();
}

KeptPicture PictureKeeper::Capture() {
    KeptPicture p;
    p.drawAreaWidth = GV::DrawAreaWidth;
    p.drawAreaHeight = GV::DrawAreaHeight;
    if (coloring_.ColoringMode) p.mode = *coloring_.ColoringMode ? KeptPicture::Mode::Coloring : KeptPicture::Mode::Drawing;
    if (const int look = GlowCanvas::LookOfBrush(canvas_.BrushName)) p.brush = uint8_t(look);
    p.color = coloring_.ColoringSelectedColor;
    p.page = coloring_.Page;
    p.pageAntialias = coloring_.PageAntialias;
    const auto elements = canvas_.ElementsInDrawingOrder();
    p.elements.reserve(elements.size());
    for (const auto& e : elements) {
        const int look = GlowCanvas::LookOfBrush(e->Type);
        if (!look) continue;
        p.elements.push_back({uint8_t(look), e->x(), e->y(), uint8_t(std::clamp(e->CurrentFrame, 0, 31))});
    }
    if (coloring_.Filled) {
        // The coloring layer is drawn into one picture only when it changed since the last capture.
        if (fillsAt_ != coloring_.Changes || !fills_) {
            fills_ = coloring_.ColoredPicture();
            fillsAt_ = coloring_.Changes;
        }
        p.fills = fills_;
    }
    return p;
}

void PictureKeeper::write() {
    dirty_ = false;
    lastWrite_ = platform::runtime().clock().uptime();
    auto& storage = platform::runtime().storage();
    // A failed write leaves the last kept picture; the next change tries again.
    if (!storage.writeBytes(storage.inStorage(kFileName), Capture().Encode())) dirty_ = true;
}
