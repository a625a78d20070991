// The heaviest drawing the matrix allows for "bluelight": 20 x 26 cells at depth 7, 3,640 animated elements on a
// 1080 x 1920 stage. Glimmer/N renders one display frame of the real tree on N threads (every element steps, then
// the renderer draws what changed); PixmanFloor composites the same pictures at the same places with bare pixman on
// one thread, the least any renderer can do for this frame. App/N is the same drawing as the app shows it: over the
// canvas background, a line-art page's coloring layer and its glowing outline, beneath the menu.
// The fair floors for several threads: BandedPixman/N and BandedSpan/N composite the same sprites on N threads in
// 32-row bands handed out from a counter, each sprite cut to its band and to its pictures' visible box, with bare
// pixman and with the renderer's own span kernel, no display tree. Max/4 is the most the matrix allows at all:
// "greenlight", whose cells hold 18 elements, 9,360 over the canvas.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "drawing/ClassElement.h"
#include "drawing/ColoringPages.h"
#include "drawing/GlowCanvas.h"
#include "drawing/PictureKeeper.h"
#include "platform/display/Renderer.h"
#include "platform/loop/WorkerPool.h"
#include "platform/raster/SpriteOver.h"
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
    const char* brush;
    size_t expected;

    explicit HeavyScene(const char* brushName = "bluelight", int perCell = 7) : brush(brushName) {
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
        elements = FillMatrix(canvas, brush, perCell);
        expected = static_cast<size_t>(canvas.ScreenDividerX) * canvas.ScreenDividerY * perCell;
    }

    // `perCell` dots of `brush` per cell (seven "bluelight" ones by default), at fractional places, as fingers leave
    // them; then all animate.
    static std::vector<std::shared_ptr<ClassElement>> FillMatrix(GlowCanvas& canvas, const char* brush = "bluelight",
                                                                 int perCell = 7) {
        canvas.BrushName = brush;
        StrokeAnchor anchor;
        const double step = 0.63 / perCell;
        for (int c = 0; c < canvas.ScreenDividerX; ++c)
            for (int r = 0; r < canvas.ScreenDividerY; ++r)
                for (int i = 0; i < perCell; ++i) {
                    const double x = (c + 0.2 + step * i) * canvas.ScreenDividerXQuant + 0.37;
                    const double y = (r + 0.8 - step * i) * canvas.ScreenDividerYQuant + 0.61;
                    canvas.Press(anchor, x, y);
                    canvas.Release(anchor);
                }
        canvas.ResumeEffects();
        // The elements in drawing order, as the floor composites them.
        return canvas.ElementsInDrawingOrder();
    }

    // The scene is the heaviest one only when the sheet loaded and the matrix filled.
    bool ready(benchmark::State& state) const {
        if (elements.size() == expected && !ClassElement::Frames[brush].empty()) return true;
        state.SkipWithError("the brush's sheet is missing or the matrix did not fill");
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
    // The whole process's processor time, all threads (spinning ones included), per frame.
    const auto processCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    const double cpuBefore = processCpu();
    for (auto _ : state) {
        loop.runFrameHandlers();
        benchmark::DoNotOptimize(renderer.renderStage(rt.stage(), frame));
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["cpu_ms"] = benchmark::Counter((processCpu() - cpuBefore) / static_cast<double>(state.iterations()));
}

void HeavyFrame_Glimmer(benchmark::State& state) {
    HeavyScene scene;
    if (!scene.ready(state)) return;
    DisplayFrames(state, scene.rt, scene.elements.size());
}
BENCHMARK(HeavyFrame_Glimmer)->Name("HeavyFrame/Glimmer")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void HeavyFrame_Max(benchmark::State& state) {
    HeavyScene scene("greenlight", 18);
    if (!scene.ready(state)) return;
    DisplayFrames(state, scene.rt, scene.elements.size());
}
BENCHMARK(HeavyFrame_Max)->Name("HeavyFrame/Max")->Arg(4)->Unit(benchmark::kMillisecond);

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

    bool ready(benchmark::State& state) const {
        if (elements.size() == 3640 && shell->Coloring->InnerColoringSource) return true;
        state.SkipWithError("the screen was not built or the matrix did not fill");
        return false;
    }
};

void HeavyFrame_App(benchmark::State& state) {
    AppScene scene;
    if (!scene.ready(state)) return;
    DisplayFrames(state, scene.rt, scene.elements.size());
}
BENCHMARK(HeavyFrame_App)->Name("HeavyFrame/App")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Display frames of the app's heavy screen while a finger strokes over the page, one move a frame: a glow brush's
// stroke (Arg 0: each move adds elements above the page) or the coloring brush's (Arg 1: every third move fills a
// part of the page, a change of the coloring layer beneath the glow).
void HeavyFrame_Stroke(benchmark::State& state) {
    AppScene scene;
    auto& shell = *scene.shell;
    if (!scene.ready(state)) return;
    StrokeTool& surface = state.range(0) ? static_cast<StrokeTool&>(*shell.Coloring) : *shell.Canvas;
    shell.Coloring->ColoringSelectedColor = 0xFF2A9DFF;
    platform::Renderer renderer;
    renderer.setThreads(4);
    std::shared_ptr<platform::Picture> frame;
    auto& loop = scene.rt.rt().loop();
    StrokeAnchor anchor;
    double x = 100, dx = 13;
    surface.Press(anchor, x, 700);
    renderer.renderStage(scene.rt.stage(), frame);
    for (auto _ : state) {
        x += dx;
        if (x < 100 || x > 980) dx = -dx;
        surface.Move(anchor, x, 700 + 0.25 * x);
        loop.runFrameHandlers();
        benchmark::DoNotOptimize(renderer.renderStage(scene.rt.stage(), frame));
    }
}
BENCHMARK(HeavyFrame_Stroke)->Name("HeavyFrame/Stroke")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What keeping the app's heavy screen costs the loop at a stroke's release: the picture captured (the coloring
// layer drawn into one picture when it changed, as after a fill: Arg 1; unchanged: Arg 0), encoded and written
// whole to the storage folder.
void HeavyFrame_Keep(benchmark::State& state) {
    AppScene scene;
    auto& shell = *scene.shell;
    if (!scene.ready(state)) return;
    shell.Coloring->ColoringSelectedColor = 0xFF2A9DFF;
    StrokeAnchor anchor;
    shell.Coloring->Press(anchor, 540, 400);
    auto& storage = scene.rt.storage();
    size_t bytes = 0;
    for (auto _ : state) {
        if (state.range(0)) shell.Coloring->Press(anchor, 540, 400);
        const auto file = KeptPicture::Encode(shell.Keeper->Capture());
        bytes = file.size();
        storage.writeBytes(storage.inStorage(PictureKeeper::kFileName), file);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(HeavyFrame_Keep)->Name("HeavyFrame/Keep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The heavy scene's sprites as bare pictures at whole-pixel places, in drawing order: what every floor composites.
struct FloorScene {
    HeavyScene scene;
    std::vector<platform::PicturePtr> frames;
    std::vector<pixman_image_t*> sources;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int side = 0;
    platform::PixelRect visible; // where any of the sheet's pictures has a pixel that is not clear
    platform::Picture target{1080, 1920};
    pixman_image_t* dst = nullptr;

    FloorScene() {
        frames = ClassElement::Frames["bluelight"];
        if (!ok()) return;
        for (const auto& f : frames)
            sources.push_back(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, f->width(), f->height(),
                                                                const_cast<uint32_t*>(f->data()), f->stride()));
        for (const auto& e : scene.elements) {
            const double px = e->x() + e->clipArray->x(), py = HeavyScene::kTop + e->y() + e->clipArray->y();
            places.push_back({static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))});
        }
        side = frames[0]->width();
        visible = {side, side, 0, 0};
        for (const auto& f : frames) {
            const auto& spans = f->rowSpans();
            for (int y = 0; y < f->height() && y < static_cast<int>(spans.size()); ++y)
                if (spans[static_cast<size_t>(y)].x0 < spans[static_cast<size_t>(y)].x1)
                    visible = visible.united({spans[static_cast<size_t>(y)].x0, y, spans[static_cast<size_t>(y)].x1, y + 1});
        }
        dst = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, target.width(), target.height(), target.data(),
                                                target.stride());
    }
    ~FloorScene() {
        if (dst) pixman_image_unref(dst);
        for (auto* s : sources) pixman_image_unref(s);
    }
    bool ok() const { return scene.elements.size() == 3640 && !frames.empty(); }
    bool ready(benchmark::State& state) const {
        if (ok()) return true;
        state.SkipWithError("the bluelight sheet is missing or the matrix did not fill");
        return false;
    }

    // Composites on `threads` threads, in bands of 32 rows from a counter; each band draws, in drawing order, the
    // part of every sprite's visible box that lies in it, with `draw(picture index, place, band's rows)`.
    template <class Draw>
    void banded(benchmark::State& state, int threads, Draw draw) {
        constexpr int kRows = 32;
        const int bands = (target.height() + kRows - 1) / kRows;
        // Which sprites touch each band, found once: a floor walks no tree.
        std::vector<std::vector<int>> inBand(static_cast<size_t>(bands));
        for (int i = 0; i < static_cast<int>(places.size()); ++i) {
            const int y0 = std::max(0, places[static_cast<size_t>(i)].y + visible.y0);
            const int y1 = std::min(target.height(), places[static_cast<size_t>(i)].y + visible.y1);
            for (int b = y0 / kRows; y0 < y1 && b <= (y1 - 1) / kRows; ++b) inBand[static_cast<size_t>(b)].push_back(i);
        }
        platform::WorkerPool pool(threads - 1, std::chrono::microseconds{1000});
        size_t step = 0;
        for (auto _ : state) {
            const size_t frame = ++step % frames.size();
            pool.parallelFor(bands, [&](int b) {
                const int r0 = b * kRows, r1 = std::min(target.height(), r0 + kRows);
                target.fillRect(0, r0, target.width(), r1 - r0, 0xFF000000);
                for (int i : inBand[static_cast<size_t>(b)]) draw(frame, places[static_cast<size_t>(i)], r0, r1);
            });
            benchmark::DoNotOptimize(target.data());
        }
    }
};

void HeavyFrame_PixmanFloor(benchmark::State& state) {
    FloorScene f;
    if (!f.ready(state)) return;
    size_t step = 0;
    for (auto _ : state) {
        f.target.fill(0xFF000000);
        const auto* src = f.sources[++step % f.sources.size()];
        for (const auto& p : f.places)
            pixman_image_composite32(PIXMAN_OP_OVER, const_cast<pixman_image_t*>(src), nullptr, f.dst, 0, 0, 0, 0, p.x,
                                     p.y, f.side, f.side);
        benchmark::DoNotOptimize(f.target.data());
    }
}
BENCHMARK(HeavyFrame_PixmanFloor)->Name("HeavyFrame/PixmanFloor")->Unit(benchmark::kMillisecond);

void HeavyFrame_BandedPixman(benchmark::State& state) {
    FloorScene f;
    if (!f.ready(state)) return;
    f.banded(state, static_cast<int>(state.range(0)), [&f](size_t frame, const FloorScene::Place& p, int r0, int r1) {
        const int y0 = std::max(r0, p.y + f.visible.y0), y1 = std::min(r1, p.y + f.visible.y1);
        const int x0 = std::max(0, p.x + f.visible.x0), x1 = std::min(f.target.width(), p.x + f.visible.x1);
        if (y0 >= y1 || x0 >= x1) return;
        pixman_image_composite32(PIXMAN_OP_OVER, f.sources[frame], nullptr, f.dst, x0 - p.x, y0 - p.y, 0, 0, x0, y0,
                                 x1 - x0, y1 - y0);
    });
}
BENCHMARK(HeavyFrame_BandedPixman)->Name("HeavyFrame/BandedPixman")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void HeavyFrame_BandedSpan(benchmark::State& state) {
    FloorScene f;
    if (!f.ready(state)) return;
    f.banded(state, static_cast<int>(state.range(0)), [&f](size_t frame, const FloorScene::Place& p, int r0, int r1) {
        platform::sprite_over::composite(f.target.data(), f.target.stride() / 4, 0, *f.frames[frame], p.x, p.y, 0, r0,
                                         f.target.width(), r1);
    });
}
BENCHMARK(HeavyFrame_BandedSpan)->Name("HeavyFrame/BandedSpan")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
