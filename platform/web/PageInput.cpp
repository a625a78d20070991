/*
 * Turns one queued page event into the matching stage call. Its fields arrive as doubles, so kind
 * and id are cast back to integers first; only touches use the id, and Hidden and Shown ignore the
 * position.
 */
#include "platform/web/PageInput.h"

#include "platform/display/Stage.h"

namespace platform::web {

void deliver(const PageInput& e, Stage& stage) {
    const auto id = static_cast<int64_t>(e.id);
    switch (static_cast<int32_t>(e.kind)) {
    case PageInput::MouseDown: stage.pointerDown(e.x, e.y); break;
    case PageInput::MouseMove: stage.pointerMove(e.x, e.y); break;
    case PageInput::MouseUp: stage.pointerUp(e.x, e.y); break;
    case PageInput::TouchBegin: stage.touchBegin(id, e.x, e.y); break;
    case PageInput::TouchMove: stage.touchMove(id, e.x, e.y); break;
    case PageInput::TouchEnd: stage.touchEnd(id, e.x, e.y); break;
    case PageInput::Hidden: stage.deactivate(); break;
    case PageInput::Shown: stage.activate(); break;
    default: break; // an event of a later page: nothing
    }
}

} // namespace platform::web
