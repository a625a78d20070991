#pragma once

namespace platform {
class Runtime;
}

namespace platform::sdl {

// True when a display can be opened.
bool displayAvailable();

// Runs the app in an SDL2 window that shows one device screen (the stage), scaled down to fit the monitor, with
// input mapped back to stage coordinates, until the window is closed. Returns the exit status.
int runDesktop(Runtime& rt);

} // namespace platform::sdl
