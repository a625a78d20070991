#pragma once
#include <cstdint>

namespace platform {
class Runtime;
class VirtualClock;
} // namespace platform

namespace platform::headless {

// Moves the virtual clock forward by `ms`, running the runtime's frame cycle at every due timer and display frame
// on the way, in time order. Before each pass, work in flight on other threads gets a bounded real time to report.
// Returns the number of frames run.
int64_t advanceVirtual(Runtime& rt, VirtualClock& clock, int64_t ms);

} // namespace platform::headless
