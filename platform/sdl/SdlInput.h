#pragma once
#include <SDL.h>

namespace platform {
class Stage;
}

namespace platform::sdl {

// How window coordinates map onto the stage.
struct StageView {
    int windowWidth = 1, windowHeight = 1; // in SDL's window coordinates
    int stageWidth = 1, stageHeight = 1;
    void toStage(double wx, double wy, double& sx, double& sy) const;
    // A touch position, which SDL gives as a fraction of the window.
    void touchToStage(double fx, double fy, double& sx, double& sy) const;
};

// What the input step carries between events: the left button and the one finger that acts as the pointer.
struct PointerState {
    bool mouseDown = false;
    SDL_FingerID finger = -1;
};

enum class InputAction { None, Quit };

// Turns one SDL event into the stage's pointer and focus events. Returns what the window itself must do.
InputAction translateEvent(const SDL_Event& ev, Stage& stage, PointerState& pointer, const StageView& view);

} // namespace platform::sdl
