#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FrameCycle.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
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

// With input drawn at once, a press or moves that change the stage while the pointer is down are presented in the
// same pass; nothing else is (a move without a press, a change not made by input), the frame handlers do not run
// and the cadence holds. Moves that come together are presented once.
TEST_F(FrameCycleTest, InputWhileThePointerIsDownIsPresentedAtOnceWithoutAFrame) {
    int presented = 0, frames = 0;
    cycle.setPresenter([&](const platform::Picture&) { ++presented; });
    auto frame = rt.rt().loop().onFrame([&] { ++frames; });
    auto moved = rt.stage().addEventListener(platform::events::MOUSE_MOVE, [&](platform::Event&) { rt.stage().invalidate(); });
    auto pressed = rt.stage().addEventListener(platform::events::MOUSE_DOWN, [&](platform::Event&) { rt.stage().invalidate(); });
    ASSERT_TRUE(cycle.step());
    ASSERT_EQ(presented, 1);
    const int64_t due = cycle.nextWake();

    struct Case {
        const char* what;
        bool atOnce;
        std::function<void()> input;
        int presents;
    };
    const std::vector<Case> cases = {
        {"a move without a press", true, [&] { rt.stage().pointerMove(10, 10); }, 0},
        {"a press", true, [&] { rt.stage().pointerDown(10, 10); }, 1},
        {"three moves in one pass", true,
         [&] {
             for (int i = 1; i <= 3; ++i) rt.stage().pointerMove(10 + i, 10);
         },
         1},
        {"a move, not drawn at once", false, [&] { rt.stage().pointerMove(20, 10); }, 0},
        {"a move that changes nothing", true, [&] { moved.disconnect(); rt.stage().pointerMove(30, 10); }, 0},
    };
    int64_t now = 0;
    for (const auto& c : cases) {
        cycle.setDrawInputAtOnce(c.atOnce);
        rt.clock().advanceTo(++now);
        const int before = presented;
        cycle.queueInput(c.input);
        EXPECT_FALSE(cycle.step()) << c.what;
        EXPECT_EQ(presented - before, c.presents) << c.what;
        cycle.picture(); // what the case left changed is drawn, so the next starts clean
    }
    rt.clock().advanceTo(++now);
    rt.stage().invalidate();
    cycle.queueInput([] {});
    EXPECT_FALSE(cycle.step());
    EXPECT_EQ(frames, 1) << "no frame handler ran between the frames";
    EXPECT_EQ(cycle.nextWake(), due) << "the cadence holds";
    rt.clock().advanceTo(due);
    const int before = presented;
    ASSERT_TRUE(cycle.step());
    EXPECT_EQ(presented - before, 1) << "the change no input made waits for the frame";
    rt.stage().pointerUp(30, 10); // a press on the stage itself holds the stage until it is released

    // A finger still down after the first one lifted (so no pointer is down) is drawn at once too.
    rt.stage().setMultitouchMode("touchPoint");
    auto touched = rt.stage().addEventListener(platform::events::TOUCH_MOVE, [&](platform::Event&) { rt.stage().invalidate(); });
    rt.stage().touchBegin(1, 10, 10);
    rt.stage().touchBegin(2, 50, 50);
    rt.stage().touchEnd(1, 10, 10);
    ASSERT_FALSE(rt.stage().pointerIsDown());
    cycle.picture();
    rt.clock().advanceTo(due + 1);
    const int fingerBefore = presented;
    cycle.queueInput([&] { rt.stage().touchMove(2, 60, 60); });
    EXPECT_FALSE(cycle.step());
    EXPECT_EQ(presented - fingerBefore, 1) << "a second finger's move";
    rt.stage().touchEnd(2, 60, 60);
}
