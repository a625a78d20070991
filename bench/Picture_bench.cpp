// The picture's steps on the heavy frame's canvas: 3,640 elements (seven in each of the 20 x 26 cells of a 1080 x 1920
// screen) over a colored page, then a hundred strokes across it. Picture/UndoStroke times undoing the last stroke
// (each is redone, untimed, before the next); the counters give what the hundred steps hold and the process's peak.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/PictureEditor.h"
#include "drawing/StrokeInput.h"
#include "platform/display/Stage.h"
#include "platform/testing/TestRuntime.h"

namespace {

using GV = GlobalVarContainer;

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

struct PictureScene {
    platform::testing::TestRuntime rt;
    platform::SpritePtr coloring, outline, inner;
    GlowCanvas canvas;
    ColoringPages pages;
    PictureEditor editor{canvas, pages};

    PictureScene() {
        GV::ResetForTests();
        ClassElement::Frames.clear();
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        GV::DrawAreaWidth = 1080;
        GV::DrawAreaHeight = 1320.06;
        canvas.PrepareBrushes();
        canvas.PrepareLocationMatrix();
        for (auto* l : {&coloring, &outline, &inner}) {
            *l = std::make_shared<platform::Sprite>();
            (*l)->setY(240);
            rt.stage().addChild(*l);
        }
        inner->graphics().beginFill(0x000000, 0);
        inner->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
        canvas.Attach(inner, {});
        pages.Attach(coloring, outline, inner, canvas, 32);
        CustomEvent load(CustomEvent::LOAD_FILE);
        load.ColoringPageNumber = 3;
        pages.EventLoadColoringPage(load);
        StrokeAnchor anchor;
        pages.Press(anchor, 540, 600);
        pages.Release(anchor);
        canvas.BrushName = "bluelight";
        for (int c = 0; c < canvas.ScreenDividerX; ++c)
            for (int r = 0; r < canvas.ScreenDividerY; ++r)
                for (int i = 0; i < 7; ++i) {
                    canvas.Press(anchor, (c + 0.2 + 0.09 * i) * canvas.ScreenDividerXQuant + 0.37,
                                 (r + 0.8 - 0.09 * i) * canvas.ScreenDividerYQuant + 0.61);
                    canvas.Release(anchor);
                }
        canvas.ResumeEffects();
        editor.ResetHistory();
        // A hundred strokes across the full canvas, each one step; each cell at its limit pushes its oldest element out for a new one.
        for (int s = 0; s < 100; ++s) {
            canvas.BrushName = "bluelight";
            canvas.Press(anchor, 20 + 10 * s, 30);
            for (int k = 1; k <= 12; ++k) canvas.Move(anchor, 20 + 10 * s + 3 * k, 30 + 105 * k);
            canvas.Release(anchor);
            editor.Commit();
        }
    }
};

void BM_UndoStroke(benchmark::State& state) {
    PictureScene scene;
    const double before = peakMegabytes();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.editor.Undo();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        scene.editor.Redo();
    }
    state.counters["elements"] = double(scene.canvas.ElementCount());
    state.counters["steps"] = double(scene.editor.Steps());
    state.counters["history_MB"] = double(scene.editor.HistoryBytes()) / (1 << 20);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_before_MB"] = before;
}
BENCHMARK(BM_UndoStroke)->Name("Picture/UndoStroke")->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
