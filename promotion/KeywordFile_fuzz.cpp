// The user keyword file: load, add, save and load again; the list stays strongest first and every count finite.
#include <cstddef>
#include <cstdint>

#include "promotion/FuzzRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = promotion_fuzz::Runtime();
    const auto storage = rt.storage().storageDir();
    const std::string text = promotion_fuzz::Text(data, size);
    rt.storage().writeText(GlobalAff::KeywordsPath(storage), text);
    // Static state outlives one input, so the flag is lowered to make the load read the file just
    // written, and the list is emptied to drop the previous input's counts.
    GlobalAff::UserKeywordsLoaded = false;
    GlobalAff::UserKeywordsArr.clear();
    GlobalAff::UserKeywordsLoad(storage, "Self");
    // The first half of the same bytes serves as the added keywords.
    GlobalAff::UserKeywordsAdd(storage, "Self", text.substr(0, text.size() / 2));
    for (size_t i = 0; i < GlobalAff::UserKeywordsArr.size(); ++i) {
        promotion_fuzz::Check(std::isfinite(GlobalAff::UserKeywordsArr[i].count), "count not finite");
        // Equal neighbours pass; the first entry has no predecessor to compare with.
        if (i) promotion_fuzz::Check(GlobalAff::UserKeywordsArr[i - 1].count >= GlobalAff::UserKeywordsArr[i].count, "not strongest first");
    }
    GlobalAff::UserKeywordsLoaded = false;
    GlobalAff::UserKeywordsLoad(storage, "Self");
    return 0;
}
