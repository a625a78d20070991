/*
 * Turns fault rules written as text into FaultRule values and tests request paths against their
 * patterns. ParseFaultLines cuts a file into lines and passes what is left of them to Parse, which
 * looks the kind up in one table; KindName reads the same table the other way, so a kind is logged
 * under the name it is written with. Nothing here counts requests: `times` is lowered by the
 * caller.
 */
#include "FaultRule.h"

#include <charconv>
#include <sstream>

namespace promo_server {

namespace {

struct KindEntry {
    const char* name;
    FaultRule::Kind kind;
    bool needsNumber;
    long long defaultNumber;
};

// A kind without a row here cannot be parsed, and KindName gives "?" for it. A bare "stall" takes
// its default of 10000 ms, while a bare "delay" is refused because its third column demands a
// number.
constexpr KindEntry kKinds[] = {
    {"delay", FaultRule::Kind::Delay, true, 0},
    {"status", FaultRule::Kind::Status, true, 0},
    {"cut", FaultRule::Kind::Cut, false, 0},
    {"stall", FaultRule::Kind::Stall, false, 10000},
    {"redirect-loop", FaultRule::Kind::RedirectLoop, false, 0},
    {"redirect-scheme", FaultRule::Kind::RedirectScheme, false, 0},
    {"oversize", FaultRule::Kind::Oversize, false, 64LL * 1024 * 1024},
    {"garbage", FaultRule::Kind::Garbage, false, 4096},
};

// The whole string has to be consumed: "5ms" stops at "m" and fails the end test. Empty and
// overflowing input set ec.
std::optional<long long> wholeNumber(const std::string& s) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

bool GlobMatch(const std::string& pattern, const std::string& text) {
    // Iterative match with backtracking to the last star.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    // On a mismatch the last star swallows one more character and matching resumes behind it. For
    // "*ab" on "aab", "b" fails against the second "a", so mark goes from 0 to 1 and "ab" then
    // matches. A star also runs across "/".
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::optional<FaultRule> FaultRule::Parse(const std::string& spec, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<FaultRule> {
        if (error) *error = spec + ": " + why;
        return std::nullopt;
    };
    const auto colon = spec.find(':');
    // The first colon splits the rule, so a pattern cannot contain one but a redirect target can.
    if (colon == std::string::npos || colon == 0) return fail("expected PATTERN:KIND");
    FaultRule rule;
    rule.pattern = trim(spec.substr(0, colon));
    std::stringstream parts(spec.substr(colon + 1));
    std::string part;
    bool first = true;
    while (std::getline(parts, part, ',')) {
        part = trim(part);
        const auto eq = part.find('=');
        const std::string name = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        // The first part names the fault and later ones are options. A count of 0 is accepted and
        // leaves the rule switched off.
        if (!first) {
            if (name != "times") return fail("unknown option " + name);
            const auto n = wholeNumber(value);
            if (!n) return fail("times needs a whole number");
            rule.times = static_cast<int>(*n);
            continue;
        }
        first = false;
        const KindEntry* entry = nullptr;
        for (const auto& k : kKinds) {
            if (name == k.name) entry = &k;
        }
        if (!entry) return fail("unknown fault " + name);
        rule.kind = entry->kind;
        rule.number = entry->defaultNumber;
        if (rule.kind == Kind::RedirectScheme) {
            rule.text = value.empty() ? "file:///etc/hostname" : value;
        } else if (!value.empty() || entry->needsNumber) {
            const auto n = wholeNumber(value);
            if (!n) return fail(name + " needs a whole number");
            rule.number = *n;
        }
    }
    // Reached with `first` still set when nothing follows the colon, as in "*.png:".
    if (first) return fail("no fault named");
    if (rule.kind == Kind::Status && (rule.number < 100 || rule.number > 599)) return fail("status needs a code from 100 to 599");
    return rule;
}

bool FaultRule::Matches(const std::string& path) const { return GlobMatch(pattern, path); }

std::string FaultRule::KindName() const {
    for (const auto& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

std::vector<FaultRule> ParseFaultLines(const std::string& text, std::vector<std::string>* errors) {
    std::vector<FaultRule> rules;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The cut is made at the first "#" wherever it stands, so a pattern cannot contain that
        // character.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        std::string why;
        // A bad line does not stop the rest. File order is kept, and it matters because the first
        // matching rule wins.
        if (auto r = FaultRule::Parse(line, &why)) rules.push_back(std::move(*r));
        else if (errors) errors->push_back(why);
    }
    return rules;
}

} // namespace promo_server
