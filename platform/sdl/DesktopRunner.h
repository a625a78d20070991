#pragma once

namespace platform {
class Runtime;
}

namespace platform::sdl {

// True when a display can be opened.
bool displayAvailable();

struct DesktopOptions {
    bool fullscreen = false; // start full screen (F11 toggles)
    bool offline = false;    // a device without network: no network-change notices either
};

// Runs the app in an SDL2 window that shows one device screen (the stage) until the app closes: scaled to fit
// the monitor, resizable, letterboxed to keep the screen's aspect, sharp on high-density monitors, with input
// mapped back to stage coordinates. Escape acts as the back button, F11 toggles full screen, Ctrl+S asks the app to
// save the picture. The window's close button, the system's quit request (SIGTERM, SIGINT) and the app's own request
// (Runtime::requestQuit) end the run at once, after the stage's deactivate notice. Returns the exit status.
int runDesktop(Runtime& rt, const DesktopOptions& options = {});

} // namespace platform::sdl
