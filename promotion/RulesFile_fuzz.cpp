// A rules file left in storage: any text leaves every setting a finite number.
#include <cstddef>
#include <cstdint>

#include "promotion/FuzzRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = promotion_fuzz::Runtime();
    // For this channel an accepted row also dispatches CHANGE_RULES_BANNER, so the input can reach
    // that branch too.
    const std::string ch = "AffBanner";
    rt.storage().writeText(GlobalAff::ChannelDir(rt.storage().storageDir(), ch) / "rules.xml", promotion_fuzz::Text(data, size));
    GlobalAff::LoadRulesXMLFile(ch);
    // A document that fails to parse is deleted in the background. Settling the loop gives that
    // deletion time to finish, so that it can't remove the file the next input writes to the same
    // path.
    rt.loop().settle(std::chrono::milliseconds(5000));
    for (const auto* m : {&GlobalAff::UserKeywordsSearchLimit, &GlobalAff::UserKeywordsMinValue, &GlobalAff::MinTimeBetweenAds,
                          &GlobalAff::MaxAdsToDownloadPerTime, &GlobalAff::TimeWaitBetweenDownloads, &GlobalAff::MaxCampaigns,
                          &GlobalAff::RefreshActivated, &GlobalAff::RefreshMainXML, &GlobalAff::RetryCampaigns}) {
        promotion_fuzz::Check(std::isfinite(m->at(ch)), "setting not finite");
    }
    return 0;
}
