// Coloring at the size of a 1080x1920 screen: merging eight layers of the draw area, and loading a page.
#include <benchmark/benchmark.h>

#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "platform/display/Renderer.h"
#include "platform/display/SvgGraphic.h"
#include "platform/raster/Glow.h"
#include "platform/testing/TestRuntime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

namespace {

struct ColoringSetup {
    ColoringSetup() {
        GlobalVarContainer::DrawAreaWidth = 1080;
        GlobalVarContainer::DrawAreaHeight = 1320;
        rt.stage().setQuality("low");
        for (auto* l : {&coloring, &outline, &inner}) {
            *l = std::make_shared<platform::Sprite>();
            rt.stage().addChild(*l);
        }
        canvas.Attach(inner, {});
        pages.Attach(coloring, outline, inner, canvas, 32);
    }
    void load(int page) {
        CustomEvent e(CustomEvent::LOAD_FILE);
        e.ColoringPageNumber = page;
        pages.EventLoadColoringPage(e);
    }
    platform::testing::TestRuntime rt;
    platform::SpritePtr coloring, outline, inner;
    GlowCanvas canvas;
    ColoringPages pages;
};

void Coloring_Flatten8(benchmark::State& state) {
    ColoringSetup s;
    s.load(2);
    for (auto _ : state) {
        state.PauseTiming();
        s.coloring->removeChildren();
        for (int i = 0; i < 8; ++i) s.pages.ColoringFloodFill(1, 1, 0xFF000000);
        state.ResumeTiming();
        s.pages.FlattenColoring();
    }
}
BENCHMARK(Coloring_Flatten8)->Name("Coloring/Flatten8")->Unit(benchmark::kMillisecond);

// A page chosen for the first time in the process: its art is read and drawn afresh, then the frame that shows it
// is rendered.
void Coloring_FreshPage(benchmark::State& state) {
    ColoringSetup s;
    platform::Renderer renderer;
    std::shared_ptr<platform::Picture> frame;
    renderer.renderStage(s.rt.stage(), frame);
    int page = 2;
    for (auto _ : state) {
        state.PauseTiming();
        platform::forgetLoadedGraphics();
        s.pages.Attach(s.coloring, s.outline, s.inner, s.canvas, 32); // a page graphic with nothing drawn yet
        state.ResumeTiming();
        s.load(page);
        renderer.renderStage(s.rt.stage(), frame);
        page = page % 26 + 2;
    }
}
BENCHMARK(Coloring_FreshPage)->Name("Coloring/FreshPage")->Unit(benchmark::kMillisecond);

void Coloring_LoadPage(benchmark::State& state) {
    ColoringSetup s;
    int page = 2;
    for (auto _ : state) {
        s.load(page);
        page = page % 26 + 2; // every line-art page in turn, so the art cache does not flatter the figure
    }
}
BENCHMARK(Coloring_LoadPage)->Name("Coloring/LoadPage")->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The outline layer's glow over a whole page, as the renderer applies it when the screen is drawn.
void Coloring_OutlineGlow(benchmark::State& state) {
    ColoringSetup s;
    s.load(2);
    platform::GlowFilter glow;
    for (auto _ : state) {
        int ox = 0, oy = 0;
        auto out = platform::applyGlow(*s.pages.InnerColoringSource, glow, ox, oy);
        benchmark::DoNotOptimize(out->data());
    }
}
BENCHMARK(Coloring_OutlineGlow)->Name("Coloring/OutlineGlow")->Unit(benchmark::kMillisecond);
} // namespace
