/*
 * Works out which languages the device prefers and opens web addresses. Languages come from the
 * configuration, else the environment, else en-US, and the locale name is made from the first of
 * them. An address is checked, recorded and translated, in that order, before openWithSystem gets
 * it.
 */
#include "platform/device/Device.h"
#include "platform/device/AddressOpener.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

ConfiguredDevice::ConfiguredDevice(Config c) : config_(std::move(c)) {}

namespace {
// Drops the encoding and the modifier: "de_DE.UTF-8" becomes "de-DE", and "C.UTF-8" becomes "C",
// which the caller then leaves out.
std::string posixToTag(std::string v) {
    auto cut = v.find_first_of(".@");
    if (cut != std::string::npos) v = v.substr(0, cut);
    std::replace(v.begin(), v.end(), '_', '-');
    return v;
}
} // namespace

std::vector<std::string> ConfiguredDevice::environmentLanguages() {
    std::vector<std::string> out;
    auto add = [&](const std::string& tag) {
        if (tag.empty() || tag == "C" || tag == "POSIX") return;
        if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
    };
    if (const char* l = std::getenv("LANGUAGE"); l && *l) {
        std::string s = l;
        size_t start = 0;
        // With `<=` the piece after a trailing colon is visited too; it is empty, so add() drops
        // it. The last piece sets start to size + 1, which ends the loop.
        while (start <= s.size()) {
            size_t end = s.find(':', start);
            if (end == std::string::npos) end = s.size();
            add(posixToTag(s.substr(start, end - start)));
            start = end + 1;
        }
    }
    // The first of these that is set and not empty decides alone. Its tag follows those from
    // LANGUAGE, unless it is already among them.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) {
            add(posixToTag(v));
            break;
        }
    }
    return out;
}

std::vector<std::string> ConfiguredDevice::preferredLanguages() const {
    if (!config_.languages.empty()) return config_.languages;
    auto env = environmentLanguages();
    if (env.empty()) env.push_back("en-US");
    return env;
}

std::string ConfiguredDevice::localeName() const {
    auto langs = preferredLanguages();
    std::string tag = langs.empty() ? "en-US" : langs.front();
    std::replace(tag.begin(), tag.end(), '-', '_');
    return tag;
}

bool ConfiguredDevice::isOpenableAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("http://") || starts("https://") || starts("market://"))) return false;
    // Control characters and spaces never belong in an address handed to another program.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

std::string ConfiguredDevice::desktopAddressFor(const std::string& url) {
    // The desktop has no store app: a store address opens the store's web page for the same app or search.
    static const std::pair<const char*, const char*> store[] = {
        {"market://details?", "https://play.google.com/store/apps/details?"},
        {"market://search?", "https://play.google.com/store/search?"},
        {"market://dev?", "https://play.google.com/store/apps/dev?"},
    };
    if (url.rfind("market://", 0) != 0) return url;
    for (const auto& [from, to] : store) {
        if (url.rfind(from, 0) == 0) return to + url.substr(std::strlen(from));
    }
    return {};
}

bool ConfiguredDevice::openAddress(const std::string& url) {
    if (!isOpenableAddress(url)) return false;
    // Recorded before translation, so openedAddresses() holds the address as the caller gave it,
    // also when nothing is started.
    opened_.push_back(url);
    if (config_.recordOnly) return true;
    const std::string target = desktopAddressFor(url);
    if (target.empty()) return false;
    return openWithSystem(target);
}

} // namespace platform
