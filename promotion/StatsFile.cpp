#include "promotion/StatsFile.h"

#include "platform/Runtime.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"

double ReadStatsCount(const std::filesystem::path& campaignDir) {
    return DecimalOr0(platform::runtime().storage().readText(campaignDir / GlobalAff::stats_file).value_or(""));
}

bool WriteStatsCount(const std::filesystem::path& campaignDir, double count) {
    return platform::runtime().storage().writeText(campaignDir / GlobalAff::stats_file, FormatDecimal(count));
}
