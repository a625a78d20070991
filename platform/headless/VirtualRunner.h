#pragma once
#include <cstdint>

namespace platform {
class Runtime;
class VirtualClock;
} // namespace platform

namespace platform::headless {

// Moves the virtual clock forward by `ms`, stopping at every due timer and display frame on the way, in time
// order: posted completions first, then due timers, then the frame (frame handlers, then a render if anything
// changed). `nextFrame` carries the uptime of the next frame between calls. Before the clock moves, work in flight
// on other threads gets a bounded real time to report. Returns the number of frames run.
int64_t advanceVirtual(Runtime& rt, VirtualClock& clock, int64_t& nextFrame, int64_t ms);

} // namespace platform::headless
