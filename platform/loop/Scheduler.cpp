/*
 * Keeps timers in a heap with the earliest due in front and runs them on the thread that calls
 * runDue(). Cancelling only flags the entry shared with the handle; purge() drops flagged entries
 * once they reach the front. During a run now_ moves forward through the due times and ends no
 * earlier than the given uptime.
 */
#include "platform/loop/Scheduler.h"

#include <algorithm>

namespace platform {

namespace {
// The standard heap functions put the greatest element in front, so comparing by "later" brings
// the earliest there.
bool later(const std::shared_ptr<detail::TimerEntry>& a, const std::shared_ptr<detail::TimerEntry>& b) {
    if (a->due != b->due) return a->due > b->due;
    return a->order > b->order;
}
} // namespace

void Scheduler::push(std::shared_ptr<detail::TimerEntry> e) {
    e->order = counter_++;
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), later);
}

TimerHandle Scheduler::delay(int64_t ms, std::function<void()> fn) {
    auto e = std::make_shared<detail::TimerEntry>();
    e->due = now_ + std::max<int64_t>(0, ms);
    e->fn = std::move(fn);
    push(e);
    return TimerHandle(e);
}

TimerHandle Scheduler::every(int64_t ms, std::function<void()> fn) {
    auto e = std::make_shared<detail::TimerEntry>();
    // At least 1, because runDue() takes an interval of 0 as one-shot.
    e->interval = std::max<int64_t>(1, ms);
    e->due = now_ + e->interval;
    e->fn = std::move(fn);
    push(e);
    return TimerHandle(e);
}

void Scheduler::purge() {
    while (!heap_.empty() && heap_.front()->cancelled) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        heap_.pop_back();
    }
}

std::optional<int64_t> Scheduler::nextDue() {
    purge();
    if (heap_.empty()) return std::nullopt;
    return heap_.front()->due;
}

void Scheduler::runDue(int64_t uptime) {
    for (;;) {
        purge();
        if (heap_.empty() || heap_.front()->due > uptime) break;
        std::pop_heap(heap_.begin(), heap_.end(), later);
        auto e = heap_.back();
        heap_.pop_back();
        // Timers scheduled from a callback count from the time the callback was due.
        now_ = std::max(now_, e->due);
        if (e->interval > 0) {
            // Counted from the due time, so a late run catches up: every(100) set at 0 runs ten
            // times in runDue(1000).
            e->due += e->interval;
            push(e);
            auto fn = e->fn; // a copy: the callback may cancel its own timer
            fn();
        } else {
            auto fn = std::move(e->fn);
            e->fn = nullptr;
            // Set before the call, so pending() is already false inside the callback.
            e->cancelled = true;
            fn();
        }
    }
    now_ = std::max(now_, uptime);
}

} // namespace platform
