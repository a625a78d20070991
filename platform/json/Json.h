#pragma once
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace platform::json {

// Small JSON text helpers for the headless tree and globals output.

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one; `bad` then tells how
// many bytes form the maximal ill-formed part that one replacement character stands for (at least 1).
inline size_t utf8Sequence(const unsigned char* s, size_t n, size_t& bad) {
    const unsigned char c = s[0];
    bad = 1;
    if (c < 0x80) return 1;
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;      // no overlong forms
        else if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        else if (c == 0xF4) hi = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < len; ++i) {
        const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
        if (i >= n || s[i] < min || s[i] > max) {
            bad = i;
            return 0;
        }
    }
    return len;
}

// A JSON string literal. Text that is not valid UTF-8 (a damaged file) comes out with U+FFFD in place of each
// ill-formed part, so the output is always valid UTF-8 and valid JSON.
inline std::string quote(const std::string& s) {
    std::string o = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        switch (c) {
        case '"': o += "\\\""; break;
        case '\\': o += "\\\\"; break;
        case '\n': o += "\\n"; break;
        case '\r': o += "\\r"; break;
        case '\t': o += "\\t"; break;
        default:
            if (c < 0x20) {
                char b[8];
                std::snprintf(b, sizeof b, "\\u%04x", c);
                o += b;
            } else {
                size_t bad = 1;
                if (const size_t len = utf8Sequence(p + i, n - i, bad)) {
                    o.append(s, i, len);
                    i += len;
                } else {
                    o += "\xEF\xBF\xBD";
                    i += bad;
                }
                continue;
            }
        }
        ++i;
    }
    return o + "\"";
}

inline std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char b[32];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

inline std::string boolean(bool b) { return b ? "true" : "false"; }

// Builds one JSON object, members in insertion order.
class Object {
public:
    Object& raw(const std::string& key, const std::string& jsonValue) {
        if (!first_) s_ += ",";
        first_ = false;
        s_ += quote(key) + ":" + jsonValue;
        return *this;
    }
    Object& str(const std::string& k, const std::string& v) { return raw(k, quote(v)); }
    Object& num(const std::string& k, double v) { return raw(k, number(v)); }
    Object& flag(const std::string& k, bool v) { return raw(k, boolean(v)); }
    std::string text() const { return "{" + s_ + "}"; }

private:
    std::string s_;
    bool first_ = true;
};

inline std::string stringMap(const std::map<std::string, std::string>& m) {
    Object o;
    for (const auto& [k, v] : m) o.str(k, v);
    return o.text();
}
inline std::string numberMap(const std::map<std::string, double>& m) {
    Object o;
    for (const auto& [k, v] : m) o.num(k, v);
    return o.text();
}
inline std::string stringList(const std::vector<std::string>& l) {
    std::string s = "[";
    for (size_t i = 0; i < l.size(); ++i) s += (i ? "," : "") + quote(l[i]);
    return s + "]";
}

} // namespace platform::json
