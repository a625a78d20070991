#pragma once
#include <cstdint>

namespace platform {
class Stage;
}

namespace platform::web {

// One input event as the page queues it (platform/web/js/web_shell.js), positions already in stage pixels.
struct PageInput {
    enum Kind : int32_t { MouseDown = 1, MouseMove, MouseUp, TouchBegin, TouchMove, TouchEnd, Hidden, Shown };
    double kind = 0, id = 0, x = 0, y = 0;
};

// Hands one page event to the stage: the mouse as the one pointer, every finger (Pointer Events of a touch or a pen)
// as a touch with its number, into the same finger input as the desktop window's. A hidden page is the app going to
// the background, a shown one its return.
void deliver(const PageInput& event, Stage& stage);

} // namespace platform::web
