#pragma once

namespace platform {
class Runtime;
}

namespace platform::sdl {

// True when a display can be opened.
bool displayAvailable();

struct DesktopOptions {
    bool fullscreen = false; // start full screen (F11 toggles)
};

// Runs the app in an SDL2 window that shows one device screen (the stage) until the app closes: scaled to fit
// the monitor, resizable, letterboxed to keep the screen's aspect, sharp on high-density monitors, with input
// mapped back to stage coordinates. Escape and the window's close act as the back button, F11 toggles full
// screen, Ctrl+S saves the canvas into the pictures folder. Returns the exit status.
int runDesktop(Runtime& rt, const DesktopOptions& options = {});

} // namespace platform::sdl
