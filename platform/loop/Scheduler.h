#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace detail {
struct TimerEntry {
    int64_t due = 0;
    int64_t interval = 0; // 0: one-shot
    uint64_t order = 0;   // ties run in the order they were scheduled
    bool cancelled = false;
    std::function<void()> fn;
};
} // namespace detail

// Handle of a pending delay or timer. Destroying the handle cancels it, so an owner that keeps its handle as a
// member never receives a late callback. detach() lets a timer run without an owner.
class [[nodiscard]] TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerEntry> e) : entry_(std::move(e)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            entry_ = std::move(o.entry_);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel() {
        if (entry_) entry_->cancelled = true;
        entry_.reset();
    }
    // True while the callback is still to come (a repeating timer stays pending until cancelled).
    bool pending() const { return entry_ && !entry_->cancelled && (entry_->fn != nullptr); }
    void detach() { entry_.reset(); }

private:
    std::shared_ptr<detail::TimerEntry> entry_;
};

// One-shot delays and repeating timers on the loop thread, run in time order.
class Scheduler {
public:
    TimerHandle delay(int64_t ms, std::function<void()> fn);
    TimerHandle every(int64_t ms, std::function<void()> fn);

    // Runs every timer due at or before `uptime`, in time order (a timer due during the run is run too).
    void runDue(int64_t uptime);
    // The uptime of the earliest pending timer.
    std::optional<int64_t> nextDue();
    // Where "now" is for newly scheduled timers.
    void setNow(int64_t uptime) { now_ = uptime; }
    int64_t nowUptime() const { return now_; }

private:
    void push(std::shared_ptr<detail::TimerEntry> e);
    void purge();
    std::vector<std::shared_ptr<detail::TimerEntry>> heap_;
    uint64_t counter_ = 0;
    int64_t now_ = 0;
};

} // namespace platform
