#include "platform/loop/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/loop/Loop.h"

namespace platform {

namespace {
// Which pool's worker this thread is, and which of its threads (1 and up; callers count as 0).
thread_local const WorkerPool* tlPool = nullptr;
thread_local int tlIndex = 0;
} // namespace

WorkerPool::WorkerPool(int workers, std::chrono::microseconds spin, const char* name) : spin_(spin) {
    const std::string threadName = std::string(name).substr(0, 15);
    for (int i = 0; i < workers; ++i)
        threads_.emplace_back([this, i, threadName] {
#if defined(__linux__)
            pthread_setname_np(pthread_self(), threadName.c_str());
#endif
            tlPool = this;
            tlIndex = i + 1;
            work();
        });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

template <class Ready>
bool WorkerPool::watch(Ready ready) const {
    if (spin_.count() <= 0) return ready();
    const auto until = std::chrono::steady_clock::now() + spin_;
    for (int i = 0;; ++i) {
        if (ready()) return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

void WorkerPool::work() {
    for (;;) {
        watch([this] {
            return queued_.load(std::memory_order_acquire) > 0 || stopping_.load(std::memory_order_relaxed) ||
                   resting_.load(std::memory_order_relaxed);
        });
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const uint64_t woken = wakes_;
            wake_.wait(lock, [this, woken] { return stopping_ || !queue_.empty() || wakes_ != woken; });
            if (queue_.empty()) {
                if (stopping_) return; // and nothing left to do
                continue;              // woken to watch for work about to come
            }
            task = std::move(queue_.front());
            queue_.pop_front();
            queued_.fetch_sub(1, std::memory_order_relaxed);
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
        resting_.store(false, std::memory_order_relaxed);
        queue_.push_back(std::move(task));
        queued_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_one();
}

void WorkerPool::wake() {
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        resting_.store(false, std::memory_order_relaxed);
        ++wakes_;
    }
    wake_.notify_all();
}

int WorkerPool::currentThread() const { return tlPool == this ? tlIndex : 0; }

void WorkerPool::parallelFor(int n, const std::function<void(int)>& fn) { run(n, 1, fn); }

void WorkerPool::parallelForByThread(int n, const std::function<void(int)>& fn) { run(n, workers() + 1, fn); }

void WorkerPool::run(int n, int shares, const std::function<void(int)>& fn) {
    if (n <= 0) return;
    shares = std::clamp(shares, 1, n);
    // Shared with helpers that may start only after every index is taken: they then find nothing left to run.
    struct alignas(64) Share {
        std::atomic<int> next{0};
        int end = 0;
    };
    struct Run {
        std::unique_ptr<Share[]> shares;
        int count = 0, n = 0;
        std::atomic<int> done{0};
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto run = std::make_shared<Run>();
    run->n = n;
    run->count = shares;
    run->shares = std::make_unique<Share[]>(static_cast<size_t>(shares));
    for (int k = 0; k < shares; ++k) {
        run->shares[k].next.store(static_cast<int>(static_cast<int64_t>(n) * k / shares), std::memory_order_relaxed);
        run->shares[k].end = static_cast<int>(static_cast<int64_t>(n) * (k + 1) / shares);
    }
    // Each thread runs its own share first, then helps with the others', each from one counter of its own.
    auto take = [this, run, &fn] {
        const int me = tlPool == this ? tlIndex % run->count : 0;
        int ran = 0;
        for (int s = 0; s < run->count; ++s) {
            Share& share = run->shares[(me + s) % run->count];
            for (int i; (i = share.next.fetch_add(1)) < share.end; ++ran) fn(i);
        }
        if (ran == 0) return;
        std::lock_guard<std::mutex> lock(run->mutex);
        if (run->done.fetch_add(ran, std::memory_order_release) + ran == run->n) run->finished.notify_all();
    };
    const int helpers = std::min(n - 1, workers());
    if (helpers > 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            resting_.store(false, std::memory_order_relaxed);
            // Helpers hold the run, not `fn`: they touch `fn` only for an index taken while the caller still waits.
            for (int i = 0; i < helpers; ++i) queue_.emplace_back(take);
            queued_.fetch_add(helpers, std::memory_order_release);
        }
        if (helpers == 1) wake_.notify_one();
        else wake_.notify_all();
    }
    take();
    if (watch([&run] { return run->done.load(std::memory_order_acquire) == run->n; })) return;
    std::unique_lock<std::mutex> lock(run->mutex);
    run->finished.wait(lock, [&run] { return run->done.load(std::memory_order_acquire) == run->n; });
}

int WorkerPool::machineThreads() {
    // The cores this process may run on, not every core of the host: a container, `taskset` or a phone's big
    // cores leave fewer, and a thread more than there are cores only waits for its turn and evicts the others'
    // caches.
    int cores = 0;
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

WorkerPool& WorkerPool::background() {
    // Background jobs (decoding, art prepared while the splash shows) share the cores with the frames: one thread
    // fewer than the cores leaves the loop thread its own, with at least one and at most four.
    static WorkerPool pool(std::clamp(machineThreads() - 1, 1, 4), std::chrono::microseconds{0}, "background");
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
