/*
 * Builds JSON text of the promotion state by joining strings: small helpers write arrays and
 * quoted values, and the larger views nest these as finished parts. The campaign and downloader
 * views serve both the one-channel view and the full dump, so a campaign looks the same in either.
 * State is read from the static members of GlobalAff at the time of the call. Whatever goes in
 * through raw must already be valid JSON, while str takes plain text.
 */
#include "promotion/PromotionJson.h"

#include <sstream>

#include "platform/json/Json.h"
#include "promotion/GlobalAff.h"

namespace json = platform::json;

namespace {

// The comma goes before each element but the first, so an empty vector gives [] and a single
// element has no comma.
std::string strings(const std::vector<std::string>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + json::quote(v[i]);
    return s + "]";
}

// Same layout as strings, with the values unquoted: 201 and 100 give [201,100].
std::string numbers(const std::vector<double>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + json::number(v[i]);
    return s + "]";
}

// Writes one object member per channel, in the order of the map. The function given must return
// finished JSON, since its result goes in raw; one for plain text has to quote it, as the one for
// Cat_Keywords does.
template <class T, class F>
std::string perChannel(const GlobalAff::PerChannel<T>& m, F value) {
    json::Object o;
    for (const auto& [ch, v] : m) o.raw(ch, value(v));
    return o.text();
}

// Prints the element with its attributes and children as XML. The raw format leaves out indents
// and line breaks, so it adds none to the text.
std::string settingsText(const SettingsElement& s) {
    std::ostringstream out;
    s.node.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

// The titles become an object of their own, keyed by language, before they are nested; a campaign
// without titles shows {}.
std::string CampaignDescJson(const ClassCampaignDesc& d) {
    json::Object title;
    for (const auto& [lang, text] : d.Title) title.str(lang, text);
    return json::Object()
        .str("AppID", d.AppID)
        .str("Keywords", d.Keywords)
        .str("LinkAddr", d.LinkAddr)
        .str("SendLang", d.SendLang)
        .raw("Title", title.text())
        .raw("Pictures", strings(d.Pictures))
        .num("MaxWidthPercent", d.MaxWidthPercent)
        .num("FlipTime", d.FlipTime)
        .num("DelayClose", d.DelayClose)
        .num("TimesShowAd", d.TimesShowAd)
        .num("TimesOpen", d.TimesOpen)
        .num("OriginalPriority", d.OriginalPriority)
        .num("KeyPriority", d.KeyPriority)
        .num("FinalPriority", d.FinalPriority)
        .text();
}

std::string DownloaderDescJson(const ClassDownloaderDesc& q) {
    return json::Object()
        .raw("ToDo", strings(q.ToDo))
        .raw("FinalPriority", numbers(q.FinalPriority))
        .raw("OriginalPriority", numbers(q.OriginalPriority))
        .raw("KeyPriority", numbers(q.KeyPriority))
        .raw("TimesOpen", numbers(q.TimesOpen))
        .text();
}

namespace {

std::string recordsJson(const std::map<std::string, std::shared_ptr<ClassCampaignDesc>>& records) {
    json::Object o;
    for (const auto& [n, r] : records) {
        // A null record is left out, so a number can be in the map and still be missing from the
        // output.
        if (r) o.raw(n, CampaignDescJson(*r));
    }
    return o.text();
}

} // namespace

// The records are printed in the order of their numbers, so the order in which campaigns are
// promoted can be read from ToPromoteToDo alone.
std::string ChannelCampaignsJson(const std::string& InnerLib) {
    return json::Object()
        .raw("ToPromoteToDo", strings(GlobalAff::ToPromoteToDo[InnerLib]))
        .raw("ToPromote", recordsJson(GlobalAff::ToPromote[InnerLib]))
        .raw("ToDownload", DownloaderDescJson(GlobalAff::ToDownload[InnerLib]))
        .text();
}

namespace {

// Keeps the order of the list: one entry of kids with 3 gives [{"keyword":"kids","count":3}]. Both
// the keyword view and the full dump use it, so they agree.
std::string keywordsArrayJson() {
    std::string arr = "[";
    for (size_t i = 0; i < GlobalAff::UserKeywordsArr.size(); ++i) {
        const auto& k = GlobalAff::UserKeywordsArr[i];
        arr += (i ? "," : "") + json::Object().str("keyword", k.keyword).num("count", k.count).text();
    }
    return arr + "]";
}

} // namespace

// Puts the text and the list parsed from it side by side, so that a wrongly read entry shows up.
std::string UserKeywordsJson() {
    return json::Object().str("UserKeywords", GlobalAff::UserKeywords).raw("UserKeywordsArr", keywordsArrayJson()).text();
}

// The members are listed by hand, so a new member of GlobalAff appears in the dump only once a
// line is added here, with a converter that fits its type.
std::string GlobalAffJson() {
    using G = GlobalAff;
    // A double holds whole numbers up to 2^53 exactly, so a large value such as 1767225600200
    // passes through without loss.
    auto num = [](double v) { return json::number(v); };
    auto flag = [](bool v) { return json::boolean(v); };
    return json::Object()
        .raw("UserKeywordsEnable", perChannel(G::UserKeywordsEnable, flag))
        .raw("UserKeywordsSearchLimit", perChannel(G::UserKeywordsSearchLimit, num))
        .raw("UserKeywordsMinValue", perChannel(G::UserKeywordsMinValue, num))
        .raw("Cat_Keywords", perChannel(G::Cat_Keywords, [](const std::string& s) { return json::quote(s); }))
        .raw("MinTimeBetweenAds", perChannel(G::MinTimeBetweenAds, num))
        .raw("MaxAdsToDownloadPerTime", perChannel(G::MaxAdsToDownloadPerTime, num))
        .raw("TimeWaitBetweenDownloads", perChannel(G::TimeWaitBetweenDownloads, num))
        .raw("MaxCampaigns", perChannel(G::MaxCampaigns, num))
        .raw("RefreshActivated", perChannel(G::RefreshActivated, num))
        .raw("RefreshMainXML", perChannel(G::RefreshMainXML, num))
        .raw("RetryCampaigns", perChannel(G::RetryCampaigns, num))
        .raw("ToPromote", perChannel(G::ToPromote, recordsJson))
        .raw("ToPromoteToDo", perChannel(G::ToPromoteToDo, strings))
        .raw("ToDownload", perChannel(G::ToDownload, DownloaderDescJson))
        .raw("ToDownloadToDoNum", perChannel(G::ToDownloadToDoNum, [](int v) { return json::number(v); }))
        .raw("LatestSettings", perChannel(G::LatestSettings,
                                          [](const std::map<std::string, SettingsElement>& m) {
                                              // Here str is used and not raw, because the element
                                              // is XML text and not JSON.
                                              json::Object o;
                                              for (const auto& [n, s] : m) o.str(n, settingsText(s));
                                              return o.text();
                                          }))
        .raw("ReParseMainXML", perChannel(G::ReParseMainXML, flag))
        .raw("DownloaderPendingReprioritize", perChannel(G::DownloaderPendingReprioritize, flag))
        .raw("TimeDownloadedVersions", perChannel(G::TimeDownloadedVersions, num))
        .raw("RunnedLib", perChannel(G::RunnedLib, [](int v) { return json::number(v); }))
        .raw("ToParseLockRunningPromotion", perChannel(G::ToParseLockRunningPromotion, flag))
        .flag("DidAffInit", G::DidAffInit)
        .flag("ToParseLock", G::ToParseLock)
        .flag("PauseDownload", G::PauseDownload)
        .str("UserKeywords", G::UserKeywords)
        .raw("UserKeywordsArr", keywordsArrayJson())
        .flag("UserKeywordsLoaded", G::UserKeywordsLoaded)
        .num("AdHeight", G::AdHeight)
        .flag("AdmobInit", G::AdmobInit)
        .flag("AdmobInitPending", G::AdmobInitPending)
        .text();
}
