#pragma once
#include <optional>
#include <string>
#include <vector>

namespace promo_server {

// A fault the server puts on the requests whose path matches a pattern: "*" matches any run of characters,
// everything else itself. Written as PATTERN:KIND[=ARG][,times=N], for example
//   */title.php:status=503    */MainCampaigns.php:garbage    *.png:stall=5000,times=2
// Kinds: delay=MS (then the normal answer), status=CODE, cut (half the body, then the connection closes), stall=MS
// (no answer for that long), redirect-loop (to itself, without end), redirect-scheme=URL (to an address of another
// scheme, file:///etc/hostname by default), oversize=BYTES (a chunked body of that size, without a length),
// garbage=BYTES (random bytes with status 200). times=N puts the fault on the first N matching requests only.
struct FaultRule {
    enum class Kind { Delay, Status, Cut, Stall, RedirectLoop, RedirectScheme, Oversize, Garbage };
    std::string pattern;
    Kind kind = Kind::Status;
    long long number = 0; // ms, status code or bytes
    std::string text;     // redirect target
    int times = -1;       // -1: every matching request

    // Nullopt, with the reason in `error`, for a malformed rule.
    static std::optional<FaultRule> Parse(const std::string& spec, std::string* error = nullptr);
    bool Matches(const std::string& path) const;
    // The kind as written in a rule ("status", "redirect-loop", ...).
    std::string KindName() const;
};

bool GlobMatch(const std::string& pattern, const std::string& text);

// Rules from a file: one a line, "#" starts a comment. Lines that do not parse are reported in `errors`.
std::vector<FaultRule> ParseFaultLines(const std::string& text, std::vector<std::string>* errors = nullptr);

} // namespace promo_server
