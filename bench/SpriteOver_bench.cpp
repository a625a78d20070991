// The sprite OVER alone, once per instruction set this processor (or this WebAssembly module) runs: the heavy frame's
// 3,640 round glow sprites of 98 pixels at its places (20 x 26 cells, seven a cell) over a 1080 x 1320 canvas, on one
// thread, each sprite through its row spans as the renderer draws it. SpriteOver/plain against SpriteOver/<vector
// set> in one run is what the vector code buys; the web build's figures beside the native ones, what the browser
// costs the hottest loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/raster/Picture.h"
#include "platform/raster/SpriteOver.h"

namespace {

namespace so = platform::sprite_over;

// A glow dot as the brushes hold it: premultiplied, its alpha falling from the middle to nothing at the rim, a
// quarter of it fully opaque, clear outside the disc.
platform::PicturePtr glowDot(int side) {
    auto p = platform::Picture::create(side, side);
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            const auto a = static_cast<uint32_t>(d >= 1 ? 0 : d < 0.5 ? 255 : std::lround(255 * (1 - d) * 2));
            p->data()[y * p->stride() / 4 + x] = a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | a;
        }
    p->changed();
    return p;
}

void SpriteOver(benchmark::State& state, so::InstructionSet set) {
    constexpr int kSide = 98, kColumns = 20, kRows = 26, kPerCell = 7;
    const platform::PicturePtr dot = glowDot(kSide);
    platform::Picture canvas(1080, 1320, 0xFF204060);
    uint32_t* rows = canvas.data();
    const int stride = canvas.stride() / 4;
    const double cellW = 1080.0 / kColumns, cellH = 1320.0 / kRows, step = 0.63 / kPerCell;
    for (auto _ : state) {
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                for (int i = 0; i < kPerCell; ++i) {
                    const int x = static_cast<int>((c + 0.2 + step * i) * cellW) - kSide / 2;
                    const int y = static_cast<int>((r + 0.8 - step * i) * cellH) - kSide / 2;
                    so::composite(set, rows, stride, 0, *dot, x, y, 0, 0, canvas.width(), canvas.height());
                }
        benchmark::DoNotOptimize(rows);
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = kColumns * kRows * kPerCell;
}

// One benchmark per instruction set, named for it: the sets differ between processors and builds.
const bool registered = [] {
    for (so::InstructionSet set : so::available())
        benchmark::RegisterBenchmark((std::string("SpriteOver/") + so::name(set)).c_str(), SpriteOver, set)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
