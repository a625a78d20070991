#pragma once
// Force-included into every file of the web build (cmake/Web.cmake), never the native one: what the C++ library
// of emscripten (libc++ 13) lacks of C++20 and the code uses, given here under the standard names.
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace glimmer_compat {
// Floating-point from_chars through the C library (musl's strtod reads '.' whatever the locale): the same
// subject sequence as the standard's, no leading space or '+', hexadecimal only when asked for.
template <class T, class Parse>
from_chars_result parseFloat(const char* first, const char* last, T& value, chars_format fmt, Parse parse) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r')) return {first, errc::invalid_argument};
    string text(first, last);
    if (fmt != chars_format::hex) {
        // "0x..." is a zero followed by other text here, not a hexadecimal number.
        const size_t digits = static_cast<size_t>(p - first);
        if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
            text.resize(digits + 1);
    } else {
        text.insert(static_cast<size_t>(p - first), "0x");
    }
    char* end = nullptr;
    errno = 0;
    const T v = parse(text.c_str(), &end);
    size_t used = static_cast<size_t>(end - text.c_str());
    if (used == 0) return {first, errc::invalid_argument};
    if (fmt == chars_format::hex) {
        if (used <= static_cast<size_t>(p - first) + 2) return {first, errc::invalid_argument};
        used -= 2;
    }
    if (errno == ERANGE) return {first + used, errc::result_out_of_range};
    value = v;
    return {first + used, errc{}};
}
} // namespace glimmer_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return glimmer_compat::parseFloat(first, last, value, fmt, [](const char* s, char** e) { return strtod(s, e); });
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return glimmer_compat::parseFloat(first, last, value, fmt, [](const char* s, char** e) { return strtof(s, e); });
}
inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format fmt = chars_format::general) {
    return glimmer_compat::parseFloat(first, last, value, fmt, [](const char* s, char** e) { return strtold(s, e); });
}

} // namespace std
#endif
