#pragma once
#include <optional>

#include "app/AppOptions.h"

class AppSession;

// What the main() of every build of the app shares.

// Reads the command line into `opts`. An exit status when the run ends here: --help and --version (0), an option
// that is wrong or does not fit the others (2, said on stderr).
std::optional<int> readOptions(int argc, char** argv, AppOptions& opts);

// Runs the session headless on the options' script, shots into the options' folder. Returns the exit status.
int runHeadless(AppSession& session, const AppOptions& opts);
