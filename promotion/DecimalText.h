#pragma once
#include <optional>
#include <string>
#include <string_view>

// Numbers in promotion files are decimal texts written by a server or by this app. Anything else (hex, "NaN",
// "Infinity", trailing junk, a value too large for a real) is not a number, so no setting or priority ever becomes
// NaN or infinite.
std::optional<double> ParseDecimal(std::string_view text);
// The number of a text, 0 when the text is empty or not a number.
double DecimalOr0(std::string_view text);
// A number as this app writes it: whole numbers without a fraction ("5", "9999999").
std::string FormatDecimal(double v);
