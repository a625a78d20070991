/*
 * Presses a form's button through the stage's pointer input and counts the close events that reach
 * the stage. One test closes at once and after a delay of 10; the other destroys the form while
 * its close is still pending.
 */
#include "core/ClassForm.h"

#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "platform/testing/TestRuntime.h"

namespace {

// A form with one button that closes it, at once or after a delay.
class TestForm : public ClassForm {
public:
    explicit TestForm(int64_t delayMs) : ClassForm("CLOSE_TEST"), delayMs_(delayMs) {}
    void build() {
        button = std::make_shared<platform::Sprite>();
        button->graphics().beginFill(0xFF0000, 1);
        button->graphics().drawRect(0, 0, 100, 100);
        button->graphicsChanged();
        addChild(button);
        connections_ += button->addEventListener(platform::events::MOUSE_DOWN, [this](platform::Event&) {
            // Counted before Close(), so that a press on a form already closed still shows.
            ++presses;
            Close(delayMs_);
        });
    }
    platform::SpritePtr button;
    int presses = 0;

private:
    int64_t delayMs_;
};

class FormFixture : public ::testing::Test {
protected:
    FormFixture() {
        conn_ = rt.stage().addEventListener("CLOSE_TEST", [this](platform::Event&) { ++closes; });
    }
    std::shared_ptr<TestForm> open(int64_t delayMs) {
        auto f = std::make_shared<TestForm>(delayMs);
        rt.stage().addChild(f);
        f->build();
        return f;
    }
    // The point (50, 50) lies inside the 100 x 100 square that build() draws.
    void press() {
        rt.stage().pointerDown(50, 50);
        rt.stage().pointerUp(50, 50);
    }
    platform::testing::TestRuntime rt;
    platform::ScopedConnection conn_;
    int closes = 0;
};

TEST_F(FormFixture, ClosesOnceHiddenAndSendsItsEvent) {
    for (int64_t delay : {0, 10}) {
        SCOPED_TRACE(delay);
        closes = 0;
        auto f = open(delay);
        press();
        EXPECT_TRUE(f->Closed());
        EXPECT_FALSE(f->visible());
        EXPECT_EQ(closes, delay > 0 ? 0 : 1) << "a delayed close sends later";
        f->setVisible(true); // pressed again: the form has closed already
        press();
        // With a delay of 10 this runs the timer set by the first press; with 0 the event has
        // already come and the count stays 1.
        rt.advance(delay);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(f->presses, 2);
        f->removeFromParent();
        f->Destroy();
    }
}

TEST_F(FormFixture, DestroyEndsListenersAndAPendingCloseAndEmptiesTheForm) {
    auto f = open(10);
    press();
    f->removeFromParent();
    f->Destroy();
    rt.advance(100);
    EXPECT_EQ(closes, 0) << "destroyed before the delay ran";
    EXPECT_EQ(f->numChildren(), 0);
    // The button goes on the stage by itself, since the form has been emptied: a listener still
    // connected would raise the count to 2.
    rt.stage().addChild(f->button);
    press();
    EXPECT_EQ(f->presses, 1) << "the form no longer listens";
}

} // namespace
