#pragma once
// Shared set-up of the promotion fuzz targets: the fuzz runtime with an initialised promotion state, and the checks
// of a channel's lists.
#include <cmath>
#include <string>

#include "platform/testing/FuzzSupport.h"
#include "promotion/GlobalAff.h"
#include "core/GlobalVarContainer.h"

namespace promotion_fuzz {

inline platform::Runtime& Runtime() {
    auto& rt = platform::testing::fuzzRuntime();
    if (!GlobalAff::DidAffInit) {
        GlobalVarContainer::key = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";
        GlobalVarContainer::LanguagesSupported = std::map<std::string, std::string>{{"en", "1"}, {"de", "1"}, {"zh-cn", "1"}};
        GlobalAff::InitAff();
    }
    return rt;
}

inline void Check(bool ok, const char* what) { platform::testing::fuzzCheck(ok, what); }

// The lists of a channel agree with each other: one record per listed campaign, five queue lists of one length.
inline void CheckChannel(const std::string& ch) {
    for (const auto& n : GlobalAff::ToPromoteToDo[ch]) Check(GlobalAff::ToPromote[ch].count(n) == 1, "listed campaign without record");
    const auto& q = GlobalAff::ToDownload[ch];
    const size_t n = q.ToDo.size();
    Check(q.FinalPriority.size() == n && q.OriginalPriority.size() == n && q.KeyPriority.size() == n && q.TimesOpen.size() == n,
          "download queue lists out of step");
    for (size_t i = 0; i < n; ++i) Check(std::isfinite(q.FinalPriority[i]), "priority not finite");
    Check(!GlobalAff::ToParseLock, "parse lock left set");
}

inline std::string Text(const uint8_t* data, size_t size) { return platform::testing::fuzzText(data, size); }

} // namespace promotion_fuzz
