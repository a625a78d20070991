#include "drawing/GlowCanvas.h"

#include <cmath>

#include "platform/Runtime.h"
#include "startup/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {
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
} // namespace

void GlowCanvas::Attach(platform::SpritePtr inner, Hooks hooks) {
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
        BrushName = b.name;
    }
}

void GlowCanvas::PrepareLocationMatrix() {
    ScreenDividerX = ScreenDivider;
    ScreenDividerY = std::ceil(20 * GV::DrawAreaHeight / GV::DrawAreaWidth) + 1;
    ScreenDividerXQuant = GV::DrawAreaWidth / 20;
    ScreenDividerYQuant = GV::DrawAreaHeight / ScreenDividerY;
    LocationMatrix.clear();
    for (int c = 0; c < ScreenDividerX; ++c)
        for (int r = 0; r < ScreenDividerY; ++r) LocationMatrix[std::to_string(c) + "_" + std::to_string(r)] = {};
    MatrixReady = true;
}

void GlowCanvas::SetBrush(int look) {
    if (look >= 1 && look <= 16) {
        BrushName = kBrushes[look - 1].name;
        if (hooks_.SetColoringMode) hooks_.SetColoringMode(false);
    } else if (look == 17) {
        CleanPage();
    }
}

void GlowCanvas::ClearDrawing() {
    if (!inner_) return;
    inner_->removeChildren();
    inner_->graphics().clear();
    inner_->graphics().beginFill(0x000000, 0);
    inner_->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
    inner_->graphicsChanged();
    for (auto& [key, list] : LocationMatrix) list.clear();
}

void GlowCanvas::CleanPage() {
    ClearDrawing();
    if (hooks_.ResetColoring) hooks_.ResetColoring();
    if (hooks_.PageCleared) hooks_.PageCleared();
}

void GlowCanvas::PauseEffects() {}
void GlowCanvas::ResumeEffects() {}

void GlowCanvas::ScheduleResume() {
    PauseResumeTimer = platform::runtime().loop().delay(1000, [this] { ResumeEffects(); });
}
void GlowCanvas::CancelResume() { PauseResumeTimer.cancel(); }

double GlowCanvas::DistanceTwoPoints(double x1, double x2, double y1, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
