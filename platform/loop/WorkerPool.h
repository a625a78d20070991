#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class Loop;

// A fixed set of threads that live as long as the pool: work is handed to them, never threads made per task.
// Tasks touch no app state; what they find goes back to the loop as a posted completion.
class WorkerPool {
public:
    // `workers` threads besides the callers (0: every task runs on the thread that asks). A worker that runs out of
    // work watches for more for `spin` before it sleeps, and a caller of parallelFor() watches for the last index
    // to finish as long: for a pool that draws frames, whose work comes every few milliseconds, waking a sleeping
    // thread costs more than the watching (a tenth of a millisecond and more on a virtual machine).
    // The threads carry `name` (at most 15 characters), so that top, perf and /proc tell the pools apart.
    explicit WorkerPool(int workers, std::chrono::microseconds spin = std::chrono::microseconds{0},
                        const char* name = "worker");
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return static_cast<int>(threads_.size()); }
    // No work will come for a while (a frame is done, the next is many milliseconds away): the workers sleep at
    // once instead of watching, until the next work is handed to them.
    void rest() { resting_.store(true, std::memory_order_release); }
    // Work will come in a moment (a frame begins whose phases will hand work out): sleeping workers wake and watch
    // for it, so that it does not wait for them to wake.
    void wake();
    // Which of the pool's threads runs the caller: 1 to workers() for its own, 0 for any other (the caller of
    // parallelFor()), so that work on it may keep one state per thread.
    int currentThread() const;
    // Runs `task` on a worker (on the calling thread when there is none).
    void submit(std::function<void()> task);
    // Runs fn(0) .. fn(n - 1) on the workers and the calling thread, each index once, handed out in order from one
    // shared counter; returns when all have run.
    void parallelFor(int n, const std::function<void(int)>& fn);
    // The same, each thread first running a share of its own: the pool's threads and the caller each take an
    // equal run of the indices, in order, then help with the others'. Work given in the same order every time
    // (the bands of a frame) thus mostly lands on the thread that did it last time, whose cache still holds it.
    void parallelForByThread(int n, const std::function<void(int)>& fn);

    // The threads this machine offers the app: the cores the process may run on (its CPU affinity), at most 8.
    static int machineThreads();
    // The pool of background jobs (decoding and the like), made on first use.
    static WorkerPool& background();

private:
    void work();
    void run(int n, int shares, const std::function<void(int)>& fn);
    // Whether `ready` became true within the spin time.
    template <class Ready>
    bool watch(Ready ready) const;
    const std::chrono::microseconds spin_;
    std::atomic<int> queued_{0}; // tasks in the queue, read without the lock by watching workers
    std::atomic<bool> stopping_{false};
    std::atomic<bool> resting_{false}; // set by rest(), cleared when work is handed out
    uint64_t wakes_ = 0;               // calls of wake(), under the lock
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
};

// Runs `work` on the background pool; the completion it returns runs on the loop thread. The loop counts it as
// work in flight until the completion is posted.
void runInBackground(Loop& loop, std::function<std::function<void()>()> work);

} // namespace platform
