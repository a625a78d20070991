/*
 * Tells a plain main campaigns document from a protected one by its opening characters and hands
 * back plain text for both, with a flag that records which kind was read.
 */
#include "promotion/MainCampaignsFile.h"

#include <pugixml.hpp>

#include "platform/Runtime.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "core/GlobalVarContainer.h"

const unsigned kPromotionXmlParseFlags = pugi::parse_default & ~pugi::parse_wconv_attribute;

std::string_view StripBom(std::string_view text) {
    // On a text shorter than three bytes substr gives what there is, so the comparison fails and
    // nothing is removed.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

bool LooksLikePromotionXml(std::string_view text) { return text.starts_with("<?xm") || text.starts_with("<mai"); }

std::optional<MainCampaignsText> MainCampaignsFromText(std::string_view fileText, const std::string& keyText) {
    const std::string_view text = StripBom(fileText);
    if (LooksLikePromotionXml(text)) return MainCampaignsText{std::string(text), false};
    auto decoded = Blowfish::decrypt(std::string(text), keyText);
    // Decoding without an error is not enough: the result must also begin like XML, else the
    // caller gets no document.
    if (decoded && LooksLikePromotionXml(*decoded)) return MainCampaignsText{std::move(*decoded), true};
    return std::nullopt;
}

std::optional<MainCampaignsText> ReadStoredMainCampaigns(const std::filesystem::path& StoragePath, const std::string& InnerLib) {
    auto text = platform::runtime().storage().readText(GlobalAff::MainFilePath(StoragePath, InnerLib), GlobalAff::DocumentFileCap());
    if (!text) return std::nullopt;
    return MainCampaignsFromText(*text, GlobalVarContainer::key);
}
