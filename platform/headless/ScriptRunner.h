#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace platform {
class Runtime;
class VirtualClock;
} // namespace platform

namespace platform::headless {

// Replays a headless script (one command a line, '#' starts a comment) against the running app on the virtual
// clock. `tree`, `globals` and `opened` print to `out`; everything else the run says goes to standard error.
// Returns 0; 1 when a `save` failed (the rest of the script still runs, as the app goes on); or 2 with "line N: ..."
// on standard error for a script error. When the app asks to quit (its leave card), the run ends there, after the
// stage's deactivate notice, as the desktop's does; SIGTERM and SIGINT end it the same way, with status 143. The
// script's own end is no such leave: the app is not told.
struct ScriptOptions {
    std::filesystem::path shotsDir;
    std::function<std::string()> globalsJson; // the app's global state as one JSON object
};

int runScript(Runtime& rt, VirtualClock& clock, std::istream& script, const ScriptOptions& opts, std::ostream& out);

// Tree dump: one JSON object a line, depth first in drawing order, starting with the stage.
void printTree(Runtime& rt, std::ostream& out);

} // namespace platform::headless
