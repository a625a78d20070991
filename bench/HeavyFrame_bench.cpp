// The heaviest drawing the matrix allows for "bluelight": 20 x 26 cells at depth 7, 3,640 animated elements on a
// 1080 x 1920 stage. Glimmer/N renders one display frame of the real tree on N threads (every element steps, then
// the renderer draws what changed); PixmanFloor composites the same pictures at the same places with bare pixman on
// one thread, the least any renderer can do for this frame. App/N is the same drawing as the app shows it: over the
// canvas background, a line-art page's coloring layer and its glowing outline, beneath the menu.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/testing/TestRuntime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "startup/main.h"

namespace {

using GV = GlobalVarContainer;

struct HeavyScene {
    platform::testing::TestRuntime rt;
    GlowCanvas canvas;
    platform::SpritePtr inner;
    std::vector<std::shared_ptr<ClassElement>> elements;
    static constexpr double kTop = 240;

    HeavyScene() {
        GV::ResetForTests();
        ClassElement::Frames.clear();
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        canvas.PrepareBrushes();
        GV::DrawAreaWidth = 1080;
        GV::DrawAreaHeight = 1320.06;
        canvas.PrepareLocationMatrix();
        inner = std::make_shared<platform::Sprite>();
        inner->graphics().beginFill(0x000000, 0);
        inner->graphics().drawRect(0, 0, GV::DrawAreaWidth, GV::DrawAreaHeight);
        inner->setY(kTop);
        rt.stage().addChild(inner);
        canvas.Attach(inner, {});
        elements = FillMatrix(canvas);
    }

    // Seven "bluelight" dots per cell, at fractional places, as fingers leave them; then all animate.
    static std::vector<std::shared_ptr<ClassElement>> FillMatrix(GlowCanvas& canvas) {
        canvas.BrushName = "bluelight";
        StrokeAnchor anchor;
        for (int c = 0; c < canvas.ScreenDividerX; ++c)
            for (int r = 0; r < canvas.ScreenDividerY; ++r)
                for (int i = 0; i < 7; ++i) {
                    const double x = (c + 0.2 + 0.09 * i) * canvas.ScreenDividerXQuant + 0.37;
                    const double y = (r + 0.8 - 0.09 * i) * canvas.ScreenDividerYQuant + 0.61;
                    canvas.Press(anchor, x, y);
                    canvas.Release();
                }
        canvas.ResumeEffects();
        // The elements in drawing order, as the floor composites them: the children of the layer the matrix's
        // elements lie on.
        std::vector<std::shared_ptr<ClassElement>> out;
        std::shared_ptr<platform::Container> layer;
        for (const auto& [cell, placed] : canvas.LocationMatrix)
            if (!placed.empty() && (layer = placed.front()->parent())) break;
        if (!layer) return out;
        for (const auto& child : layer->children())
            if (auto e = std::dynamic_pointer_cast<ClassElement>(child)) out.push_back(e);
        return out;
    }

    // The scene is the heaviest one only when the sheet loaded and the matrix filled.
    bool ready(benchmark::State& state) const {
        if (elements.size() == 3640 && !ClassElement::Frames["bluelight"].empty()) return true;
        state.SkipWithError("the bluelight sheet is missing or the matrix did not fill");
        return false;
    }
};

// Display frames as the app runs them, on the benchmark's number of threads: the elements step, then what changed
// is drawn (the first frame, drawn whole, is not measured).
void DisplayFrames(benchmark::State& state, platform::testing::TestRuntime& rt, size_t elements) {
    platform::Renderer renderer;
    renderer.setThreads(static_cast<int>(state.range(0)));
    std::shared_ptr<platform::Picture> frame;
    auto& loop = rt.rt().loop();
    renderer.renderStage(rt.stage(), frame);
    for (auto _ : state) {
        loop.runFrameHandlers();
        benchmark::DoNotOptimize(renderer.renderStage(rt.stage(), frame));
    }
    state.counters["elements"] = static_cast<double>(elements);
}

void HeavyFrame_Glimmer(benchmark::State& state) {
    HeavyScene scene;
    if (!scene.ready(state)) return;
    DisplayFrames(state, scene.rt, scene.elements.size());
}
BENCHMARK(HeavyFrame_Glimmer)->Name("HeavyFrame/Glimmer")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The whole frame drawn on one thread, without the element step: what the renderer alone adds to the floor.
void HeavyFrame_RenderOnly(benchmark::State& state) {
    HeavyScene scene;
    if (!scene.ready(state)) return;
    platform::Renderer renderer;
    std::shared_ptr<platform::Picture> frame;
    for (auto _ : state) benchmark::DoNotOptimize(renderer.renderStage(scene.rt.stage(), frame, true));
}
BENCHMARK(HeavyFrame_RenderOnly)->Name("HeavyFrame/RenderOnly")->Unit(benchmark::kMillisecond);

// The app's own screen: the shell built as at start, a line-art page loaded, the matrix filled.
struct AppScene {
    platform::testing::TestRuntime rt;
    std::shared_ptr<startup::main> shell;
    std::vector<std::shared_ptr<ClassElement>> elements;

    AppScene() {
        GV::ResetForTests();
        ClassElement::Frames.clear();
        rt.storage().writeText(rt.storage().inStorage(GV::LanguageFileName), "en");
        GV::ApplyDeploymentSettings();
        shell = std::make_shared<startup::main>();
        rt.stage().addChild(shell);
        rt.stage().resize(rt.stage().stageWidth(), rt.stage().stageHeight());
        rt.advance(4000); // the screen is built and every brush is loaded
        CustomEvent page(CustomEvent::LOAD_FILE);
        page.ColoringPageNumber = 3;
        shell->Coloring->EventLoadColoringPage(page);
        elements = HeavyScene::FillMatrix(*shell->Canvas);
    }
};

void HeavyFrame_App(benchmark::State& state) {
    AppScene scene;
    if (scene.elements.size() != 3640 || !scene.shell->Coloring->InnerColoringSource) {
        state.SkipWithError("the screen was not built or the matrix did not fill");
        return;
    }
    DisplayFrames(state, scene.rt, scene.elements.size());
}
BENCHMARK(HeavyFrame_App)->Name("HeavyFrame/App")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void HeavyFrame_PixmanFloor(benchmark::State& state) {
    HeavyScene scene;
    const auto& frames = ClassElement::Frames["bluelight"];
    if (scene.elements.size() != 3640 || frames.empty()) {
        state.SkipWithError("the bluelight sheet is missing or the matrix did not fill");
        return;
    }
    // The same pictures at the same whole-pixel places.
    std::vector<pixman_image_t*> sources;
    for (const auto& f : frames)
        sources.push_back(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, f->width(), f->height(),
                                                            const_cast<uint32_t*>(f->data()), f->stride()));
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    for (const auto& e : scene.elements) {
        const double px = e->x() + e->clipArray->x(), py = HeavyScene::kTop + e->y() + e->clipArray->y();
        places.push_back({static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))});
    }
    platform::Picture target(1080, 1920);
    pixman_image_t* dst =
        pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, target.width(), target.height(), target.data(), target.stride());
    const int side = frames[0]->width();
    size_t step = 0;
    for (auto _ : state) {
        target.fill(0xFF000000);
        const auto* src = sources[++step % sources.size()];
        for (const auto& p : places)
            pixman_image_composite32(PIXMAN_OP_OVER, const_cast<pixman_image_t*>(src), nullptr, dst, 0, 0, 0, 0, p.x, p.y,
                                     side, side);
        benchmark::DoNotOptimize(target.data());
    }
    pixman_image_unref(dst);
    for (auto* s : sources) pixman_image_unref(s);
}
BENCHMARK(HeavyFrame_PixmanFloor)->Name("HeavyFrame/PixmanFloor")->Unit(benchmark::kMillisecond);

} // namespace
