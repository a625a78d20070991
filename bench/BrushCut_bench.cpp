// Cutting one brush at a 1080-pixel stage: decoding its sheet and scaling its 32 cells into 98-pixel frames.
#include <benchmark/benchmark.h>

#include "drawing/ClassElement.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

namespace {

void BrushCut(benchmark::State& state) {
    platform::testing::TestRuntime rt;
    // Read once, ahead of the timed loop, so file access is not part of the figure.
    auto bytes = rt.storage().readBytes(rt.storage().appDir() / "assets" / "bluelight.png", ClassElement::kSheetFileCap);
    if (!bytes) {
        state.SkipWithError("assets/bluelight.png is missing");
        return;
    }
    // Sheet and frames are locals of the loop body, so freeing them is timed along with decoding
    // and cutting.
    for (auto _ : state) {
        auto sheet = platform::Picture::decodePng(*bytes);
        auto frames = ClassElement::CreateAsset(*sheet, 98, 128);
        // Keeps the optimizer from dropping frames that nothing else reads.
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BrushCut)->Unit(benchmark::kMillisecond);

void BrushCut_CutOnly(benchmark::State& state) {
    platform::testing::TestRuntime rt;
    auto bytes = rt.storage().readBytes(rt.storage().appDir() / "assets" / "bluelight.png", ClassElement::kSheetFileCap);
    if (!bytes) {
        state.SkipWithError("assets/bluelight.png is missing");
        return;
    }
    // Decoded once outside the loop: the gap between BrushCut and this benchmark is roughly the
    // cost of decoding the sheet.
    auto sheet = platform::Picture::decodePng(*bytes);
    for (auto _ : state) {
        auto frames = ClassElement::CreateAsset(*sheet, 98, 128);
        benchmark::DoNotOptimize(frames.data());
    }
}
// The filter "BrushCut" picks both benchmarks, "BrushCut/CutOnly" just this one.
BENCHMARK(BrushCut_CutOnly)->Name("BrushCut/CutOnly")->Unit(benchmark::kMillisecond);

} // namespace
