/*
 * Checks the frame cycle through a test runtime whose clock is moved by hand, so due times can be
 * compared as exact numbers. Callbacks append to a shared log or raise a counter, and the tests
 * compare these after each pass. A test that needs another display frame must first advance the
 * clock to its due time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FrameCycle.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"

using platform::FrameCycle;

namespace {
// The cycle is the runtime's own, so rt must be declared before the reference that is taken from
// it.
struct FrameCycleTest : ::testing::Test {
    platform::testing::TestRuntime rt;
    FrameCycle& cycle = rt.rt().frames();
    std::vector<std::string> log;
};
} // namespace

TEST_F(FrameCycleTest, APassRunsPostedWorkTimersInputFrameHandlersThenTheRenderInThatOrder) {
    auto frame = rt.rt().loop().onFrame([&] { log.push_back("frame"); });
    auto timer = rt.rt().loop().delay(0, [&] { log.push_back("timer"); });
    cycle.setInputSource([&] { log.push_back("input"); });
    cycle.setPresenter([&](const platform::Picture&) { log.push_back("present"); });
    cycle.queueInput([&] { log.push_back("queued"); });
    rt.rt().loop().post([&] { log.push_back("posted"); });
    EXPECT_TRUE(cycle.step());
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "timer", "queued", "input", "frame", "present"}));
}

TEST_F(FrameCycleTest, OnlyAChangedStageIsRenderedAndPresented) {
    int presented = 0;
    cycle.setPresenter([&](const platform::Picture& p) {
        ++presented;
        EXPECT_EQ(p.width(), 1080);
    });
    ASSERT_TRUE(cycle.step());
    EXPECT_EQ(presented, 1);
    // Without this advance, step() would return before the render, and the unchanged count would
    // say nothing about the stage.
    rt.clock().advanceTo(cycle.nextWake());
    ASSERT_TRUE(cycle.step());
    EXPECT_EQ(presented, 1) << "nothing changed";
    rt.stage().invalidate();
    rt.clock().advanceTo(cycle.nextWake());
    ASSERT_TRUE(cycle.step());
    EXPECT_EQ(presented, 2);
}

TEST_F(FrameCycleTest, FramesKeepTheirCadenceAndAStallDoesNotRunMissedFramesBackToBack) {
    ASSERT_TRUE(cycle.step()); // the first frame is due at once
    EXPECT_EQ(cycle.nextWake(), 33);
    rt.clock().advanceTo(20);
    EXPECT_FALSE(cycle.step()) << "no frame before its time";
    rt.clock().advanceTo(40); // a little late
    ASSERT_TRUE(cycle.step());
    // The next frame is counted from the due time, 33 + 33, not from the late run at 40, which
    // would give 73.
    EXPECT_EQ(cycle.nextWake(), 66) << "the cadence holds";
    rt.clock().advanceTo(1000); // a long stall
    ASSERT_TRUE(cycle.step());
    // One period on from 66 is 99, already past at 1000, so the cadence restarts at 1000 + 33.
    EXPECT_EQ(cycle.nextWake(), 1033);
    EXPECT_FALSE(cycle.step());
    auto timer = rt.rt().loop().delay(10, [] {});
    EXPECT_EQ(cycle.nextWake(), 1010) << "a timer due before the frame wakes the cycle first";
    // Only the passes at 0, 40 and 1000 ran a frame; those that returned false aren't counted.
    EXPECT_EQ(cycle.framesRun(), 3);
}

TEST_F(FrameCycleTest, InputQueuedWhileInputIsDeliveredWaitsForTheNextPass) {
    cycle.queueInput([&] {
        log.push_back("first");
        cycle.queueInput([&] { log.push_back("second"); });
    });
    cycle.step();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    // The clock hasn't moved, so no frame is due, yet the input step still runs.
    cycle.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FrameCycleTest, PictureDrawsTheStageOnDemandWithoutAPresenter) {
    rt.stage().setColor(0x336699);
    cycle.step();
    // The top byte is alpha: the stage colour comes back fully opaque.
    EXPECT_EQ(cycle.picture().getPixel32(5, 5), 0xFF336699u);
}
