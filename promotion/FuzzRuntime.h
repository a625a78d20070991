#pragma once
// Shared set-up of the promotion fuzz targets: a runtime (the one installed, or a private one in a temporary
// folder when a fuzzer runs on its own) and an initialised promotion state, and a check that aborts on a broken
// invariant so the fuzzer reports it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/Runtime.h"
#include "promotion/GlobalAff.h"
#include "promotion/ToolRuntime.h"
#include "core/GlobalVarContainer.h"

namespace promotion_fuzz {

inline platform::Runtime& Runtime() {
    if (!platform::hasRuntime()) {
        static const auto dir = std::filesystem::temp_directory_path() / ("glimmer-fuzz-" + std::to_string(getpid()));
        static ToolRuntime* own = new ToolRuntime(dir); // lives for the fuzzing process
        std::atexit([] { std::filesystem::remove_all(dir); });
        (void)own;
    }
    auto& rt = platform::runtime();
    if (!GlobalAff::DidAffInit) {
        GlobalVarContainer::key = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";
        GlobalVarContainer::LanguagesSupported = std::map<std::string, std::string>{{"en", "1"}, {"de", "1"}, {"zh-cn", "1"}};
        GlobalAff::InitAff();
    }
    return rt;
}

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "promotion fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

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

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

} // namespace promotion_fuzz
