#pragma once
#include <memory>

#include "app/AppOptions.h"
#include "platform/Runtime.h"
#include "platform/storage/StorageLock.h"

namespace platform {
class VirtualClock;
class FrameStats;
class SoundManager;
}

// Builds the runtime for the chosen backend, places the app's entry on the stage and gives the first resize.
class AppSession {
public:
    // Takes the storage folder for this run, before anything else is done: nullptr, said in one line, when another
    // app holds it, so that this one touches nothing.
    static std::unique_ptr<platform::StorageLock> holdStorage(const AppOptions& o);
    // Builds the runtime on the storage folder that `lock` holds, playing through `sound`, the backend's device;
    // without one (headless runs) a manager that records what it was asked to play.
    AppSession(const AppOptions& o, std::unique_ptr<platform::StorageLock> lock,
               std::unique_ptr<platform::SoundManager> sound = nullptr);
    ~AppSession();
    platform::Runtime& runtime() { return *rt_; }
    platform::VirtualClock* virtualClock() { return vclock_; }
    // Places the entry and posts the first resize.
    void start();

    static std::filesystem::path defaultStorageDir();
    static std::filesystem::path storageDirOf(const AppOptions& o);

private:
    AppOptions opts_;
    std::unique_ptr<platform::StorageLock> lock_; // held for the whole run, released last
    platform::VirtualClock* vclock_ = nullptr;
    std::unique_ptr<platform::Runtime> rt_;
    std::unique_ptr<platform::FrameStats> stats_; // --frame-stats: its summary is written when the session ends
};
