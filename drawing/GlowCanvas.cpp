/*
 * Turns strokes into glowing elements on the drawing layer and keeps the list of them. A map from
 * rising numbers holds each element with its cell and its view, while the matrix holds the numbers
 * cell by cell, so adding and removing must keep the two in step. The brush table and the matrix
 * have to be prepared before strokes arrive: a brush without a distance places nothing on a move,
 * and a point has no cell until the matrix is ready. Changes to the map drop the shared snapshot,
 * which undo later hands back to be compared with the map.
 */
#include "drawing/GlowCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "drawing/ClassElement.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
// Both divisions are cut to whole pixels, the second one working on the cut size. At a stage width
// of 1080 the yellow brush gets floor(1080 / 10) = 108 and floor(108 / 1.5) = 72.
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
// The row of this name erases: its depth of 0 leaves it without a DrawMaxDepth entry, and Press()
// and Move() empty cells instead of placing when it is chosen.
constexpr const char* kEraser = "black";

double lookup(const std::map<std::string, double>& m, const std::string& k, double fallback) {
    const auto it = m.find(k);
    return it == m.end() ? fallback : it->second;
}
} // namespace

GlowCanvas::GlowCanvas() = default;
GlowCanvas::~GlowCanvas() = default;

void GlowCanvas::Attach(platform::SpritePtr inner, Hooks hooks) {
    // A new drawing layer replaces the old one: the elements of the old layer go with it.
    if (inner_ && inner_ != inner) ClearDrawing();
    // The clearing above has to come first, while inner_ still points at the old layer. Attaching
    // the same layer again keeps its elements.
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
        if (b.depth > 0) GV::DrawMaxDepth[b.name] = b.depth;
        // Each pass overwrites the name, so the last row, bluelight, stays as the chosen brush.
        BrushName = b.name;
    }
}

void GlowCanvas::PrepareLocationMatrix() {
    ScreenDividerX = ScreenDivider;
    ScreenDividerY = GV::DrawAreaWidth > 0 ? std::ceil(20 * GV::DrawAreaHeight / GV::DrawAreaWidth) + 1 : 1;
    ScreenDividerXQuant = GV::DrawAreaWidth / 20;
    ScreenDividerYQuant = GV::DrawAreaHeight / ScreenDividerY;
    // The old lists cannot be kept, since a cell's index depends on the number of rows.
    cells_.assign(size_t(ScreenDividerX * ScreenDividerY), {});
    for (auto& [id, p] : items_) {
        p.cell = cellOf(p.element.x, p.element.y);
        if (p.cell >= 0) cells_[size_t(p.cell)].push_back(id);
    }
    MatrixReady = true;
}

// Cells are numbered down the columns: with 26 rows, column 3 and row 12 give 3 * 26 + 12 = 90. A
// result of -1 means that the point has no cell, and callers test for it before they index cells_.
int GlowCanvas::cellOf(double x, double y) const {
    if (!MatrixReady || !InsideDrawArea(x, y) || ScreenDividerXQuant <= 0 || ScreenDividerYQuant <= 0) return -1;
    // Rounding at the far edges must not name a column or row past the last one.
    const int c = std::min(static_cast<int>(std::floor(x / ScreenDividerXQuant)), static_cast<int>(ScreenDividerX) - 1);
    const int r = std::min(static_cast<int>(std::floor(y / ScreenDividerYQuant)), static_cast<int>(ScreenDividerY) - 1);
    return c * static_cast<int>(ScreenDividerY) + r;
}

std::optional<std::string> GlowCanvas::CellKey(double x, double y) const {
    const int cell = cellOf(x, y);
    if (cell < 0) return std::nullopt;
    // Undoes the numbering of cellOf(): cell 90 with 26 rows is 90 / 26 = 3 and 90 % 26 = 12, so
    // "3_12".
    const int rows = static_cast<int>(ScreenDividerY);
    return std::to_string(cell / rows) + "_" + std::to_string(cell % rows);
}

std::vector<std::shared_ptr<ClassElement>> GlowCanvas::Cell(const std::string& key) const {
    std::vector<std::shared_ptr<ClassElement>> out;
    const auto sep = key.find('_');
    if (sep == std::string::npos || !MatrixReady) return out;
    // atoi stops at the underscore, so the whole key can be passed for the column.
    const int c = std::atoi(key.c_str()), r = std::atoi(key.c_str() + sep + 1);
    const int cell = c * static_cast<int>(ScreenDividerY) + r;
    // Column and row are checked one by one, because a row past the last would otherwise name a
    // cell of the next column.
    if (c < 0 || r < 0 || c >= ScreenDividerX || r >= ScreenDividerY) return out;
    for (uint32_t id : cells_[size_t(cell)]) out.push_back(items_.at(id).view);
    return out;
}

// Leaves the cell's list alone: placeInCell() or Show() enters the number there afterwards. The
// number must be a new one, and a look without a brush or a missing layer adds nothing.
void GlowCanvas::add(uint32_t id, const PictureModel::Element& element) {
    const char* brush = BrushOfLook(element.brush);
    if (!brush || !inner_) return;
    auto e = std::make_shared<ClassElement>(brush, lookup(GV::BrushSize, brush, 0), lookup(GV::BrushSpriteSize, brush, 128));
    e->StartFrame = element.frame;
    e->setPosition(element.x, element.y);
    // In drawing order: after every element with a smaller number (a new one is the last).
    const auto at = items_.emplace(id, Placed{element, cellOf(element.x, element.y), e}).first;
    // The map is ordered by number, so the view of the following entry marks where to insert:
    // element 2, coming back between 1 and 3, takes the child index 3 had.
    if (std::next(at) == items_.end()) inner_->addChild(e);
    else inner_->addChildAt(e, inner_->getChildIndex(std::next(at)->second.view));
    e->Pause(); // new elements rest until the finger lifts
    // Show() brings back old numbers, so the counter moves up only when the number is at or above
    // it.
    nextId_ = std::max(nextId_, id + 1);
    changed();
}

// The number leaves its cell first, while the entry still tells which cell that is. Unknown
// numbers are ignored, and callers looping over a cell's list must loop over a copy, as this
// shortens it.
void GlowCanvas::remove(uint32_t id) {
    const auto it = items_.find(id);
    if (it == items_.end()) return;
    if (it->second.cell >= 0) std::erase(cells_[size_t(it->second.cell)], id);
    it->second.view->removeFromParent();
    it->second.view->Destroy();
    items_.erase(it);
    changed();
}

void GlowCanvas::placeInCell(uint32_t id, const std::string& depthBrush, bool holdBack) {
    const auto it = items_.find(id);
    if (it == items_.end() || it->second.cell < 0) return;
    auto& list = cells_[size_t(it->second.cell)];
    list.push_back(id);
    // The limit is the placing brush's, whatever the brushes already in the cell.
    const double depth = lookup(GV::DrawMaxDepth, depthBrush, -1);
    // A brush without an entry in DrawMaxDepth has no limit.
    if (depth < 0) return;
    // With 18 greenlight elements in the cell and one blue placed (depth 5), the list holds 19 and
    // the excess is 14: the four newest greenlight ones and the blue one stay.
    const size_t excess = list.size() > depth ? list.size() - static_cast<size_t>(depth) : 0;
    const std::vector<uint32_t> out(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(excess));
    if (holdBack && !out.empty()) {
        // The list may be shared with someone who asked for HeldBackElements(), so a changed copy
        // replaces it. The elements are copied before remove() takes their entries away.
        auto held = std::make_shared<HeldBack>(*heldBack_);
        for (uint32_t gone : out) held->push_back(items_.at(gone).element);
        heldBack_ = std::move(held);
    }
    for (uint32_t gone : out) remove(gone);
}

void GlowCanvas::eraseCell(int cell) {
    if (cell < 0) return;
    // What is held back there is erased too.
    if (std::any_of(heldBack_->begin(), heldBack_->end(), [&](const auto& e) { return cellOf(e.x, e.y) == cell; })) {
        auto held = std::make_shared<HeldBack>();
        for (const auto& e : *heldBack_)
            if (cellOf(e.x, e.y) != cell) held->push_back(e);
        heldBack_ = std::move(held);
    }
    // A copy, because remove() erases from the very list that is being walked.
    const auto list = cells_[size_t(cell)];
    for (uint32_t id : list) remove(id);
}

// If add() places nothing, the number is used up and placeInCell() returns without finding it.
uint32_t GlowCanvas::placeElement(double x, double y, uint32_t stroke, const std::string& depthBrush) {
    const uint32_t id = nextId_++;
    add(id, {uint8_t(LookOfBrush(BrushName)), x, y, 0, stroke});
    placeInCell(id, depthBrush);
    return id;
}

// Each accepted press takes a new stroke number, the eraser's too, and the elements of the moves
// that follow carry it. False tells the caller that no stroke has begun.
bool GlowCanvas::Press(StrokeAnchor& anchor, double x, double y) {
    if (!inner_ || !InsideDrawArea(x, y)) return false;
    anchor.Set(x, y);
    anchor.Stroke = nextStroke_++;
    if (BrushName == kEraser) eraseCell(cellOf(x, y));
    else placeElement(x, y, uint32_t(anchor.Stroke), BrushName);
    return true;
}

// With a distance of 32 and the pointer 112 pixels from the anchor, N is 3: elements go at 32, 64
// and 96 along the line, and the anchor stops at 96 with 16 left over. A move that is too short or
// outside the draw area leaves the anchor where it was, so its distance is not lost.
void GlowCanvas::Move(StrokeAnchor& anchor, double x, double y) {
    const double d = DistanceTwoPoints(anchor.PreviousX, x, anchor.PreviousY, y);
    const double D = lookup(GV::BrushDistance, BrushName, 0);
    if (!inner_ || !(d > D) || D <= 0 || !InsideDrawArea(x, y)) return;
    if (BrushName == kEraser) {
        // The eraser jumps to the pointer: cells between the anchor and the pointer are not
        // touched.
        anchor.Set(x, y);
        eraseCell(cellOf(x, y));
        return;
    }
    const int N = static_cast<int>(std::floor(d / D));
    const double ax = anchor.PreviousX, ay = anchor.PreviousY;
    const double ux = (x - ax) / d, uy = (y - ay) / d;
    for (int k = 1; k <= N; ++k) placeElement(ax + k * D * ux, ay + k * D * uy, uint32_t(anchor.Stroke), BrushName);
    // The rest of the distance counts towards the next move.
    anchor.Set(ax + N * D * ux, ay + N * D * uy);
}

void GlowCanvas::SetBrush(int look) {
    if (look >= 1 && look <= 16) {
        BrushName = kBrushes[look - 1].name;
        if (hooks_.SetColoringMode) hooks_.SetColoringMode(false);
    } else if (look == 17) {
        CleanPage();
    }
}

// Numbers are not started again here, so an element in an older list from Elements() keeps a
// number that no later element gets.
void GlowCanvas::ClearDrawing() {
    if (inner_) {
        inner_->removeChildren();
        inner_->graphics().clear();
        // Clearing the graphics also took the invisible rectangle that gives the empty layer its
        // area, so it is drawn again.
        inner_->graphics().beginFill(0x000000, 0);
        inner_->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
        inner_->graphicsChanged();
    }
    for (auto& [id, p] : items_) p.view->Destroy();
    items_.clear();
    if (!heldBack_->empty()) heldBack_ = std::make_shared<const HeldBack>();
    // Just the lists are emptied; the cells themselves stay, so drawing can go on without
    // preparing the matrix again.
    for (auto& list : cells_) list.clear();
    changed();
}

void GlowCanvas::CleanPage() {
    ClearDrawing();
    if (hooks_.ResetColoring) hooks_.ResetColoring();
    if (hooks_.PageCleared) hooks_.PageCleared();
}

void GlowCanvas::PauseEffects() {
    // Remembered for Show(), whose returning elements have to follow the state of the others.
    running_ = false;
    for (auto& [id, p] : items_) p.view->Pause();
}

void GlowCanvas::ResumeEffects() {
    running_ = true;
    for (auto& [id, p] : items_) p.view->Resume();
}

const char* GlowCanvas::BrushOfLook(int look) { return look >= 1 && look <= 16 ? kBrushes[look - 1].name : nullptr; }

int GlowCanvas::LookOfBrush(const std::string& name) {
    for (int i = 0; i < 16; ++i)
        if (name == kBrushes[i].name) return i + 1;
    return 0;
}

bool GlowCanvas::PlaceKept(const PictureModel::Element& element, bool holdBack) {
    const char* brush = BrushOfLook(element.brush);
    // Refused before a number is taken. A point has no cell either while the matrix is not ready,
    // so nothing is placed before that.
    if (!inner_ || !brush || std::string_view(brush) == kEraser || cellOf(element.x, element.y) < 0) return false;
    const uint32_t id = nextId_++;
    add(id, element);
    // The cell limit is the placing brush's, as it was when the element was drawn.
    placeInCell(id, brush, holdBack);
    // Keeps the next press from reusing the stroke number of a kept element: after one of stroke 7
    // the next is at least 8.
    nextStroke_ = std::max(nextStroke_, element.stroke + 1);
    return true;
}

// Builds the list on the first call after a change and then hands out the same one, so callers can
// keep it cheaply. Its frames are those the elements were placed with, not those showing.
std::shared_ptr<const GlowCanvas::Items> GlowCanvas::Elements() const {
    if (!snapshot_) {
        auto items = std::make_shared<Items>();
        items->reserve(items_.size());
        for (const auto& [id, p] : items_) items->push_back({id, p.element});
        snapshot_ = std::move(items);
    }
    return snapshot_;
}

void GlowCanvas::Show(const std::shared_ptr<const Items>& shown) {
    if (!shown) return;
    const Items& items = *shown;
    // Those that are not in the list go; then the list is walked in order and what is missing is placed at its
    // number's place, so the drawing order stays the numbers' order.
    std::vector<uint32_t> gone;
    // Both sequences rise by number, so one walk side by side finds what has to go. With 1, 2, 3
    // placed and 1, 3, 4 wanted, 2 goes here and 4 is added below.
    auto want = items.begin();
    for (const auto& [id, p] : items_) {
        while (want != items.end() && want->id < id) ++want;
        if (want == items.end() || want->id != id) gone.push_back(id);
    }
    // Removing inside the walk above would invalidate its iterator.
    for (uint32_t id : gone) remove(id);
    for (const auto& item : items) {
        if (items_.count(item.id)) continue;
        add(item.id, item.element);
        auto& placed = items_.at(item.id);
        if (placed.cell >= 0) {
            // The number goes in at its rank, as the front of a cell's list is pushed out first.
            // No depth limit is applied: the list is shown as it was.
            auto& list = cells_[size_t(placed.cell)];
            list.insert(std::upper_bound(list.begin(), list.end(), item.id), item.id);
        }
        nextStroke_ = std::max(nextStroke_, item.element.stroke + 1);
        if (running_) placed.view->Resume();
    }
    // Has to come last, because add() and remove() reset the snapshot.
    snapshot_ = shown;
}

std::vector<PictureModel::Element> GlowCanvas::ElementsShowing() const {
    std::vector<PictureModel::Element> out(heldBack_->begin(), heldBack_->end());
    out.reserve(heldBack_->size() + items_.size());
    for (const auto& [id, p] : items_) {
        if (p.view->Destroyed()) continue;
        auto e = p.element;
        // KeptPicture::Decode() refuses frames from 32 up, so the frame is held within 0 to 31.
        e.frame = uint8_t(std::clamp(p.view->CurrentFrame, 0, 31));
        out.push_back(e);
    }
    return out;
}

std::vector<std::shared_ptr<ClassElement>> GlowCanvas::ElementsInDrawingOrder() const {
    std::vector<std::shared_ptr<ClassElement>> out;
    out.reserve(items_.size());
    for (const auto& [id, p] : items_)
        if (!p.view->Destroyed()) out.push_back(p.view);
    return out;
}

// Takes both x values first and then both y values, not point by point.
double GlowCanvas::DistanceTwoPoints(double x1, double x2, double y1, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
