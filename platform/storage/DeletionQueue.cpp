#include "platform/storage/DeletionQueue.h"

#include <system_error>

#include "platform/loop/Loop.h"

namespace platform {

DeletionQueue::~DeletionQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void DeletionQueue::run(Job& job) {
    bool ok = false;
    try {
        ok = job.work();
    } catch (...) {
        ok = false; // a failed deletion is reported as such, never thrown across the thread
    }
    job.loop->post([done = std::move(job.done), ok]() {
        if (done) done(ok);
    });
    job.loop->endWork();
}

void DeletionQueue::push(Loop& loop, std::function<bool()> work, std::function<void(bool)> done) {
    loop.beginWork();
    Job job{&loop, std::move(work), std::move(done)};
    std::unique_lock<std::mutex> lock(mutex_);
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { workerLoop(); });
        } catch (const std::system_error&) {
            // No thread to be had (a thread or memory limit): the queue is empty, so running it here keeps the order.
            lock.unlock();
            run(job);
            return;
        }
    }
    room_.wait(lock, [this] { return jobs_.size() < capacity_; });
    jobs_.push_back(std::move(job));
    lock.unlock();
    work_.notify_one();
}

void DeletionQueue::workerLoop() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, and everything asked for is done
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        room_.notify_one();
        run(job);
    }
}

} // namespace platform
