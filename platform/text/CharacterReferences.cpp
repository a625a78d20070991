#include "platform/text/CharacterReferences.h"

#include <cstdint>

namespace platform::text {

namespace {

constexpr uint32_t kPastLastCharacter = 0x110000;

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool namesACharacter(uint32_t cp) { return cp != 0 && cp < kPastLastCharacter && !(cp >= 0xD800 && cp <= 0xDFFF); }

} // namespace

std::string replaceNonCharacterReferences(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '&' || i + 1 >= html.size() || html[i + 1] != '#') {
            out += html[i++];
            continue;
        }
        size_t j = i + 2;
        const bool hex = j < html.size() && (html[j] == 'x' || html[j] == 'X');
        if (hex) ++j;
        const size_t digits = j;
        // Any number past the range is as bad as the next: saturating keeps the sum from overflowing.
        uint32_t cp = 0;
        for (int d; j < html.size() && (d = digitValue(html[j], hex)) >= 0; ++j) {
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            if (cp > kPastLastCharacter) cp = kPastLastCharacter;
        }
        if (j == digits || namesACharacter(cp)) {
            // Not a reference, or a good one: left to the parser as it is.
            out.append(html.substr(i, j - i));
        } else {
            out += "&#xFFFD;";
            if (j < html.size() && html[j] == ';') ++j;
        }
        i = j;
    }
    return out;
}

} // namespace platform::text
