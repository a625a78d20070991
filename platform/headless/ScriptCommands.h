#pragma once
#include <string>
#include <string_view>

namespace platform::headless {

// Every command a headless script knows, with its arguments, as --help and the manual page list them. The runner
// refuses a command word that is not here, so a new command cannot be left out of the help.
inline constexpr std::string_view kScriptCommandUsages[] = {
    "wait MS", "down X Y", "move X Y", "up X Y", "finger down|move|up ID X Y", "tap NAME", "shot FILE", "save [FILE]", "back", "tree", "globals",
    "opened", "activate", "deactivate", "network on|off", "ad banner|interstitial load|fail",
    "ad interstitial dismiss", "ad consent yes|no", "ad dialog update|later", "ad requests", "ad state",
};

// Whether `word` is the first word of one of the usages.
inline bool isScriptCommand(std::string_view word) {
    for (std::string_view usage : kScriptCommandUsages) {
        if (usage.substr(0, usage.find(' ')) == word) return true;
    }
    return false;
}

} // namespace platform::headless
