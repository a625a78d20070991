#pragma once
#include <memory>

#include "app/AppOptions.h"
#include "platform/Runtime.h"

namespace platform {
class VirtualClock;
class FrameStats;
}

// Builds the runtime for the chosen backend, places the app's entry on the stage and gives the first resize.
class AppSession {
public:
    explicit AppSession(const AppOptions& o);
    ~AppSession();
    platform::Runtime& runtime() { return *rt_; }
    platform::VirtualClock* virtualClock() { return vclock_; }
    // Places the entry and posts the first resize.
    void start();

    static std::filesystem::path defaultStorageDir();

private:
    AppOptions opts_;
    platform::VirtualClock* vclock_ = nullptr;
    std::unique_ptr<platform::Runtime> rt_;
    std::unique_ptr<platform::FrameStats> stats_; // --frame-stats: its summary is written when the session ends
};
