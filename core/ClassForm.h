#pragma once
#include <cstdint>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// What every form shares (language chooser, coloring book chooser, rating prompt, promotion form). A form is
// created anew at each opening and put on top of the stage by the shell. It closes once: it hides itself and sends
// its close event on the stage, at once or after a short delay; the shell then takes it off the stage and calls
// Destroy(), which ends the form's listeners and empties it.
//
// A form keeps its listeners in `connections_`, so that Destroy() ends them all, and checks Closed() where a late
// press must not act any more. A form that holds its own parts overrides Destroy() to drop them and then calls
// ClassForm::Destroy().
class ClassForm : public platform::Sprite {
public:
    // `closeEvent` is the application event the form sends when it closes ("CLOSE_RATING", ...).
    explicit ClassForm(std::string closeEvent);

    bool Closed() const { return closed_; }
    virtual void Destroy();

    // Hides the form and sends its close event on the stage, `delayMs` later when that is above 0. Only the first
    // call counts; a form destroyed before the delay has run sends nothing. The form's own close controls call it,
    // and so does the back button.
    void Close(int64_t delayMs = 0);
    // The back button: closes the form as its own close control would. A form that offers its close control only
    // later overrides it.
    virtual void Back() { Close(); }

protected:

    platform::Connections connections_;

private:
    std::string closeEvent_;
    platform::TimerHandle closeTimer_;
    bool closed_ = false;
};
