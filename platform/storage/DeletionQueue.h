#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class Loop;

// Runs deletions on one worker thread, in the order they were asked for, and reports each result on the loop.
// However many deletions a caller asks for at once (a parse may drop thousands of campaign folders), the process
// gains one thread. The queue holds at most `capacity` jobs; a caller that finds it full waits for room, so memory
// stays bounded and the order is kept. When no thread can be started, the job runs on the caller's thread and is
// still reported on the loop, never inside the call.
class DeletionQueue {
public:
    explicit DeletionQueue(size_t capacity = 4096) : capacity_(capacity) {}
    // Finishes every queued job, then stops the worker.
    ~DeletionQueue();
    DeletionQueue(const DeletionQueue&) = delete;
    DeletionQueue& operator=(const DeletionQueue&) = delete;

    void push(Loop& loop, std::function<bool()> work, std::function<void(bool)> done);

private:
    struct Job {
        Loop* loop;
        std::function<bool()> work;
        std::function<void(bool)> done;
    };
    static void run(Job& job);
    void workerLoop();

    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<Job> jobs_;
    std::thread worker_;
    bool stopping_ = false;
};

} // namespace platform
