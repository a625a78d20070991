/*
 * Turns the live canvas and coloring layer into a model and back, and keeps the undo history as a
 * row of snapshots with a cursor. A snapshot holds shared pointers, so two of them are equal only
 * when they point at the same parts, which makes both comparing and storing a step cheap. Opening
 * a picture decodes it, fits it to the draw area, applies the page before the elements and then
 * commits. Undo and redo move the cursor first and then push that snapshot into the two tools.
 */
#include "drawing/PictureEditor.h"

#include <set>

#include "core/GlobalVarContainer.h"
#include "drawing/KeptPicture.h"

using GV = GlobalVarContainer;

PictureEditor::PictureEditor(GlowCanvas& canvas, ColoringPages& coloring) : canvas_(canvas), coloring_(coloring) {
    // A placeholder, so that states_[at_] is valid from the start; ResetHistory puts the current
    // picture in its place.
    states_.push_back({});
}

PictureEditor::State PictureEditor::now() const {
    return {canvas_.Elements(), canvas_.HeldBackElements(), coloring_.Fills(), coloring_.Page, coloring_.PageAntialias};
}

PictureModel PictureEditor::Capture() const {
    PictureModel p;
    p.drawAreaWidth = GV::DrawAreaWidth;
    p.drawAreaHeight = GV::DrawAreaHeight;
    if (coloring_.ColoringMode) p.mode = *coloring_.ColoringMode ? PictureModel::Mode::Coloring : PictureModel::Mode::Drawing;
    if (const int look = GlowCanvas::LookOfBrush(canvas_.BrushName)) p.brush = uint8_t(look);
    p.color = coloring_.ColoringSelectedColor;
    p.page = coloring_.Page;
    p.pageAntialias = coloring_.PageAntialias;
    p.elements = canvas_.ElementsShowing();
    const auto fills = coloring_.Fills();
    p.fills = fills->fills;
    p.base = fills->base;
    // The layer drawn here is stored in the shared fill state, so later captures and the steps
    // sharing that state reuse it.
    if (coloring_.Filled) {
        // Drawn into one picture only when it changed since it was last drawn.
        if (!fills->pixels) fills->pixels = coloring_.ColoredPicture();
        p.pixels = fills->pixels;
    }
    return p;
}

std::vector<uint8_t> PictureEditor::Encode() const { return KeptPicture::Encode(Capture()); }

PictureModel PictureEditor::Resized(const PictureModel& model, double w, double h) {
    if (model.drawAreaWidth == w && model.drawAreaHeight == h) return model;
    PictureModel p = model;
    p.drawAreaWidth = w;
    p.drawAreaHeight = h;
    // Each axis has its own factor: from 1000 x 1000 to 500 x 2000, an element at (100, 100) goes
    // to (50, 200).
    const double sx = w / model.drawAreaWidth, sy = h / model.drawAreaHeight;
    for (auto& e : p.elements) {
        e.x *= sx;
        e.y *= sy;
    }
    p.fills.clear();
    if (model.base) {
        // The page is drawn at the old size, because the base's pixels have that size and are
        // compared with it.
        const auto art = ColoringPages::DrawPage(model.page, model.pageAntialias, model.drawAreaWidth, model.drawAreaHeight);
        p.fills = ColoringPages::FillsOf(*model.base, art);
    }
    // The base lies under the listed fills, so the touches found in it go first.
    p.fills.insert(p.fills.end(), model.fills.begin(), model.fills.end());
    // A touch keeps its place on the page, which is fitted into each draw area with its proportions kept.
    const auto from = ColoringPages::PageFit(model.page, model.drawAreaWidth, model.drawAreaHeight);
    const auto to = ColoringPages::PageFit(model.page, w, h);
    for (auto& f : p.fills) {
        // With from.x 0, from.scale 1, to.x 100 and to.scale 0.5, a touch at x 300 goes to 100 +
        // 300 * 0.5 = 250.
        f.x = to.x + (f.x - from.x) / from.scale * to.scale;
        f.y = to.y + (f.y - from.y) / from.scale * to.scale;
    }
    // Both pictures have the old size, and the touches now stand for them.
    p.base.reset();
    p.pixels.reset();
    return p;
}

void PictureEditor::ApplyPage(const PictureModel& model) {
    coloring_.LoadPage(model.page, model.pageAntialias);
    if (model.Filled()) {
        ColoringPages::FillState state;
        state.fills = model.fills;
        state.base = model.base;
        // Pixels of another size are left out; the fills still describe the layer.
        if (model.pixels && model.pixels->width() == int(PictureModel::PixelSide(GV::DrawAreaWidth)) &&
            model.pixels->height() == int(PictureModel::PixelSide(GV::DrawAreaHeight)))
            state.pixels = model.pixels;
        coloring_.ShowFills(std::make_shared<const ColoringPages::FillState>(std::move(state)));
    }
    if (model.mode != PictureModel::Mode::Unchosen) coloring_.SetColoringMode(model.mode == PictureModel::Mode::Coloring);
    if (const char* brush = GlowCanvas::BrushOfLook(model.brush)) canvas_.BrushName = brush;
    coloring_.ColoringSelectedColor = model.color;
}

void PictureEditor::ApplyElements(const PictureModel& model, bool resized) {
    for (const auto& e : model.elements) canvas_.PlaceKept(e, resized);
}

bool PictureEditor::Open(std::span<const uint8_t> bytes) {
    auto model = KeptPicture::Decode(bytes);
    // Nothing has been touched yet, so a failed read leaves canvas and history as they were.
    if (!model) return false;
    const auto picture = Resized(*model, GV::DrawAreaWidth, GV::DrawAreaHeight);
    // The brush, colour and mode stay the child's, as with any step.
    const std::string brush = canvas_.BrushName;
    const uint32_t color = coloring_.ColoringSelectedColor;
    const auto mode = coloring_.ColoringMode;
    ApplyPage(picture);
    ApplyElements(picture, picture.drawAreaWidth != model->drawAreaWidth || picture.drawAreaHeight != model->drawAreaHeight);
    canvas_.BrushName = brush;
    coloring_.ColoringSelectedColor = color;
    if (mode) coloring_.SetColoringMode(*mode);
    if (canvas_.Running()) canvas_.ResumeEffects();
    Commit();
    if (Changed) Changed();
    return true;
}

void PictureEditor::Commit() {
    const State s = now();
    // Without a change no step is added, and the steps ahead stay available for redo.
    if (s == states_[at_]) return;
    // A new step after an undo replaces the undone ones: with five states and at_ 2, states 3 and
    // 4 go and the new one becomes state 3.
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_ + 1), states_.end());
    states_.push_back(s);
    at_ = states_.size() - 1;
    // One state more than kSteps, since the oldest is only a place to undo to: 101 states give 100
    // undos.
    if (states_.size() > kSteps + 1) {
        states_.erase(states_.begin());
        --at_;
    }
    dropFarPixels();
    if (HistoryChanged) HistoryChanged();
}

void PictureEditor::ResetHistory() {
    states_.assign(1, now());
    at_ = 0;
    if (HistoryChanged) HistoryChanged();
}

void PictureEditor::show(const State& s) {
    // The page goes first, so that the fills are compared with what the coloring holds after
    // loading. A step that changed only elements shares its fills and skips redrawing them.
    if (s.page != coloring_.Page || s.pageAntialias != coloring_.PageAntialias) coloring_.LoadPage(s.page, s.pageAntialias);
    if (coloring_.Fills() != s.fills) coloring_.ShowFills(s.fills);
    canvas_.Show(s.elements);
    canvas_.SetHeldBack(s.heldBack);
    dropFarPixels();
    if (HistoryChanged) HistoryChanged();
    if (Changed) Changed();
}

bool PictureEditor::Undo() {
    if (!CanUndo()) return false;
    // The cursor moves before show, which keeps pixels around the new at_.
    show(states_[--at_]);
    return true;
}

bool PictureEditor::Redo() {
    if (!CanRedo()) return false;
    show(states_[++at_]);
    return true;
}

void PictureEditor::dropFarPixels() {
    // A coloring layer is a picture of the whole draw area: only the steps next to this one keep theirs, the others
    // make it again from their fills when they are shown.
    const auto near = [&](const std::shared_ptr<const ColoringPages::FillState>& f) {
        // The lower end is held at 0, because at_ is unsigned and would wrap.
        for (size_t i = at_ > 0 ? at_ - 1 : 0; i <= at_ + 1 && i < states_.size(); ++i)
            if (states_[i].fills == f) return true;
        return false;
    };
    // A state without touches keeps its pixels. The test is by pointer, so a fill state shared
    // with a near step is kept as well.
    for (const auto& s : states_)
        if (s.fills && s.fills->pixels && !near(s.fills) && !s.fills->fills.empty()) s.fills->pixels.reset();
}

size_t PictureEditor::HistoryBytes() const {
    std::set<const void*> seen;
    size_t bytes = states_.size() * sizeof(State);
    for (const auto& s : states_) {
        if (s.elements && seen.insert(s.elements.get()).second) bytes += s.elements->capacity() * sizeof(GlowCanvas::Item);
        if (!s.fills || !seen.insert(s.fills.get()).second) continue;
        bytes += s.fills->fills.capacity() * sizeof(PictureModel::Fill);
        // Pictures go through the same set, as one may serve several fill states.
        for (const auto* pic : {s.fills->pixels.get(), s.fills->base.get()})
            if (pic && seen.insert(pic).second) bytes += size_t(pic->stride()) * size_t(pic->height());
    }
    return bytes;
}
