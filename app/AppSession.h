#pragma once
#include <memory>

#include "app/AppOptions.h"
#include "platform/Runtime.h"

namespace platform {
class VirtualClock;
class FrameStats;
class StorageLock;
}

// Builds the runtime for the chosen backend, places the app's entry on the stage and gives the first resize.
class AppSession {
public:
    // Takes the storage folder first; when another app holds it, says so and builds nothing (refused()).
    explicit AppSession(const AppOptions& o);
    ~AppSession();
    bool refused() const { return !rt_; }
    platform::Runtime& runtime() { return *rt_; }
    platform::VirtualClock* virtualClock() { return vclock_; }
    // Places the entry and posts the first resize.
    void start();

    static std::filesystem::path defaultStorageDir();

private:
    AppOptions opts_;
    std::unique_ptr<platform::StorageLock> lock_; // held for the whole run, released last
    platform::VirtualClock* vclock_ = nullptr;
    std::unique_ptr<platform::Runtime> rt_;
    std::unique_ptr<platform::FrameStats> stats_; // --frame-stats: its summary is written when the session ends
};
