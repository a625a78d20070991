#include "platform/loop/Loop.h"

#include <algorithm>

namespace platform {

// Both tell the loop under the lock: a waiter that then finds nothing left to wait for may end the loop at once,
// and must not do so while this thread still uses its condition variable.
void Loop::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(fn));
    cv_.notify_all();
    if (waker_) waker_();
}

void Loop::endWork() {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_.fetch_sub(1);
    ++workGeneration_;
    cv_.notify_all();
}

int Loop::runPosted() {
    int n = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (posted_.empty()) break;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        scheduler_.setNow(clock_.uptime());
        fn();
        ++n;
    }
    return n;
}

void Loop::settle(std::chrono::milliseconds limit) {
    // The limit is per piece of work: a chain of requests that each report in time (one failure starting the next
    // at the same moment) is waited for whole, up to a last bound, while one that never reports costs the limit once.
    const auto start = std::chrono::steady_clock::now();
    const auto lastBound = start + 10 * limit;
    auto deadline = start + limit;
    uint64_t generation = ~0ULL;
    for (;;) {
        runPosted();
        std::unique_lock<std::mutex> lock(mutex_);
        if (inFlight_.load() == 0 && posted_.empty()) return;
        if (posted_.empty() && workGeneration_ == stalledGeneration_) return; // already waited for this work
        if (workGeneration_ != generation) {
            generation = workGeneration_;
            deadline = std::min(std::chrono::steady_clock::now() + limit, lastBound);
        }
        if (!cv_.wait_until(lock, deadline, [this] { return !posted_.empty() || inFlight_.load() == 0; })) {
            stalledGeneration_ = workGeneration_;
            lock.unlock();
            runPosted();
            return;
        }
    }
}

void Loop::waitForPost(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, limit, [this] { return !posted_.empty(); });
}

Connection Loop::onFrame(std::function<void()> fn) {
    return frames_.add(std::move(fn));
}

void Loop::runFrameHandlers() {
    ++frameNumber_;
    const bool outer = !inFrame_;
    inFrame_ = true;
    frames_.walk([](std::function<void()>& fn) { fn(); });
    if (outer) inFrame_ = false;
}

} // namespace platform
