#pragma once
#include <filesystem>

// The statistics file "stats.txt" of a campaign directory: how often the campaign was shown, or 9999999 for never
// again. The file holds decimal digits only; a missing or unreadable file, and any other text (a sign, white space,
// a fraction or exponent, a number of 16 digits or more), counts as 0.
inline constexpr double kStatsNever = 9999999;
double ReadStatsCount(const std::filesystem::path& campaignDir);
// Writes the count as decimal digits, replacing the file whole; false when the write failed.
bool WriteStatsCount(const std::filesystem::path& campaignDir, double count);
