#pragma once
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace platform::json {

// Small JSON text helpers for the headless tree and globals output.
inline std::string quote(const std::string& s) {
    std::string o = "\"";
    for (unsigned char c : s) {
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
                o += static_cast<char>(c);
            }
        }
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
