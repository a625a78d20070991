#include "platform/sdl/SdlInput.h"

#include <algorithm>

#include "platform/display/Stage.h"

namespace platform::sdl {

void StageView::toStage(double wx, double wy, double& sx, double& sy) const {
    sx = wx * double(stageWidth) / std::max(1, windowWidth);
    sy = wy * double(stageHeight) / std::max(1, windowHeight);
}

void StageView::touchToStage(double fx, double fy, double& sx, double& sy) const {
    sx = fx * stageWidth;
    sy = fy * stageHeight;
}

InputAction translateEvent(const SDL_Event& ev, Stage& stage, PointerState& pointer, const StageView& view) {
    double x = 0, y = 0;
    switch (ev.type) {
    case SDL_QUIT: return InputAction::Quit;
    // The mouse events SDL makes up from touches are ignored: the touches themselves are handled below, once.
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
            view.toStage(ev.button.x, ev.button.y, x, y);
            pointer.mouseDown = true;
            stage.pointerDown(x, y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID) {
            view.toStage(ev.motion.x, ev.motion.y, x, y);
            stage.pointerMove(x, y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && pointer.mouseDown && ev.button.which != SDL_TOUCH_MOUSEID) {
            view.toStage(ev.button.x, ev.button.y, x, y);
            pointer.mouseDown = false;
            stage.pointerUp(x, y);
        }
        break;
    // One finger at a time acts as the pointer.
    case SDL_FINGERDOWN:
        if (pointer.finger == -1) {
            pointer.finger = ev.tfinger.fingerId;
            view.touchToStage(ev.tfinger.x, ev.tfinger.y, x, y);
            stage.pointerDown(x, y);
        }
        break;
    case SDL_FINGERMOTION:
        if (ev.tfinger.fingerId == pointer.finger) {
            view.touchToStage(ev.tfinger.x, ev.tfinger.y, x, y);
            stage.pointerMove(x, y);
        }
        break;
    case SDL_FINGERUP:
        if (ev.tfinger.fingerId == pointer.finger) {
            pointer.finger = -1;
            view.touchToStage(ev.tfinger.x, ev.tfinger.y, x, y);
            stage.pointerUp(x, y);
        }
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) stage.deactivate();
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) stage.activate();
        else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) stage.invalidate();
        break;
    default: break;
    }
    return InputAction::None;
}

} // namespace platform::sdl
