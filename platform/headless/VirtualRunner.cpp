#include "platform/headless/VirtualRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/Runtime.h"
#include "platform/display/Stage.h"

namespace platform::headless {

int64_t advanceVirtual(Runtime& rt, VirtualClock& clock, int64_t& nextFrame, int64_t ms) {
    Loop& loop = rt.loop();
    // Saturates instead of overflowing: a caller's huge step ends at the clock's last moment.
    const int64_t step = std::max<int64_t>(0, ms), now = clock.uptime();
    const int64_t end = step > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max() : now + step;
    int64_t frames = 0;
    for (;;) {
        loop.settle(std::chrono::milliseconds(3000));
        loop.runTimers();
        const double fps = rt.stage() ? rt.stage()->frameRate() : 30;
        const int64_t framePeriod = std::max<int64_t>(1, static_cast<int64_t>(std::llround(1000.0 / fps)));
        if (nextFrame <= clock.uptime()) {
            loop.runFrameHandlers();
            ++frames;
            nextFrame = clock.uptime() + framePeriod;
            loop.runPosted();
        }
        int64_t next = std::min(end, nextFrame);
        if (auto due = loop.scheduler().nextDue()) next = std::min(next, std::max(*due, clock.uptime()));
        if (clock.uptime() >= end && next >= end) break;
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
