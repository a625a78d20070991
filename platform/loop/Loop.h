#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/loop/Clock.h"
#include "platform/loop/Scheduler.h"
#include "platform/loop/Subscribers.h"

namespace platform {

// The app's one thread of work: completions posted by workers, due timers in time order, then (from the backend)
// input and one display frame. Workers never touch app state; they post().
class Loop {
public:
    explicit Loop(Clock& clock) : clock_(clock) {}

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    TimerHandle delay(int64_t ms, std::function<void()> fn) {
        scheduler_.setNow(clock_.uptime());
        return scheduler_.delay(ms, std::move(fn));
    }
    TimerHandle every(int64_t ms, std::function<void()> fn) {
        scheduler_.setNow(clock_.uptime());
        return scheduler_.every(ms, std::move(fn));
    }

    // Any thread: queues a task for the loop thread.
    void post(std::function<void()> fn);
    // Runs every posted task (also those posted while running). Returns how many ran.
    int runPosted();
    // Runs due timers for the clock's current time.
    void runTimers() { scheduler_.runDue(clock_.uptime()); }

    // Work in flight on other threads (transfers, decodes, deletions) that will post a completion. Headless runs
    // wait, within a bounded real time, for this to reach zero before the virtual clock moves.
    void beginWork() {
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_.fetch_add(1);
        ++workGeneration_;
    }
    void endWork();
    int inFlight() const { return inFlight_.load(); }
    // Waits until nothing is in flight and no task is posted, or the real time runs out; runs posted tasks.
    // The time is counted afresh whenever a piece of work begins or ends, so a chain of requests that each answer
    // in time is waited for whole (up to ten times the limit). Work that has already used up one wait is not
    // waited for again until the work in flight changes, so a request that never answers costs the bounded time
    // once, not at every step.
    void settle(std::chrono::milliseconds limit);
    // Blocks until a task is posted or the time runs out (the desktop loop's idle wait).
    void waitForPost(std::chrono::milliseconds limit);
    // Whether a posted task waits to run.
    bool hasPosted() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !posted_.empty();
    }
    // Called on the posting thread with every post (under the loop's lock, so that once it is replaced the old one
    // is not running): a backend whose idle wait is its window system's own wakes it here. None: none is called.
    void setWaker(std::function<void()> wake) {
        std::lock_guard<std::mutex> lock(mutex_);
        waker_ = std::move(wake);
    }

    // Display frames: handlers run once per frame, in subscription order.
    Connection onFrame(std::function<void()> fn);
    void runFrameHandlers();
    // Display frames begun so far, and whether their handlers are running now: a handler that starts during a
    // frame is first called at the next one.
    uint64_t frameNumber() const { return frameNumber_; }
    bool inFrame() const { return inFrame_; }

private:
    Clock& clock_;
    Scheduler scheduler_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> posted_;
    std::function<void()> waker_;
    std::atomic<int> inFlight_{0};
    uint64_t workGeneration_ = 0;    // changes with every begin and end of work (under mutex_)
    uint64_t stalledGeneration_ = ~0ULL;
    Subscribers<std::function<void()>> frames_;
    uint64_t frameNumber_ = 0;
    bool inFrame_ = false;
};

// The installed runtime's loop, for the parts of the platform below the runtime that post to it. Defined by the
// runtime's assembly (Runtime.cpp); aborts with a message when no runtime is installed.
Loop& appLoop();

} // namespace platform
