#pragma once
#include <memory>
#include <string>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/loop/Scheduler.h"

// The card that back opens on the main screen, so that a child mashing keys does not leave the app. It is drawn
// with pictures only: a large "stay" button (ButStay) and a small "leave" button (ButLeave) that must be held for
// kHoldMs while a ring (LeaveRing) fills around it. Stay, a shorter press of leave, or back again close the card;
// a full hold asks the runtime to end the run. A dark veil under the card takes every other press.
class ClassLeaveCard : public ClassForm {
public:
    static constexpr int64_t kHoldMs = 2000;

    ClassLeaveCard();
    std::string className() const override { return "ClassLeaveCard"; }
    void Destroy() override;

    platform::ClipPtr ClassLeaveCardGraphics;
    platform::ClipPtr LeaveRing;

private:
    void build();
    void layout();
    void ButStay_MouseDown();
    void ButLeave_MouseDown();
    void ButLeave_MouseUp();
    void ShowHold();
    void Leave();
    bool built_ = false;
    int64_t holdStart_ = -1; // uptime of the press on leave; -1 while none is held
    platform::TimerHandle holdTimer_;
    platform::ScopedConnection holdFrames_;
};
