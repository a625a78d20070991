#include "platform/loop/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"

namespace {

using platform::WorkerPool;

TEST(WorkerPool, ParallelForRunsEveryIndexOnceWithAnyNumberOfWorkers) {
    // Pools that sleep at once and pools whose threads watch for work first (the renderer's), with runs that
    // follow each other at once, after the watching ended, and submitted tasks between them.
    for (auto spin : {std::chrono::microseconds{0}, std::chrono::microseconds{2000}})
        for (int workers : {0, 1, 4}) {
            SCOPED_TRACE(::testing::Message() << workers << " workers, spin " << spin.count());
            WorkerPool pool(workers, spin);
            for (int n : {0, 1, 3, 1000, 7}) {
                std::vector<std::atomic<int>> hits(static_cast<size_t>(n));
                pool.parallelFor(n, [&](int i) { hits[static_cast<size_t>(i)].fetch_add(1); });
                for (int i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << "n=" << n << " i=" << i;
                pool.parallelForByThread(n, [&](int i) { hits[static_cast<size_t>(i)].fetch_add(1); });
                for (int i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 2) << "by thread, n=" << n << " i=" << i;
                if (n == 1000) std::this_thread::sleep_for(spin * 2);
                std::atomic<int> ran{0};
                for (int i = 0; i < 5; ++i) pool.submit([&] { ran.fetch_add(1); });
                while (ran.load() < 5) std::this_thread::yield();
            }
        }
}

TEST(WorkerPool, ParallelForSharesTheWorkAmongThreads) {
    for (bool byThread : {false, true}) {
        SCOPED_TRACE(byThread);
        WorkerPool pool(3);
        std::mutex m;
        std::set<std::thread::id> seen;
        std::atomic<int> waiting{0};
        // Four indices that each wait until all four run at once: only four threads can finish this.
        auto meet = [&](int) {
            {
                std::lock_guard<std::mutex> lock(m);
                seen.insert(std::this_thread::get_id());
            }
            waiting.fetch_add(1);
            while (waiting.load() < 4) std::this_thread::yield();
        };
        if (byThread) pool.parallelForByThread(4, meet);
        else pool.parallelFor(4, meet);
        EXPECT_EQ(seen.size(), 4u);
    }
}

TEST(WorkerPool, QueuedTasksRunBeforeThePoolEnds) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 50; ++i) pool.submit([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 50);
    WorkerPool none(0);
    none.submit([&] { ran.fetch_add(1); }); // no workers: at once, on this thread
    EXPECT_EQ(ran.load(), 51);
}

TEST(WorkerPool, BackgroundWorkReportsOnTheLoopThread) {
    platform::VirtualClock clock;
    platform::Loop loop(clock);
    const auto loopThread = std::this_thread::get_id();
    std::thread::id workedOn, reportedOn;
    int result = 0;
    platform::runInBackground(loop, [&]() -> std::function<void()> {
        workedOn = std::this_thread::get_id();
        const int found = 6 * 7;
        return [&, found] {
            reportedOn = std::this_thread::get_id();
            result = found;
        };
    });
    EXPECT_EQ(result, 0); // nothing touches the loop's side until it runs the completion
    loop.settle(std::chrono::milliseconds(5000));
    EXPECT_EQ(result, 42);
    EXPECT_NE(workedOn, loopThread);
    EXPECT_EQ(reportedOn, loopThread);
    EXPECT_EQ(loop.inFlight(), 0);
}

// A process allowed on fewer cores than the host has (taskset, a container) gets as many threads as it may use.
TEST(WorkerPool, MachineThreadsFollowTheCpuAffinity) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    for (size_t count = 1; count <= allowed.size(); ++count) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < count; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(WorkerPool::machineThreads(), static_cast<int>(count));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(WorkerPool::machineThreads(), std::min(CPU_COUNT(&all), 8));
}

// Workers that would watch for work a long while sleep at once when told that none comes soon, and take the next
// work as before.
TEST(WorkerPool, RestingWorkersSleepInsteadOfWatching) {
    WorkerPool pool(2, std::chrono::seconds(10));
    std::atomic<int> ran{0};
    pool.parallelFor(8, [&](int) { ++ran; });
    pool.rest();
    // The process's CPU over a while in which nothing runs: watching workers would spend all of it.
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the workers finish their last index
    const double before = cpu();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(cpu() - before, 50.0);
    pool.parallelFor(8, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 16);
    // Woken for work about to come (a frame begins): they watch for it, and a wake with no work after it, or one
    // with workers already watching, leaves them taking the next work and ending with the pool.
    pool.rest();
    pool.wake();
    pool.parallelFor(8, [&](int) { ++ran; });
    pool.wake();
    pool.wake();
    pool.rest();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pool.wake();
    pool.parallelFor(8, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 32);
    WorkerPool none(0);
    none.wake();
    none.parallelFor(3, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 35);
}

} // namespace
