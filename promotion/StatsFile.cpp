#include "promotion/StatsFile.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/Runtime.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"

namespace {

// Counts from 10^15 on would be written back in exponent form, which no longer reads as a count.
constexpr uint64_t kPastLargestCount = 1000000000000000ULL;

double countOf(const std::string& text) {
    uint64_t n = 0;
    const char* end = text.data() + text.size();
    // Into an unsigned number, from_chars takes digits only (no sign, no white space) and stops at anything else.
    const auto [p, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || p != end || n >= kPastLargestCount) return 0;
    return static_cast<double>(n);
}

} // namespace

double ReadStatsCount(const std::filesystem::path& campaignDir) {
    return countOf(platform::runtime().storage().readText(campaignDir / GlobalAff::stats_file).value_or(""));
}

bool WriteStatsCount(const std::filesystem::path& campaignDir, double count) {
    return platform::runtime().storage().writeText(campaignDir / GlobalAff::stats_file, FormatDecimal(count));
}
