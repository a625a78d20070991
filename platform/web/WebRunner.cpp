#include "platform/web/WebRunner.h"

#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <vector>

#include "platform/FrameCycle.h"
#include "platform/FrameStats.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/loop/Loop.h"
#include "platform/raster/Picture.h"
#include "platform/web/FrameStaging.h"
#include "platform/web/PageInput.h"

// The page's side (platform/web/js/web_shell.js); each call runs on the page's thread while this one waits.
extern "C" {
void glimmer_web_attach(int32_t* wake, int32_t* inputWaiting);
int glimmer_web_take_input(platform::web::PageInput* into, int capacity);
void glimmer_web_present(const int32_t* rects, int count, const uint8_t* pixels, int width, int height);
void glimmer_web_detach();
}

namespace platform::web {

namespace {

// Words in shared memory that the page sets and this thread waits on.
struct PageSignals {
    std::atomic<int32_t> wake{0};         // counts wakes: a display frame, input, work posted
    std::atomic<int32_t> inputWaiting{0}; // the page has queued input
};
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t));

void wakeLoop(PageSignals& s) {
    s.wake.fetch_add(1);
    emscripten_futex_wake(&s.wake, INT_MAX);
}

} // namespace

int runWeb(Runtime& rt) {
    static PageSignals signals; // lives as long as the page may write to it
    Stage& stage = *rt.stage();
    Loop& loop = rt.loop();
    FrameCycle& cycle = rt.frames();
    glimmer_web_attach(reinterpret_cast<int32_t*>(&signals.wake), reinterpret_cast<int32_t*>(&signals.inputWaiting));
    loop.setWaker([] { wakeLoop(signals); });
    cycle.setDrawInputAtOnce(true);
    cycle.note("frames copied into the page's canvas where they changed");

    std::vector<PageInput> inputs(256);
    cycle.setInputSource([&] {
        while (signals.inputWaiting.exchange(0) != 0) {
            int n = 0;
            do {
                n = glimmer_web_take_input(inputs.data(), static_cast<int>(inputs.size()));
                for (int i = 0; i < n; ++i) deliver(inputs[i], stage);
            } while (n == static_cast<int>(inputs.size()));
        }
    });
    FrameStaging staging;
    int shownW = 0, shownH = 0;
    cycle.setPresenter([&](const Picture& frame) {
        const auto t0 = std::chrono::steady_clock::now();
        // A frame of another size (the first) goes whole: the canvas starts again at that size.
        const bool whole = frame.width() != shownW || frame.height() != shownH;
        stageFrame(frame, cycle.damage(), whole, staging);
        const double stagedMs = FrameStats::since(t0);
        if (staging.count() > 0)
            glimmer_web_present(staging.rects.data(), staging.count(), staging.pixels.data(), frame.width(), frame.height());
        shownW = frame.width();
        shownH = frame.height();
        cycle.reportPresent(stagedMs, FrameStats::since(t0) - stagedMs);
    });

    while (!rt.quitRequested()) {
        const int32_t seen = signals.wake.load();
        cycle.step();
        if (rt.quitRequested()) break;
        // Sleep until the next frame or timer, or until the page or another thread wakes the loop.
        const int64_t wait = cycle.nextWake() - rt.clock().uptime();
        if (wait > 0 && !loop.hasPosted() && signals.inputWaiting.load() == 0)
            emscripten_futex_wait(&signals.wake, static_cast<uint32_t>(seen), static_cast<double>(std::min<int64_t>(wait, 100)));
    }
    cycle.setInputSource(nullptr);
    cycle.setPresenter(nullptr);
    // The app's leave: it hears that it leaves the screen and keeps what it must; the page goes dark.
    stage.deactivate();
    loop.runPosted();
    loop.setWaker(nullptr);
    glimmer_web_detach();
    return 0;
}

} // namespace platform::web
