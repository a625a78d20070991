#pragma once
// Test support: the three canvas layers as the shell lays them out (coloring, its outline, drawing on top), at a
// height on the stage, with the glow canvas, the coloring pages and the fingers attached to them.
#include <memory>

#include "core/GlobalVarContainer.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/StrokeInput.h"
#include "platform/display/Stage.h"

namespace drawing_test {

// The brush table (of the stage width already set) and the matrix of the 1080 x 1320.06 draw area the shell gives a
// 1080x1920 screen.
inline void PreparePhoneCanvas(GlowCanvas& canvas) {
    canvas.PrepareBrushes();
    GlobalVarContainer::DrawAreaWidth = 1080;
    GlobalVarContainer::DrawAreaHeight = 1320.06;
    canvas.PrepareLocationMatrix();
}

struct CanvasLayers {
    platform::SpritePtr coloring, outline, inner;

    void Build(platform::Stage& stage, double top, GlowCanvas& canvas, ColoringPages& pages, StrokeInput& strokes) {
        for (auto* l : {&coloring, &outline, &inner}) {
            *l = std::make_shared<platform::Sprite>();
            (*l)->setPosition(0, top);
            stage.addChild(*l);
        }
        outline->setMouseEnabled(false);
        inner->graphics().beginFill(0x000000, 0);
        inner->graphics().drawRect(0, 0, GlobalVarContainer::DrawAreaWidth, GlobalVarContainer::DrawAreaHeight);
        GlowCanvas::Hooks hooks;
        hooks.SetColoringMode = [&pages](bool on) { pages.SetColoringMode(on); };
        hooks.ResetColoring = [&pages] { pages.ResetToUnfilledPage(); };
        canvas.Attach(inner, hooks);
        pages.Attach(coloring, outline, inner, canvas, 32);
        strokes.Attach(inner, canvas);
        strokes.Attach(coloring, pages);
    }
};

} // namespace drawing_test
