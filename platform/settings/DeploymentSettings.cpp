/*
 * Turns the text of a config file into typed fields of DeploymentSettings. loadIni reads a bounded
 * amount of the file, cuts it into lines and passes each name and value to set, which looks the
 * name up in kKeys and runs that entry's reader. A reader writes its field only after accepting
 * the whole value, so a refused one leaves the field as it was. An empty string means success at
 * every level; otherwise the reader says what is wanted, set adds the name and value, and loadIni
 * adds the file and line number.
 */
#include "platform/settings/DeploymentSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <initializer_list>
#include <limits>

#include <glib.h>

namespace platform {

namespace {

// The result is a view into the same text as `s`, so that text must outlive it. Stripping "\r"
// lets files with CRLF line ends read like the others.
std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    // `e` is the index of the last character kept, hence the + 1: "  ab " gives b = 2, e = 3 and a
    // length of 2.
    return s.substr(b, e - b + 1);
}

// The sizes are compared first because g_ascii_strncasecmp gets one length for both views, which
// need not end in a zero. It also keeps "y" from matching "yes".
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Each reader takes a value into `out` and returns an empty text, or says what the setting wants instead (`out`
// then stays).

std::string readText(std::string_view v, std::string& out) {
    // Any text is taken, the empty one too: "MainDomain =" empties the setting.
    out = v;
    return "";
}

std::string readFlag(std::string_view v, bool& out) {
    auto any = [v](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(), [v](std::string_view w) { return sameLetters(v, w); });
    };
    if (any({"true", "yes", "on", "1"})) out = true;
    else if (any({"false", "no", "off", "0"})) out = false;
    else return "yes or no (true/false, on/off, 1/0)";
    return "";
}

// `least` is the lowest value accepted. Passing the type's own minimum means no lower bound, and
// the message then names none, as for AdLatencyMs.
template <class T>
std::string readWhole(std::string_view v, T least, T& out) {
    const std::string wanted = least == std::numeric_limits<T>::min() ? "a whole number"
                                                                      : "a whole number of " + std::to_string(least) + " or more";
    // from_chars takes no "+", which older files may write before a count.
    if (v.size() > 1 && v[0] == '+' && v[1] != '-') v.remove_prefix(1);
    // "+-5" still has its plus at this point, so from_chars refuses it instead of reading -5.
    T n{};
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // `ec` catches empty text, text without digits and overflow, such as 4294967296 for a
    // uint32_t. The check on `end` catches leftovers: "3x" parses as 3 but stops at the x.
    if (ec != std::errc() || end != v.data() + v.size() || n < least) return wanted;
    out = n;
    return "";
}

// from_chars reads "inf" and "nan" as numbers, so only the range check turns them away. A leading
// plus is not stripped here as in readWhole, so "+0.5" is refused.
std::string readShare(std::string_view v, double& out) {
    double r = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
    // NaN fails both comparisons.
    if (ec != std::errc() || end != v.data() + v.size() || !(r >= 0 && r <= 1)) return "a number from 0 to 1";
    out = r;
    return "";
}

// `read` is a plain function pointer, so the table's lambdas can capture nothing and get the
// settings object as an argument.
struct Key {
    std::string_view name;
    std::string (*read)(DeploymentSettings&, std::string_view value);
};

// Every name the config file knows, with how its value is read. A new setting is one line here.
constexpr Key kKeys[] = {
    {"MainDomain", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.mainDomain); }},
    {"SecondInternetCheck", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.secondInternetCheck); }},
    {"ServerPath", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.serverPath); }},
    {"AppAddress", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.appAddress); }},
    {"Admob", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.admob); }},
    {"InterstitialAdmob", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.interstitialAdmob); }},
    {"key", [](DeploymentSettings& s, std::string_view v) { return readText(v, s.key); }},
    {"ChildDirected", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.childDirected); }},
    {"KeepPicture", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.keepPicture); }},
    {"ParentalGate", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.parentalGate); }},
    {"MultiTouch", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.multiTouch); }},
    {"PictureTools", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.pictureTools); }},
    {"ConnectTimeoutMs", [](DeploymentSettings& s, std::string_view v) { return readWhole<int64_t>(v, 0, s.connectTimeoutMs); }},
    {"TotalTimeoutMs", [](DeploymentSettings& s, std::string_view v) { return readWhole<int64_t>(v, 0, s.totalTimeoutMs); }},
    {"BodyCapBytes", [](DeploymentSettings& s, std::string_view v) { return readWhole<int64_t>(v, 0, s.bodyCapBytes); }},
    {"AdSupported", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.testAds.supported); }},
    {"AdInterstitialsSupported", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.testAds.interstitialsSupported); }},
    {"AdFillRate", [](DeploymentSettings& s, std::string_view v) { return readShare(v, s.testAds.fillRate); }},
    // Negative: requests wait for a script's answer.
    {"AdLatencyMs",
     [](DeploymentSettings& s, std::string_view v) { return readWhole(v, std::numeric_limits<int64_t>::min(), s.testAds.latencyMs); }},
    {"AdStartMs", [](DeploymentSettings& s, std::string_view v) { return readWhole<int64_t>(v, 0, s.testAds.startMs); }},
    {"AdBannerFailures", [](DeploymentSettings& s, std::string_view v) { return readWhole(v, 0, s.testAds.bannerFailures); }},
    {"AdInterstitialFailures", [](DeploymentSettings& s, std::string_view v) { return readWhole(v, 0, s.testAds.interstitialFailures); }},
    {"AdShowFailures", [](DeploymentSettings& s, std::string_view v) { return readWhole(v, 0, s.testAds.showFailures); }},
    {"AdServicesResult", [](DeploymentSettings& s, std::string_view v) { return readWhole(v, 0, s.testAds.servicesResult); }},
    {"AdConsentRequired", [](DeploymentSettings& s, std::string_view v) { return readFlag(v, s.testAds.consentRequired); }},
    {"AdSeed", [](DeploymentSettings& s, std::string_view v) { return readWhole<uint32_t>(v, 0, s.testAds.seed); }},
};

// Edits (a letter left out, added or changed, case ignored) between two names, to point at the one meant.
size_t editsBetween(std::string_view a, std::string_view b) {
    // After round i, row[j] holds the edits between the first i letters of `a` and the first j of
    // `b`. The starting row is for an empty `a`: j letters to add.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's row[j - 1], which the inner loop has overwritten by the time
        // it is needed.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The cheapest of leaving out a letter of `a`, adding one of `b`, or pairing the two,
            // which is free when they match. "ServerPth" and "ServerPath" come out at 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (g_ascii_tolower(a[i - 1]) == g_ascii_tolower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string unknown(std::string_view name) {
    std::string text = "unknown setting \"" + std::string(name) + "\"";
    const Key* nearest = nullptr;
    size_t best = 3; // more edits than two is another word
    for (const auto& k : kKeys) {
        // `d` must be below `best`, so on a tie the earlier table entry stays. An empty name is 3
        // edits from "key", the shortest name, and so gets no suggestion.
        if (const size_t d = editsBetween(name, k.name); d < best && d < k.name.size()) {
            best = d;
            nearest = &k;
        }
    }
    if (nearest) text += " (did you mean " + std::string(nearest->name) + "?)";
    return text;
}

} // namespace

// Names must match exactly, case included: "maindomain" is refused, but with 0 edits it is
// answered with MainDomain.
std::string DeploymentSettings::set(std::string_view name, std::string_view value) {
    const auto key = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Key& k) { return k.name == name; });
    if (key == std::end(kKeys)) return unknown(name);
    const std::string wanted = key->read(*this, value);
    if (wanted.empty()) return "";
    // The refused value is quoted. Settings read by readText, `key` among them, never get here,
    // since that reader accepts everything.
    return std::string(name) + " wants " + wanted + ", not \"" + std::string(value) + "\"";
}

// Lines apply in file order and a bad one does not stop those after it. When a name comes twice,
// the last accepted value stays.
std::vector<std::string> DeploymentSettings::loadIni(const std::filesystem::path& file) {
    const std::string where = file.string();
    // One byte past the limit tells a file that is too large; endless ones (/dev/zero) are read no further.
    std::string text(kMaxIniBytes + 1, '\0');
    std::ifstream in(file, std::ios::binary);
    if (in) in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with both the fail and eof bits set, so eof is
    // what tells it from a file that did not open.
    if (!in && !in.eof()) return {where + ": cannot be read; none of its settings are used"};
    // Must come before the size check: the buffer starts one byte over the limit, and only gcount
    // says how much was filled.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxIniBytes) return {where + ": larger than 64 KiB; none of its settings are used"};

    std::vector<std::string> problems;
    std::string_view rest = text;
    for (int number = 1; !rest.empty(); ++number) {
        // On a last line without "\n", find gives npos and min turns it into the remaining length.
        // For "a=1" `end` is 3, and the removal below is held to 3 instead of 4.
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = trim(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Section headers are skipped unread, so settings under any section apply. A "#" counts
        // only at the start of a line; after a value it is part of that value. Skipped lines still
        // raise `number`.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        const auto eq = line.find('=');
        std::string problem = eq == std::string_view::npos ? "not a \"name = value\" line"
                                                           : set(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        if (!problem.empty()) problems.push_back(where + ":" + std::to_string(number) + ": " + problem);
    }
    return problems;
}

} // namespace platform
