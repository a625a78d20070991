#pragma once
#include <filesystem>

// The statistics file "stats.txt" of a campaign directory: how often the campaign was shown, or 9999999 for never
// again. A missing, unreadable or non-numeric file counts as 0.
inline constexpr double kStatsNever = 9999999;
double ReadStatsCount(const std::filesystem::path& campaignDir);
// Writes the count as decimal digits, replacing the file whole; false when the write failed.
bool WriteStatsCount(const std::filesystem::path& campaignDir, double count);
