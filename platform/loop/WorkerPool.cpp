#include "platform/loop/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/loop/Loop.h"

namespace platform {

WorkerPool::WorkerPool(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and nothing left to do
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

void WorkerPool::submit(std::function<void()> task) {
    if (threads_.empty()) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::parallelFor(int n, const std::function<void(int)>& fn) {
    if (n <= 0) return;
    // Shared with helpers that may start only after every index is taken: they then find nothing left to run.
    struct Run {
        std::atomic<int> next{0};
        int n = 0;
        int done = 0;
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto run = std::make_shared<Run>();
    run->n = n;
    auto take = [run, &fn] {
        int ran = 0;
        for (int i; (i = run->next.fetch_add(1)) < run->n; ++ran) fn(i);
        if (ran == 0) return;
        std::lock_guard<std::mutex> lock(run->mutex);
        run->done += ran;
        if (run->done == run->n) run->finished.notify_all();
    };
    const int helpers = std::min(n - 1, workers());
    if (helpers > 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Helpers hold the run, not `fn`: they touch `fn` only for an index taken while the caller still waits.
            for (int i = 0; i < helpers; ++i) queue_.emplace_back(take);
        }
        if (helpers == 1) wake_.notify_one();
        else wake_.notify_all();
    }
    take();
    std::unique_lock<std::mutex> lock(run->mutex);
    run->finished.wait(lock, [&run] { return run->done == run->n; });
}

int WorkerPool::machineThreads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw), 1, 8);
}

WorkerPool& WorkerPool::background() {
    static WorkerPool pool(machineThreads());
    return pool;
}

void runInBackground(Loop& loop, std::function<std::function<void()>()> work) {
    loop.beginWork();
    WorkerPool::background().submit([&loop, work = std::move(work)] {
        auto completion = work();
        // Posted before the work ends, so that whoever waits for the work finds its completion.
        loop.post([completion = std::move(completion)] {
            if (completion) completion();
        });
        loop.endWork();
    });
}

} // namespace platform
