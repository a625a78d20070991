// A campaign's title file from a server: titles only for supported languages, never a crash.
#include <cstddef>
#include <cstdint>

#include "promotion/FuzzRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = promotion_fuzz::Runtime();
    const auto file = GlobalAff::ChannelDir(rt.storage().storageDir(), "Self") / "fuzz" / "title.xml";
    rt.storage().writeText(file, promotion_fuzz::Text(data, size));
    ClassCampaignDesc d;
    GlobalAff::GetTitlesCTAObject(file, d);
    for (const auto& [code, title] : d.Title) promotion_fuzz::Check(GlobalVarContainer::LanguagesSupported->count(code) == 1, "unsupported language");
    return 0;
}
