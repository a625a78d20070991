/*
 * Reads wall time from the system clock but uptime from the steady one, so resetting the system's
 * time does not disturb intervals.
 */
#include "platform/loop/Clock.h"

#include <chrono>

namespace platform {

namespace {
int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// This reading is the zero of uptime().
RealClock::RealClock() : start_(steadyMs()) {}

int64_t RealClock::now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RealClock::uptime() const { return steadyMs() - start_; }

} // namespace platform
