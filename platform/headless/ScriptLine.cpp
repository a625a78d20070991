/*
 * Splits one script line into words and turns words into bounded numbers. Splitting does not judge
 * the words; the parse functions do that separately, and answer nullopt for whatever they refuse.
 * Each of them checks the spelling before it converts, so std::from_chars sees only the forms
 * allowed here.
 */
#include "platform/headless/ScriptLine.h"

#include <charconv>
#include <cmath>

namespace platform::headless {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t digitsAt(std::string_view s, size_t from) {
    size_t i = from;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i - from;
}

std::optional<int64_t> parseWhole(std::string_view text, int64_t max) {
    // The digit check also refuses "-1", which from_chars would accept for a signed type.
    if (text.empty() || digitsAt(text, 0) != text.size()) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Overflow of int64_t shows up in ec, while a number that fits but is too large fails the
    // comparison with max.
    if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
    return v;
}

} // namespace

ScriptLine splitScriptLine(std::string_view line) {
    // The cut comes before the split, so '#' ends a word even without a blank before it: "tap a#b"
    // gives "tap" and "a".
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    ScriptLine out;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        std::string word(line.substr(start, i - start));
        // A word found here has at least one character, so an empty command means that this is the
        // first word.
        if (out.command.empty()) out.command = std::move(word);
        else out.args.push_back(std::move(word));
    }
    return out;
}

std::optional<int64_t> parseWaitMs(std::string_view text) { return parseWhole(text, kMaxWaitMs); }

std::optional<int64_t> parseFingerId(std::string_view text) { return parseWhole(text, kMaxFingerId); }

std::optional<double> parseCoordinate(std::string_view text) {
    size_t i = text.starts_with('-') ? 1 : 0;
    const size_t whole = digitsAt(text, i);
    if (whole == 0) return std::nullopt;
    i += whole;
    if (i < text.size() && text[i] == '.') {
        const size_t fraction = digitsAt(text, i + 1);
        // A point needs digits on both sides: "5." stops here, ".5" at the check above.
        if (fraction == 0) return std::nullopt;
        i += 1 + fraction;
    }
    if (i != text.size()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || std::abs(v) > kMaxCoordinate)
        return std::nullopt;
    return v;
}

} // namespace platform::headless
