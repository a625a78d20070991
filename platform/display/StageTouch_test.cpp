// Fingers on the stage: which one is the pointer, what each one sends, and where.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/Stage.h"
#include "platform/testing/TestRuntime.h"

using namespace platform;

namespace {

SpritePtr zone(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->graphics().beginFill(0xFF0000, 0);
    s->graphics().drawRect(0, 0, w, h);
    s->setPosition(x, y);
    return s;
}

// A button at the top left, a canvas below it, and a log of every pointer and touch event as the stage hears it:
// "touchBegin 3 button" (a finger's number, a P for the primary one, the target), "mouseDown canvas".
class StageTouch : public ::testing::Test {
protected:
    StageTouch() {
        rt.stage().addChild(zone("button", 0, 0, 100, 100));
        rt.stage().addChild(zone("canvas", 0, 200, 400, 400));
        for (const char* type : {events::MOUSE_DOWN, events::MOUSE_UP, events::RELEASE_OUTSIDE, events::TOUCH_BEGIN,
                                 events::TOUCH_MOVE, events::TOUCH_END, events::TOUCH_RELEASE_OUTSIDE}) {
            rt.stage().addEventListener(type, [this](Event& e) {
                auto* on = dynamic_cast<DisplayObject*>(e.target);
                const std::string target = on && !on->name().empty() ? on->name() : "stage";
                log += e.type;
                if (auto* t = dynamic_cast<TouchEvent*>(&e))
                    log += " " + std::to_string(t->touchPointID) + (t->isPrimaryTouchPoint ? "P" : "");
                log += " " + target + ", ";
            });
        }
    }
    std::string take() { return std::exchange(log, ""); }
    Stage& stage() { return rt.stage(); }
    platform::testing::TestRuntime rt;
    std::string log;
};

TEST_F(StageTouch, EveryFingerSendsTouchEventsAndOnlyTheFirstActsAsThePointer) {
    stage().setMultitouchMode("touchPoint");
    stage().touchBegin(7, 50, 300);
    EXPECT_EQ(take(), "touchBegin 7P canvas, mouseDown canvas, ");
    // A second finger on the button: the button hears a touch, never a press.
    stage().touchBegin(3, 50, 50);
    EXPECT_EQ(take(), "touchBegin 3 button, ");
    stage().touchMove(3, 60, 300);
    EXPECT_EQ(take(), "touchMove 3 canvas, ");
    stage().touchEnd(3, 60, 300);
    EXPECT_EQ(take(), "touchEnd 3 canvas, touchReleaseOutside 3 button, ");
    // The first finger lifted off the stage: its end, and the pointer's, are outside what it pressed.
    stage().touchEnd(7, -50, 300);
    EXPECT_EQ(take(), "touchEnd 7P stage, touchReleaseOutside 7P canvas, mouseUp stage, releaseOutside canvas, ");
    EXPECT_FALSE(stage().pointerIsDown());
    EXPECT_EQ(stage().touchesDown(), 0u);

    // The pointer comes back with the next finger down while none is; one put down while the first is still down,
    // or while the mouse is, is never the pointer, even after the first lifted.
    stage().touchBegin(1, 50, 50);
    stage().touchBegin(2, 50, 50);
    stage().touchEnd(1, 50, 50);
    stage().touchBegin(4, 50, 50);
    EXPECT_EQ(take(), "touchBegin 1P button, mouseDown button, touchBegin 2 button, touchEnd 1P button, mouseUp button, "
                      "touchBegin 4 button, ");
    stage().touchEnd(2, 50, 50);
    stage().touchEnd(4, 50, 50);
    stage().pointerDown(50, 300);
    stage().touchBegin(5, 50, 50);
    EXPECT_EQ(take(), "touchEnd 2 button, touchEnd 4 button, mouseDown canvas, touchBegin 5 button, ");
}

// Without the touch point mode the first finger is the one pointer, as on a screen that knows one finger.
TEST_F(StageTouch, InTheOtherModesOnlyTheFirstFingerCountsAndOnlyAsThePointer) {
    for (const char* mode : {"none", "gesture"}) {
        SCOPED_TRACE(mode);
        stage().setMultitouchMode(mode);
        stage().touchBegin(1, 50, 300);
        stage().touchBegin(2, 50, 50);
        stage().touchMove(2, 60, 60);
        stage().touchEnd(2, 60, 60);
        EXPECT_EQ(take(), "mouseDown canvas, ");
        stage().touchEnd(1, 50, 50);
        EXPECT_EQ(take(), "mouseUp button, releaseOutside canvas, ");
        // A finger that is down while the pointer lifts never becomes it; the next one down does.
        stage().touchBegin(1, 50, 300);
        stage().touchBegin(2, 50, 300);
        stage().touchEnd(1, 50, 300);
        stage().touchBegin(3, 50, 50);
        stage().touchEnd(2, 50, 300);
        stage().touchEnd(3, 50, 50);
        EXPECT_EQ(take(), "mouseDown canvas, mouseUp canvas, mouseDown button, mouseUp button, ");
        EXPECT_EQ(stage().touchesDown(), 0u);
    }
}

// What the backend lays over the tree (the ad views) takes a finger put down on it for as long as it is down; the
// pointer asks it as the mouse does.
TEST_F(StageTouch, AFingerTheOverlayTakesNeverReachesTheTree) {
    stage().setMultitouchMode("touchPoint");
    bool overlayPressed = false;
    std::string overlayLog;
    // The overlay lies over the top 150 pixels.
    stage().setInputOverlay([&](Stage::PointerPhase phase, double, double y) {
        if (phase == Stage::PointerPhase::Down) overlayPressed = y < 150;
        overlayLog += phase == Stage::PointerPhase::Down ? "down " : phase == Stage::PointerPhase::Move ? "move " : "up ";
        const bool taken = overlayPressed;
        if (phase == Stage::PointerPhase::Up) overlayPressed = false;
        return taken;
    });
    stage().setTouchOverlay([](double, double y) { return y < 150; });
    stage().touchBegin(1, 50, 50); // the pointer, on the overlay
    stage().touchBegin(2, 50, 50); // another finger on it
    stage().touchMove(2, 50, 300);
    stage().touchEnd(2, 50, 300);
    stage().touchBegin(3, 50, 300); // another finger beside it
    stage().touchEnd(1, 50, 300);
    stage().touchEnd(3, 50, 300);
    EXPECT_EQ(take(), "touchBegin 3 canvas, touchEnd 3 canvas, ");
    EXPECT_EQ(overlayLog, "down up ");
    // Gone, the overlay lets every finger through again.
    stage().setInputOverlay(nullptr);
    stage().setTouchOverlay(nullptr);
    stage().touchBegin(1, 50, 50);
    stage().touchBegin(2, 50, 50);
    EXPECT_EQ(take(), "touchBegin 1P button, mouseDown button, touchBegin 2 button, ");
}

TEST_F(StageTouch, LostEndsComeWhereTheFingerWasLastAndUnknownNumbersDoNothing) {
    stage().setMultitouchMode("touchPoint");
    stage().touchMove(9, 50, 50);
    stage().touchEnd(9, 50, 50);
    EXPECT_EQ(take(), "");
    stage().touchBegin(1, 50, 50);
    stage().touchBegin(2, 50, 50);
    stage().touchMove(2, 50, 300);
    take();
    // The backend lost finger 2's end: it ends on the canvas, where it was last, outside the button it pressed.
    stage().touchBegin(2, 60, 60);
    EXPECT_EQ(take(), "touchEnd 2 canvas, touchReleaseOutside 2 button, touchBegin 2 button, ");
    EXPECT_EQ(stage().touchesDown(), 2u);
    // Leaving for the background lifts every finger before the app hears of it.
    stage().addEventListener(events::DEACTIVATE, [this](Event&) { log += "deactivate"; });
    stage().deactivate();
    EXPECT_EQ(take(), "touchEnd 1P button, mouseUp button, touchEnd 2 button, deactivate");
    EXPECT_FALSE(stage().pointerIsDown());
}

} // namespace
