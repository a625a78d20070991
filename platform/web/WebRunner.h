#pragma once

namespace platform {
class Runtime;
}

namespace platform::web {

// Runs the app in the page's canvas until the app asks to end, on the app's own thread (a worker of the page). The
// page's display frames (requestAnimationFrame), its input and work posted by other threads wake the loop; the app's
// frame rate and timers run on the real clock, as on the desktop, through the same frame cycle. Each frame's damaged
// parts are copied into the canvas, which shows the stage at the size it started with (a later change of the
// window's size scales it, keeping its aspect). The browser's back button is the page's, not the app's.
// Returns the exit status.
int runWeb(Runtime& rt);

} // namespace platform::web
