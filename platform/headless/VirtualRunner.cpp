#include "platform/headless/VirtualRunner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <limits>

#include "platform/FrameCycle.h"
#include "platform/Runtime.h"

namespace platform::headless {

namespace {
volatile std::sig_atomic_t terminated = 0;
void onTermination(int) { terminated = 1; }
} // namespace

void catchTermination() {
    struct sigaction sa {};
    sa.sa_handler = onTermination;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool terminationRequested() { return terminated != 0; }

bool runEnding(Runtime& rt) { return rt.quitRequested() || terminationRequested(); }

int64_t advanceVirtual(Runtime& rt, VirtualClock& clock, int64_t ms) {
    Loop& loop = rt.loop();
    FrameCycle& cycle = rt.frames();
    // Saturates instead of overflowing: a caller's huge step ends at the clock's last moment.
    const int64_t step = std::max<int64_t>(0, ms), now = clock.uptime();
    const int64_t end = step > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max() : now + step;
    int64_t frames = 0;
    for (;;) {
        if (runEnding(rt)) return frames;
        loop.settle(std::chrono::milliseconds(3000));
        if (cycle.step()) {
            ++frames;
            // What the frame's handlers posted runs at the frame's time, before the clock jumps on.
            loop.runPosted();
        }
        // What the timers and the frame started (requests, decodes) reports before the clock moves on.
        loop.settle(std::chrono::milliseconds(3000));
        if (runEnding(rt)) return frames; // the clock stays where the run ended
        const int64_t next = std::min(end, std::max(cycle.nextWake(), clock.uptime()));
        if (next <= clock.uptime()) {
            if (clock.uptime() >= end) break;
            continue;
        }
        clock.advanceTo(next);
    }
    loop.settle(std::chrono::milliseconds(3000));
    loop.runTimers();
    return frames;
}

} // namespace platform::headless
