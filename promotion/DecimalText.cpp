/*
 * Converts between decimal texts and doubles. Parsing checks the whole trimmed text against its
 * own grammar before strtod sees it, so the wider forms strtod takes, such as hex or "inf", are
 * refused first.
 */
#include "promotion/DecimalText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<double> ParseDecimal(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+"
    // stop here.
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    const std::string s(text);
    const double v = std::strtod(s.c_str(), nullptr);
    // "1e999" fits the grammar, but strtod overflows to infinity.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

double DecimalOr0(std::string_view text) { return ParseDecimal(text).value_or(0.0); }

std::string FormatDecimal(double v) {
    if (!std::isfinite(v)) return "0";
    // Below 1e15 the cast is exact and in range; 1e15 itself prints as "1e+15".
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char b[32];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}
