#pragma once
#include <cstdint>

namespace platform {
class Runtime;
class VirtualClock;
} // namespace platform

namespace platform::headless {

// Moves the virtual clock forward by `ms`, running the runtime's frame cycle at every due timer and display frame
// on the way, in time order. Before each pass, work in flight on other threads gets a bounded real time to report.
// Returns the number of frames run. It stops early once the run is to end (runEnding).
int64_t advanceVirtual(Runtime& rt, VirtualClock& clock, int64_t ms);

// From now on SIGTERM and SIGINT ask the headless run to end, as they end the desktop's, instead of killing the
// process on the spot.
void catchTermination();
// A termination signal arrived since catchTermination().
bool terminationRequested();
// The run is to end: the app asked to quit, or a termination signal arrived.
bool runEnding(Runtime& rt);

} // namespace platform::headless
