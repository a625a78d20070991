#include "platform/headless/VirtualRunner.h"

#include <algorithm>
#include <chrono>

#include "platform/FrameCycle.h"
#include "platform/Runtime.h"

namespace platform::headless {

int64_t advanceVirtual(Runtime& rt, VirtualClock& clock, int64_t ms) {
    Loop& loop = rt.loop();
    FrameCycle& cycle = rt.frames();
    const int64_t end = clock.uptime() + std::max<int64_t>(0, ms);
    int64_t frames = 0;
    for (;;) {
        loop.settle(std::chrono::milliseconds(3000));
        if (cycle.step()) {
            ++frames;
            // What the frame's handlers posted runs at the frame's time, before the clock jumps on.
            loop.runPosted();
        }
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
