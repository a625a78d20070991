#include "platform/sdl/SdlInput.h"

#include <algorithm>

#include "platform/display/Stage.h"

namespace platform::sdl {

StageView::Box StageView::fit(int w, int h) const {
    const double sw = std::max(1, stageWidth), sh = std::max(1, stageHeight);
    // The tighter side sets the scale: 540x1000 around a 1080x1920 stage gives min(0.5, 0.52) =
    // 0.5, so the box is 540x960 with bars 20 high.
    const double scale = std::min(std::max(1, w) / sw, std::max(1, h) / sh);
    Box b;
    b.width = sw * scale;
    b.height = sh * scale;
    b.x = (std::max(1, w) - b.width) / 2;
    b.y = (std::max(1, h) - b.height) / 2;
    return b;
}

bool StageView::toStage(double wx, double wy, double& sx, double& sy) const {
    const Box b = fit(windowWidth, windowHeight);
    // Both coordinates are written even for a point on the bars, where they fall outside the
    // stage; moves and releases rely on this. In that 540x1000 window, y 10 gives (10 - 20) * 1920
    // / 960 = -20.
    sx = (wx - b.x) * stageWidth / b.width;
    sy = (wy - b.y) * stageHeight / b.height;
    return sx >= 0 && sy >= 0 && sx < stageWidth && sy < stageHeight;
}

bool StageView::touchToStage(double fx, double fy, double& sx, double& sy) const {
    return toStage(fx * windowWidth, fy * windowHeight, sx, sy);
}

InputAction translateEvent(const SDL_Event& ev, Stage& stage, PointerState& pointer, const StageView& view) {
    double x = 0, y = 0;
    switch (ev.type) {
    case SDL_QUIT: return InputAction::Quit;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = ev.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
            // A held key repeats: it is still one press of the back button.
            if (!ev.key.repeat) stage.back();
            return InputAction::None;
        }
        if (key == SDLK_F11 && !ev.key.repeat) return InputAction::ToggleFullscreen;
        if (key == SDLK_s && (ev.key.keysym.mod & KMOD_CTRL) && !ev.key.repeat) return InputAction::SavePicture;
        break;
    }
    // The mouse events SDL makes up from touches are ignored: the touches themselves are handled below, once.
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
            view.toStage(ev.button.x, ev.button.y, x, y)) {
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
    // Every finger goes to the stage with its number; the stage decides which one is the pointer.
    case SDL_FINGERDOWN:
        if (view.touchToStage(ev.tfinger.x, ev.tfinger.y, x, y)) stage.touchBegin(ev.tfinger.fingerId, x, y);
        break;
    case SDL_FINGERMOTION:
        view.touchToStage(ev.tfinger.x, ev.tfinger.y, x, y);
        stage.touchMove(ev.tfinger.fingerId, x, y);
        break;
    case SDL_FINGERUP:
        view.touchToStage(ev.tfinger.x, ev.tfinger.y, x, y);
        stage.touchEnd(ev.tfinger.fingerId, x, y);
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: stage.deactivate(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: stage.activate(); break;
        case SDL_WINDOWEVENT_EXPOSED: stage.invalidate(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: return InputAction::Resized;
        // The window's close button is a grown-up's: it ends the run at once (the app keeps the picture on leaving).
        case SDL_WINDOWEVENT_CLOSE: return InputAction::Quit;
        default: break;
        }
        break;
    default: break;
    }
    return InputAction::None;
}

} // namespace platform::sdl
