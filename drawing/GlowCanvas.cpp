/*
 * Turns strokes into glowing elements on the drawing layer and files each one under a cell of a
 * grid laid over the draw area, which limits how many pile up in a spot. PrepareBrushes and
 * PrepareLocationMatrix come first, as they derive the brush tables and the grid from the stage
 * and draw-area sizes; Attach supplies the layer. Press and Move then lead through placeElement to
 * AddToMatrix, or to CleanMatrix for the eraser. Layer and cell both hold an element, so removing
 * one has to deal with both. Until the grid is ready CellKey gives no key, and an element would
 * reach the layer without being counted in a cell.
 */
#include "drawing/GlowCanvas.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "drawing/ClassElement.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
// Sizes follow the stage width: at 1080 "yellow" is floor(1080 / 10) = 108 wide and is placed
// every floor(108 / 1.5) = 72 pixels.
struct BrushRow {
    const char* name;
    double sizeDivider;     // BrushSize = floor(W / this)
    double distanceDivider; // BrushDistance = floor(size / this)
    double depth;           // 0: none (the eraser)
};
// Icon look i (from 1) is row i-1.
const BrushRow kBrushes[16] = {
    {"blue", 11, 2, 5},       {"green", 11, 2, 5},  {"red", 11, 3, 5},       {"heart", 7, 1, 4},
    {"flower", 7, 1, 4},      {"yellow", 10, 1.5, 4}, {"brown", 10, 2, 10},  {"skin", 10, 3, 5},
    {"purple", 11, 2, 8},     {"black", 11, 3, 0},  {"blacklight", 11, 3, 15}, {"white", 11, 3, 4},
    {"pink", 11, 3, 7},       {"greenlight", 11, 2, 18}, {"orange", 10, 3, 7}, {"bluelight", 11, 3, 7},
};
constexpr const char* kEraser = "black";

// Reads without operator[], which would add an entry for an unknown brush.
double lookup(const std::map<std::string, double>& m, const std::string& k, double fallback) {
    const auto it = m.find(k);
    return it == m.end() ? fallback : it->second;
}
} // namespace

GlowCanvas::~GlowCanvas() = default;

void GlowCanvas::Attach(platform::SpritePtr inner, Hooks hooks) {
    // A new drawing layer replaces the old one: the elements of the old layer go with it.
    if (inner_ && inner_ != inner) {
        // The lists are cleared only after the walk, because it iterates over them. Attaching the
        // same layer again skips this and keeps the drawing.
        forEachElement([this](const std::shared_ptr<ClassElement>& e) { takeOut(e); });
        for (auto& [key, list] : LocationMatrix) list.clear();
    }
    inner_ = std::move(inner);
    hooks_ = std::move(hooks);
}

void GlowCanvas::PrepareBrushes() {
    const double W = GV::_stageWidth;
    for (const auto& b : kBrushes) {
        const double size = std::floor(W / b.sizeDivider);
        GV::BrushSize[b.name] = size;
        GV::BrushDistance[b.name] = std::floor(size / b.distanceDivider);
        GV::BrushSpriteSize[b.name] = 128;
        // The eraser's depth of 0 leaves it without an entry, which AddToMatrix reads as no limit.
        if (b.depth > 0) GV::DrawMaxDepth[b.name] = b.depth;
        // After the loop the last row, "bluelight", is the current brush.
        BrushName = b.name;
    }
}

void GlowCanvas::PrepareLocationMatrix() {
    ScreenDividerX = ScreenDivider;
    // For 1080 x 1320 this is ceil(24.44) + 1 = 26 rows. A draw area without width gets one row,
    // which avoids dividing by zero.
    ScreenDividerY = GV::DrawAreaWidth > 0 ? std::ceil(20 * GV::DrawAreaHeight / GV::DrawAreaWidth) + 1 : 1;
    ScreenDividerXQuant = GV::DrawAreaWidth / 20;
    ScreenDividerYQuant = GV::DrawAreaHeight / ScreenDividerY;
    LocationMatrix.clear();
    // These pointers lead into LocationMatrix, so the two are always emptied and rebuilt together.
    cellOrder_.clear();
    for (int c = 0; c < ScreenDividerX; ++c)
        for (int r = 0; r < ScreenDividerY; ++r)
            cellOrder_.push_back(&LocationMatrix[std::to_string(c) + "_" + std::to_string(r)]);
    MatrixReady = true;
}

std::optional<std::string> GlowCanvas::CellKey(double x, double y) const {
    // The quotients below need cell sizes above zero. With cells of 54 by 50.77, the point (163,
    // 610) gives "3_12".
    if (!MatrixReady || !InsideDrawArea(x, y) || ScreenDividerXQuant <= 0 || ScreenDividerYQuant <= 0) return std::nullopt;
    // Rounding at the far edges must not name a column or row past the last one.
    const int c = std::min(static_cast<int>(std::floor(x / ScreenDividerXQuant)), static_cast<int>(ScreenDividerX) - 1);
    const int r = std::min(static_cast<int>(std::floor(y / ScreenDividerYQuant)), static_cast<int>(ScreenDividerY) - 1);
    return std::to_string(c) + "_" + std::to_string(r);
}

// `fn` must not add to or remove from a cell, as that would invalidate the running iteration.
template <class Fn>
void GlowCanvas::forEachElement(Fn fn) {
    if (!MatrixReady) return;
    // Every press walks the whole matrix, so the cells are visited through their kept order, not by key.
    for (auto* list : cellOrder_)
        for (const auto& e : *list) fn(e);
}

void GlowCanvas::takeOut(const std::shared_ptr<ClassElement>& e) {
    e->removeFromParent();
    e->Destroy();
}

void GlowCanvas::AddToMatrix(double x, double y, const std::shared_ptr<ClassElement>& element) {
    const auto key = CellKey(x, y);
    if (!key || !element) return;
    auto& list = LocationMatrix[*key];
    list.push_back(element);
    // The limit is the current brush's, whatever the brushes already in the cell.
    const double depth = lookup(GV::DrawMaxDepth, BrushName, -1);
    if (depth < 0) return;
    // The front of the list holds the oldest elements, and those go. Eighteen "greenlight" and one
    // new "blue" with depth 5 make 19 - 5 = 14 to remove. They stay in the list until the erase,
    // which keeps them alive during takeOut.
    const auto excess = list.size() > depth ? list.size() - static_cast<size_t>(depth) : 0;
    for (size_t i = 0; i < excess; ++i) takeOut(list[i]);
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(excess));
}

void GlowCanvas::CleanMatrix(double x, double y) {
    const auto key = CellKey(x, y);
    if (!key) return;
    auto it = LocationMatrix.find(*key);
    if (it == LocationMatrix.end()) return;
    auto list = std::move(it->second);
    // A moved-from vector may hold anything, so it is emptied explicitly; the cell is then clear
    // before the first element is taken out.
    it->second.clear();
    for (const auto& e : list) takeOut(e);
}

std::shared_ptr<ClassElement> GlowCanvas::placeElement(double x, double y, int frame) {
    auto e = std::make_shared<ClassElement>(BrushName, lookup(GV::BrushSize, BrushName, 0),
                                            lookup(GV::BrushSpriteSize, BrushName, 128));
    e->StartFrame = frame;
    e->setPosition(x, y);
    inner_->addChild(e);
    e->Pause(); // new elements rest until the finger lifts
    // Filed last, at the end of its cell's list, so the limit pushes out older elements and not
    // this one.
    AddToMatrix(x, y, e);
    return e;
}

bool GlowCanvas::Press(StrokeAnchor& anchor, double x, double y) {
    if (!inner_ || !InsideDrawArea(x, y)) return false;
    anchor.Set(x, y);
    if (BrushName == kEraser) CleanMatrix(x, y);
    else placeElement(x, y);
    return true;
}

void GlowCanvas::Move(StrokeAnchor& anchor, double x, double y) {
    const double d = DistanceTwoPoints(anchor.PreviousX, x, anchor.PreviousY, y);
    const double D = lookup(GV::BrushDistance, BrushName, 0);
    // D is 0 for a brush without a table entry and would break the division below. As d must
    // exceed D, it is above zero too when the direction is divided by it.
    if (!inner_ || !(d > D) || D <= 0 || !InsideDrawArea(x, y)) return;
    if (BrushName == kEraser) {
        // The eraser clears only the cell under the pointer; cells passed over between two moves
        // keep their elements.
        anchor.Set(x, y);
        CleanMatrix(x, y);
        return;
    }
    // With D = 32 a move of 112 to the right gives N = 3: elements at 32, 64 and 96 from the
    // anchor, which then moves by 96 and leaves 16 for the next move.
    const int N = static_cast<int>(std::floor(d / D));
    const double ax = anchor.PreviousX, ay = anchor.PreviousY;
    const double ux = (x - ax) / d, uy = (y - ay) / d;
    for (int k = 1; k <= N; ++k) placeElement(ax + k * D * ux, ay + k * D * uy);
    // The rest of the distance counts towards the next move.
    anchor.Set(ax + N * D * ux, ay + N * D * uy);
}

void GlowCanvas::SetBrush(int look) {
    if (look >= 1 && look <= 16) {
        BrushName = kBrushes[look - 1].name;
        if (hooks_.SetColoringMode) hooks_.SetColoringMode(false);
    } else if (look == 17) {
        // Clearing keeps the brush and the coloring mode; looks outside 1 to 17 do nothing.
        CleanPage();
    }
}

void GlowCanvas::ClearDrawing() {
    if (inner_) {
        inner_->removeChildren();
        inner_->graphics().clear();
        // The transparent rectangle went with clear() and is drawn again, so that the empty layer
        // still takes presses.
        inner_->graphics().beginFill(0x000000, 0);
        inner_->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
        inner_->graphicsChanged();
    }
    for (auto& [key, list] : LocationMatrix) {
        // The layer has let go of its children already, so Destroy is enough here and takeOut is
        // not needed.
        for (const auto& e : list) e->Destroy();
        list.clear();
    }
}

void GlowCanvas::CleanPage() {
    ClearDrawing();
    if (hooks_.ResetColoring) hooks_.ResetColoring();
    if (hooks_.PageCleared) hooks_.PageCleared();
}

void GlowCanvas::PauseEffects() {
    forEachElement([](const std::shared_ptr<ClassElement>& e) { e->Pause(); });
}

void GlowCanvas::ResumeEffects() {
    forEachElement([](const std::shared_ptr<ClassElement>& e) { e->Resume(); });
}

const char* GlowCanvas::BrushOfLook(int look) { return look >= 1 && look <= 16 ? kBrushes[look - 1].name : nullptr; }

int GlowCanvas::LookOfBrush(const std::string& name) {
    for (int i = 0; i < 16; ++i)
        if (name == kBrushes[i].name) return i + 1;
    return 0;
}

bool GlowCanvas::PlaceKept(int look, double x, double y, int frame) {
    const char* brush = BrushOfLook(look);
    // The null test has to come before the string_view, which must not be built from a null
    // pointer. Requiring a cell key also refuses elements while the grid is not ready.
    if (!inner_ || !brush || std::string_view(brush) == kEraser || !CellKey(x, y)) return false;
    // The cell limit is the placing brush's, as it was when the element was drawn.
    std::string current = std::exchange(BrushName, brush);
    placeElement(x, y, frame);
    BrushName = std::move(current);
    return true;
}

std::vector<std::shared_ptr<ClassElement>> GlowCanvas::ElementsInDrawingOrder() const {
    std::vector<std::shared_ptr<ClassElement>> out;
    if (!inner_) return out;
    // The layer's child order is the drawing order; the matrix groups by cell and could not give
    // it.
    for (const auto& child : inner_->children())
        if (auto e = std::dynamic_pointer_cast<ClassElement>(child); e && !e->Destroyed()) out.push_back(e);
    return out;
}

double GlowCanvas::DistanceTwoPoints(double x1, double x2, double y1, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
