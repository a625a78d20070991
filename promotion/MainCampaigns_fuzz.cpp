// The main campaigns file from a server: the reading rule, the parse into lists and folders, and the keyword pass
// over the stored file. Nothing may land outside the channel folder, and the lists must stay consistent.
#include <cstddef>
#include <cstdint>

#include "promotion/FuzzRuntime.h"
#include "promotion/MainCampaignsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& rt = promotion_fuzz::Runtime();
    const auto storage = rt.storage().storageDir();
    const std::string ch = size > 0 && (data[0] & 1) ? "Self" : "Aff";
    const std::string text = promotion_fuzz::Text(data, size);

    auto doc = MainCampaignsFromText(text, GlobalVarContainer::key);
    GlobalAff::ReParseMainXML[ch] = true;
    GlobalAff::ParseMainXMLFile(doc ? doc->text : text, ch, storage);
    promotion_fuzz::CheckChannel(ch);

    rt.storage().writeText(GlobalAff::MainFilePath(storage, ch), text);
    GlobalAff::UserKeywordsArr = {{"kids", 3}, {"paint", 2}, {"", 1}};
    GlobalAff::UserKeywordsProcessMainXML(storage, ch);
    promotion_fuzz::CheckChannel(ch);
    rt.loop().settle(std::chrono::milliseconds(5000));

    for (const auto& name : rt.storage().list(storage))
        promotion_fuzz::Check(name == GlobalAff::PromotionLib, "file outside the promotion tree");
    for (const auto& name : rt.storage().list(storage / GlobalAff::PromotionLib))
        promotion_fuzz::Check(name == "Aff" || name == "Self" || name == "AffBanner", "folder outside the channel folders");
    return 0;
}
