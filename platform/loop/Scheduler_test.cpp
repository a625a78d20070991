/*
 * The Scheduler tests hand uptimes straight to runDue(), so timers fire without real waiting; the
 * last test drives a delay, a posted task and frames through a TestRuntime. Handles stay in locals
 * because dropping one cancels its timer.
 */
#include "platform/loop/Scheduler.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TestRuntime.h"

using platform::Scheduler;
using platform::TimerHandle;

TEST(Scheduler, RunsDelaysInTimeOrderAndTiesInSchedulingOrder) {
    Scheduler s;
    std::string log;
    auto a = s.delay(30, [&] { log += "a"; });
    auto b = s.delay(10, [&] { log += "b"; });
    auto c = s.delay(10, [&] { log += "c"; });
    s.runDue(9);
    EXPECT_EQ(log, "");
    s.runDue(30);
    EXPECT_EQ(log, "bca");
    EXPECT_FALSE(a.pending());
}

TEST(Scheduler, CancelledOrDestroyedHandlesNeverFire) {
    Scheduler s;
    int fired = 0;
    auto kept = s.delay(5, [&] { ++fired; });
    // Cancelling and destroying both flag the entry, which stays in the heap until runDue() purges
    // it.
    kept.cancel();
    { auto dropped = s.delay(5, [&] { ++fired; }); }
    s.runDue(100);
    EXPECT_EQ(fired, 0);
}

TEST(Scheduler, RepeatingTimerKeepsItsPeriodUntilCancelledFromItsOwnCallback) {
    Scheduler s;
    int runs = 0;
    TimerHandle t;
    t = s.every(100, [&] {
        if (++runs == 3) t.cancel();
    });
    // Ten periods fit in 1000, but the third run, at 300, cancels the entry already queued for
    // 400.
    s.runDue(1000);
    EXPECT_EQ(runs, 3);
}

TEST(Scheduler, DelayScheduledFromACallbackCountsFromWhenItWasDue) {
    Scheduler s;
    TimerHandle second;
    int64_t at = -1;
    // The outer callback runs with now_ at 100, so the inner delay falls due at 150, within the
    // same runDue(1000).
    auto first = s.delay(100, [&] { second = s.delay(50, [&] { at = s.nowUptime(); }); });
    s.runDue(1000);
    EXPECT_EQ(at, 150);
}

TEST(VirtualLoop, AdvanceRunsTimersPostedTasksAndFramesOnTheVirtualClock) {
    platform::testing::TestRuntime rt;
    std::vector<std::pair<std::string, int64_t>> log;
    auto t = rt.rt().loop().delay(3000, [&] { log.push_back({"timer", rt.clock().uptime()}); });
    rt.rt().loop().post([&] { log.push_back({"posted", rt.clock().uptime()}); });
    rt.advance(2999);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, "posted");
    rt.advance(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], (std::pair<std::string, int64_t>{"timer", 3000}));
    // 30 frames a second: one frame at 0 and then every 33 ms.
    EXPECT_GE(rt.framesRun(), 90);
    // 3000 / 33 gives 90 whole steps, and the frame at 0 makes 91; the bounds allow one either
    // way.
    EXPECT_LE(rt.framesRun(), 92);
}
