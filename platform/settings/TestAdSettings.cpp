/*
 * Turns one name and its text value into a typed setting. The name picks the field and its parser,
 * and the field is stored once the whole value has been accepted, so a refused value leaves the
 * old one standing. An unknown name and a bad value both give false.
 */
#include "platform/settings/TestAdSettings.h"

#include <charconv>

namespace platform {

namespace {
template <class T>
bool parseNumber(const std::string& v, T& out) {
    T n{};
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, n);
    // The number has to fill the whole text: "12ms" stops at "m", so p is not end and the value is
    // refused.
    if (ec != std::errc() || p != end) return false;
    out = n;
    return true;
}
bool parseFlag(const std::string& v, bool& out) {
    if (v == "true" || v == "1" || v == "yes" || v == "on") out = true;
    else if (v == "false" || v == "0" || v == "no" || v == "off") out = false;
    else return false;
    return true;
}
} // namespace

bool TestAdSettings::set(const std::string& name, const std::string& value) {
    if (name == "AdSupported") return parseFlag(value, supported);
    if (name == "AdInterstitialsSupported") return parseFlag(value, interstitialsSupported);
    if (name == "AdFillRate") {
        double r = 0;
        // Written as a negated range so that "nan", which from_chars accepts, is refused too:
        // comparisons with it are false.
        if (!parseNumber(value, r) || !(r >= 0 && r <= 1)) return false;
        fillRate = r;
        return true;
    }
    if (name == "AdLatencyMs") return parseNumber(value, latencyMs);
    if (name == "AdStartMs") {
        int64_t ms = 0;
        if (!parseNumber(value, ms) || ms < 0) return false;
        startMs = ms;
        return true;
    }
    if (name == "AdBannerFailures") return parseNumber(value, bannerFailures);
    if (name == "AdInterstitialFailures") return parseNumber(value, interstitialFailures);
    if (name == "AdShowFailures") return parseNumber(value, showFailures);
    if (name == "AdServicesResult") return parseNumber(value, servicesResult);
    if (name == "AdConsentRequired") return parseFlag(value, consentRequired);
    if (name == "AdSeed") return parseNumber(value, seed);
    return false;
}

} // namespace platform
