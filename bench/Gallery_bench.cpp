// The gallery opening on 300 saved pictures: from the tap to the first row of thumbnails shown (Gallery/Open/FirstRow)
// and to every thumbnail in sight (Gallery/Open/Screen), with the thumbnail cache of the storage folder filled by an
// earlier opening (Warm) or empty, as at the first opening after an update (Cold). Each saved picture is a canvas
// of 1080x1320 strewn with soft dots of many colours, as a child's picture is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "core/GlobalVarContainer.h"
#include "gallery/ClassGalleryForm.h"
#include "gallery/SavedPictures.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

namespace {

using GV = GlobalVarContainer;
namespace fs = std::filesystem;
constexpr int kPictures = 300;

std::vector<uint8_t> childsPicture() {
    auto p = platform::Picture::create(1080, 1320, 0xFF000000);
    std::mt19937 rng(7);
    for (int dot = 0; dot < 3000; ++dot) {
        const int cx = int(rng() % 1080), cy = int(rng() % 1320), r = 6 + int(rng() % 10);
        const uint32_t colour = 0xFF000000 | (rng() & 0xFFFFFF);
        for (int y = std::max(0, cy - r); y < std::min(1320, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(1080, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p->setPixel32(x, y, colour);
    }
    return p->encodePng();
}

// A storage folder holding the saved pictures, made once for every run of the benchmarks.
const fs::path& savedFolder() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("glimmer-bench-gallery-" + std::to_string(getpid()));
        fs::create_directories(d);
        const auto png = childsPicture();
        platform::testing::TestRuntime::Options o;
        o.storageDir = d;
        platform::testing::TestRuntime rt(o);
        for (int i = 0; i < kPictures; ++i) {
            const fs::path file = newPictureFile(rt.storage(), d, 1767225600000 + int64_t(i) * 61000);
            rt.storage().writeBytes(file, png);
            rt.storage().writeBytes(pictureModelFile(file), std::vector<uint8_t>{'G', 'L', 'K', 'P'});
        }
        return d;
    }();
    return dir;
}

void GalleryOpen(benchmark::State& state, bool warm, bool wholeScreen) {
    platform::testing::TestRuntime::Options o;
    o.storageDir = savedFolder();
    platform::testing::TestRuntime rt(o);
    GV::ResetForTests();
    GV::_stageWidth = 1080;
    GV::_stageHeight = 1920;
    GV::ButtonSize = 120;
    GV::DrawAreaWidth = 1080;
    GV::DrawAreaHeight = 1320.06;
    const fs::path cache = rt.storage().inStorage(ClassGalleryForm::kCacheFolder);
    auto& loop = rt.rt().loop();
    auto open = [&] {
        auto form = std::make_shared<ClassGalleryForm>(savedFolder(), [](std::span<const uint8_t>) { return false; });
        rt.stage().addChild(form);
        return form;
    };
    auto inSight = [&](const ClassGalleryForm& form) {
        int n = 0;
        for (const auto& item : form.Items()) n += item.tile->y() + form.Scroll() < 1920;
        return n;
    };
    if (warm) {
        auto form = open();
        const int target = inSight(*form);
        while (form->ThumbnailsShown() < target) rt.advance(16);
        form->Destroy();
        form->removeFromParent();
        rt.settle();
    }
    for (auto _ : state) {
        if (!warm) {
            fs::remove_all(cache);
        }
        const auto start = std::chrono::steady_clock::now();
        auto form = open();
        const int target = wholeScreen ? inSight(*form) : ClassGalleryForm::kColumns;
        // The loop as the app turns it: completions as they come, a display frame between.
        while (form->ThumbnailsShown() < target) {
            loop.runFrameHandlers();
            if (loop.runPosted() == 0) loop.waitForPost(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["thumbnails"] = form->ThumbnailsShown();
        form->Destroy();
        form->removeFromParent();
        rt.settle();
    }
    state.counters["pictures"] = double(kPictures);
}

} // namespace

BENCHMARK_CAPTURE(GalleryOpen, FirstRow/Cold, false, false)->Name("Gallery/Open/FirstRow/Cold")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GalleryOpen, FirstRow/Warm, true, false)->Name("Gallery/Open/FirstRow/Warm")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GalleryOpen, Screen/Cold, false, true)->Name("Gallery/Open/Screen/Cold")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GalleryOpen, Screen/Warm, true, true)->Name("Gallery/Open/Screen/Warm")->UseManualTime()->Unit(benchmark::kMillisecond);
