#pragma once
#include <cstddef>
#include <string>

namespace platform::text {

// The length of the well-formed UTF-8 character at `at` (no overlong forms, no surrogates, nothing past U+10FFFF);
// 0 when there is none.
inline size_t utf8CharAt(const std::string& s, size_t at) {
    const auto byte = [&](size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
    const unsigned c = byte(0);
    if (at >= s.size()) return 0;
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned b = byte(i);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
    }
    return n;
}

inline bool isUtf8(const std::string& s) {
    for (size_t at = 0; at < s.size();) {
        const size_t n = utf8CharAt(s, at);
        if (!n) return false;
        at += n;
    }
    return true;
}

} // namespace platform::text
