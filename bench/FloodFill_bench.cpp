// Flood fill of a page's background region at 1080x1320: ours next to OpenCV's floodFill on the same pixels
// (zero tolerance, four neighbours). OpenCV serves only as the yardstick here.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "platform/display/Clip.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

#ifdef GLIMMER_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 1080, kH = 1320;

// The unfilled page as coloring sees it at low quality: line art without anti-aliasing on transparent pixels.
const platform::Picture& page() {
    static std::unique_ptr<platform::Picture> pic = [] {
        platform::testing::TestRuntime rt;
        auto book = platform::Clip::create("ClassColoringBook");
        book->gotoAndStop(2);
        auto p = std::make_unique<platform::Picture>(kW, kH, 0x00FFFFFF);
        const double s = book->naturalWidth() > 0 ? kW / book->naturalWidth() : 1;
        platform::Renderer::drawInto(*p, *book, platform::Matrix{s, 0, 0, s, 0, 0}, true, false);
        return p;
    }();
    return *pic;
}

void FloodFill_Glimmer(benchmark::State& state) {
    const auto& src = page();
    platform::Picture work(kW, kH);
    int64_t filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work.copyFrom(src);
        state.ResumeTiming();
        filled = work.floodFill(1, 1, 0xFF000000);
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["pixels"] = static_cast<double>(filled);
}
BENCHMARK(FloodFill_Glimmer)->Name("FloodFill/Glimmer")->Unit(benchmark::kMillisecond);

#ifdef GLIMMER_HAVE_OPENCV
void FloodFill_OpenCV(benchmark::State& state) {
    const auto& src = page();
    // Four-channel images are refused: the same pixels seen as one 32-bit channel.
    cv::Mat work(kH, kW, CV_32SC1);
    const cv::Mat from(kH, kW, CV_32SC1, const_cast<uint32_t*>(src.data()), static_cast<size_t>(src.stride()));
    int filled = 0;
    const double fill = static_cast<double>(static_cast<int32_t>(platform::Picture::premultiply(0xFF000000)));
    for (auto _ : state) {
        state.PauseTiming();
        from.copyTo(work);
        state.ResumeTiming();
        filled = cv::floodFill(work, cv::Point(1, 1), cv::Scalar(fill), nullptr, cv::Scalar(0), cv::Scalar(0),
                               4 | cv::FLOODFILL_FIXED_RANGE);
        benchmark::DoNotOptimize(work.data);
    }
    state.counters["pixels"] = filled;
}
BENCHMARK(FloodFill_OpenCV)->Name("FloodFill/OpenCV")->Unit(benchmark::kMillisecond);
#endif

} // namespace
