#pragma once
#include <SDL.h>

namespace platform {
class Stage;
}

namespace platform::sdl {

// Where the stage lies in the window: as large as fits, centred, keeping its aspect, with bars on two sides.
struct StageView {
    struct Box {
        double x = 0, y = 0, width = 1, height = 1;
    };
    int windowWidth = 1, windowHeight = 1; // in SDL's window coordinates
    int stageWidth = 1, stageHeight = 1;

    // The stage's box inside an area of w x h (the window in its coordinates, or the drawable in pixels).
    Box fit(int w, int h) const;
    // A window position in stage coordinates; false when it lies on the bars, outside the stage.
    bool toStage(double wx, double wy, double& sx, double& sy) const;
    // A touch position, which SDL gives as a fraction of the window.
    bool touchToStage(double fx, double fy, double& sx, double& sy) const;
};

// What the input step carries between events: the left button. The stage keeps the fingers.
struct PointerState {
    bool mouseDown = false;
};

// What the window itself must do after an event. Quit: the window's close button or the system's quit request
// (SDL sends it on SIGTERM and SIGINT too), which end the run at once.
enum class InputAction { None, Quit, ToggleFullscreen, SavePicture, Resized };

// Turns one SDL event into the stage's pointer, focus and back-button events (Escape and a phone's back key are the
// back button: Stage::back); other keys and window requests come back as actions.
// A press (or a finger put down) on the bars beside the stage does not reach it; a release or move there still does,
// so that a stroke that leaves the stage ends.
InputAction translateEvent(const SDL_Event& ev, Stage& stage, PointerState& pointer, const StageView& view);

} // namespace platform::sdl
