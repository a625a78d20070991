// The per-channel rules file "rules.xml": rows of settings that override the built-in defaults.
#include <pugixml.hpp>

#include "platform/Runtime.h"
#include "promotion/DecimalText.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

namespace {

void applyRow(const std::string& ch, const pugi::xml_node& row) {
    auto num = [&](const char* name) { return DecimalOr0(row.attribute(name).value()); };
    GlobalAff::UserKeywordsEnable[ch] = std::string(row.attribute("EnDisKeywords").value()) == "True";
    GlobalAff::UserKeywordsSearchLimit[ch] = num("KeySearch");
    GlobalAff::UserKeywordsMinValue[ch] = num("KeyMinValue");
    GlobalAff::Cat_Keywords[ch] = row.attribute("Keywords").value();
    GlobalAff::MinTimeBetweenAds[ch] = num("BetwAds");
    GlobalAff::MaxAdsToDownloadPerTime[ch] = num("AdsPerDown");
    GlobalAff::TimeWaitBetweenDownloads[ch] = num("WaitBetwDown");
    GlobalAff::MaxCampaigns[ch] = num("MaxCampaigns");
    GlobalAff::RefreshActivated[ch] = num("RefreshActivated");
    GlobalAff::RefreshMainXML[ch] = num("RefreshVersion");
    GlobalAff::RetryCampaigns[ch] = num("RetryCampaigns");
}

} // namespace

void GlobalAff::LoadRulesXMLFile(const std::string& InnerLib) {
    auto& storage = platform::runtime().storage();
    const auto dir = ChannelDir(storage.storageDir(), InnerLib);
    const auto file = dir / (PromotionRulesFile + ".xml");
    if (!storage.exists(file)) return;
    const std::string raw = storage.readText(file, DocumentFileCap()).value_or("");
    const std::string_view text = StripBom(raw);
    // The rules file is always plain; anything else is not a rules file.
    if (text.empty() || !LooksLikePromotionXml(text)) return;

    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) {
        // Lose the version file too, so that the next download cycle fetches the channel's data again.
        storage.removeInBackground(file);
        storage.removeInBackground(dir / PromotionMainFileVer);
        RunnedLib[InnerLib] = 0;
        TimeDownloadedVersions[InnerLib] = 0;
        return;
    }

    bool changed = false;
    const std::string& ownApp = GlobalVarContainer::AppID;
    for (const auto& row : doc.document_element().children()) {
        if (row.type() != pugi::node_element) continue;
        const std::string app = row.attribute("AppID").value();
        if (app != ownApp && !app.empty() && app != AllAppsID) continue;
        applyRow(InnerLib, row);
        changed = true;
        if (app == ownApp) break; // a row naming this app is final
    }
    if (changed && InnerLib == "AffBanner") {
        CustomEvent e(CustomEvent::CHANGE_RULES_BANNER);
        dispatcher.dispatchEvent(e);
    }
}
