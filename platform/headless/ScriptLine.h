#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// One line of a headless script: the command and its arguments, split at blanks; '#' starts a comment.
struct ScriptLine {
    std::string command; // empty for a blank or comment line
    std::vector<std::string> args;
};
ScriptLine splitScriptLine(std::string_view line);

// Numbers in scripts are read strictly: plain decimal digits, no sign or exponent unless named, nothing after them.
// The longest wait is a virtual year; coordinates lie within a sane distance of the stage.
inline constexpr int64_t kMaxWaitMs = 365LL * 24 * 60 * 60 * 1000;
inline constexpr double kMaxCoordinate = 100000;
// A finger's number: a script names its fingers, as a touch screen numbers them.
inline constexpr int64_t kMaxFingerId = 999999;
// Whole milliseconds from 0 to kMaxWaitMs.
std::optional<int64_t> parseWaitMs(std::string_view text);
// A finger's number from 0 to kMaxFingerId, in plain digits.
std::optional<int64_t> parseFingerId(std::string_view text);
// A stage coordinate: optional minus, digits, optional fraction ("-12", "540", "540.5").
std::optional<double> parseCoordinate(std::string_view text);

} // namespace platform::headless
