#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// How the promotion tree's XML documents are parsed: attribute values may hold line breaks (titles do), and
// they are kept as written.
extern const unsigned kPromotionXmlParseFlags;

// Drops a leading UTF-8 byte-order mark.
std::string_view StripBom(std::string_view text);
// Whether a text begins like the documents of the promotion tree: an XML declaration or the root "main".
bool LooksLikePromotionXml(std::string_view text);

// The stored main campaigns file of a channel as a plain document.
struct MainCampaignsText {
    std::string text;
    bool wasProtected = false;
};

// The reading rule every reader of "MainCampaigns.xml" follows: plain when it begins like XML, else protected text
// decoded with the key text; absent when neither gives a document (then act as if there were no file).
std::optional<MainCampaignsText> ReadStoredMainCampaigns(const std::filesystem::path& StoragePath, const std::string& InnerLib);
// The same rule for a text already read.
std::optional<MainCampaignsText> MainCampaignsFromText(std::string_view fileText, const std::string& keyText);
