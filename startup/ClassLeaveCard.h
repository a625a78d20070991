#pragma once
#include <memory>
#include <string>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/loop/Scheduler.h"

// The card that back opens on the main screen, so that a child mashing keys does not leave the app. It is drawn
// with pictures only: a large "stay" button (ButStay) and a small "leave" button (ButLeave) that must be held for
// kHoldMs while a ring (LeaveRing) fills around it. The ring fills only while the press stays on the button: moving
// off it empties the ring at once, and coming back starts the hold again from nothing. Stay, a shorter press of
// leave (let go on it or anywhere else), or back again close the card; a full hold asks the runtime to end the run.
// A dark veil under the card takes every other press.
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
    // A move of the press on leave: on the button it holds, off it the hold ends.
    void PressMoved(double stageX, double stageY);
    void StartHold();
    void CancelHold();
    void ShowHold();
    void Leave();
    bool built_ = false;
    bool pressed_ = false;   // a press that began on leave is down
    int64_t holdStart_ = -1; // uptime since the press has been on leave without a break; -1 while it is not
    platform::TimerHandle holdTimer_;
    platform::ScopedConnection holdFrames_;
    platform::ScopedConnection pressMoves_;
};
