#include "platform/headless/Json.h"
#include "promotion/GlobalAff.h"
#include "startup/Entry.h"
#include "startup/GlobalVarContainer.h"

using GV = GlobalVarContainer;
namespace json = platform::json;

namespace {
std::string rect(const platform::Rect& r) {
    return json::Object().num("x", r.x).num("y", r.y).num("width", r.width).num("height", r.height).text();
}
template <class T, class F>
std::string perChannel(const std::map<std::string, T>& m, F value) {
    json::Object o;
    for (const auto& [k, v] : m) o.raw(k, value(v));
    return o.text();
}

// The promotion state's members that are plain values, per channel as objects keyed by channel.
std::string globalAffJson() {
    auto num = [](double v) { return json::number(v); };
    auto flag = [](bool v) { return json::boolean(v); };
    json::Object a;
    a.num("AdHeight", GlobalAff::AdHeight).flag("PauseDownload", GlobalAff::PauseDownload);
    a.flag("DidAffInit", GlobalAff::DidAffInit).flag("ToParseLock", GlobalAff::ToParseLock);
    a.str("UserKeywords", GlobalAff::UserKeywords).flag("UserKeywordsLoaded", GlobalAff::UserKeywordsLoaded);
    a.raw("UserKeywordsEnable", perChannel(GlobalAff::UserKeywordsEnable, flag));
    a.raw("UserKeywordsSearchLimit", perChannel(GlobalAff::UserKeywordsSearchLimit, num));
    a.raw("UserKeywordsMinValue", perChannel(GlobalAff::UserKeywordsMinValue, num));
    a.raw("Cat_Keywords", json::stringMap(GlobalAff::Cat_Keywords));
    a.raw("MinTimeBetweenAds", perChannel(GlobalAff::MinTimeBetweenAds, num));
    a.raw("MaxAdsToDownloadPerTime", perChannel(GlobalAff::MaxAdsToDownloadPerTime, num));
    a.raw("TimeWaitBetweenDownloads", perChannel(GlobalAff::TimeWaitBetweenDownloads, num));
    a.raw("MaxCampaigns", perChannel(GlobalAff::MaxCampaigns, num));
    a.raw("RefreshActivated", perChannel(GlobalAff::RefreshActivated, num));
    a.raw("RefreshMainXML", perChannel(GlobalAff::RefreshMainXML, num));
    a.raw("RetryCampaigns", perChannel(GlobalAff::RetryCampaigns, num));
    a.raw("ToPromoteToDo", perChannel(GlobalAff::ToPromoteToDo, [](const std::vector<std::string>& l) { return json::stringList(l); }));
    a.raw("ReParseMainXML", perChannel(GlobalAff::ReParseMainXML, flag));
    a.raw("RunnedLib", perChannel(GlobalAff::RunnedLib, [](int v) { return json::number(v); }));
    a.raw("ToParseLockRunningPromotion", perChannel(GlobalAff::ToParseLockRunningPromotion, flag));
    return a.text();
}

std::string nestedMap(const std::map<std::string, std::map<std::string, std::string>>& m) {
    json::Object o;
    for (const auto& [k, v] : m) o.raw(k, json::stringMap(v));
    return o.text();
}
} // namespace

// Members by their names in the code; the key text is a secret and is never printed.
std::string GlobalsJson() {
    json::Object g;
    g.flag("IsIOS", GV::IsIOS).flag("IsAndroid", GV::IsAndroid).flag("IsWindows", GV::IsWindows);
    g.num("_stageWidth", GV::_stageWidth).num("_stageHeight", GV::_stageHeight).raw("_screenBounds", rect(GV::_screenBounds));
    g.flag("_resizeEventFiredOnceAlready", GV::_resizeEventFiredOnceAlready);
    g.num("ButtonSize", GV::ButtonSize).num("ButtonGap", GV::ButtonGap).num("ButtonStartX", GV::ButtonStartX);
    g.num("StartYOfGame", GV::StartYOfGame).num("DrawAreaWidth", GV::DrawAreaWidth).num("DrawAreaHeight", GV::DrawAreaHeight);
    g.str("Language", GV::Language);
    g.raw("LanguagesSupported", GV::LanguagesSupported ? json::stringMap(*GV::LanguagesSupported) : "null");
    g.raw("LangCode_To_LangName", json::stringMap(GV::LangCode_To_LangName));
    g.raw("LangCode_To_TextBoxDic", nestedMap(GV::LangCode_To_TextBoxDic));
    g.str("LangDefaultFont", GV::LangDefaultFont).flag("LangEmbed", GV::LangEmbed).flag("LangRightToLeft", GV::LangRightToLeft);
    g.str("LangCheckWord", GV::LangCheckWord).str("LanguageFileName", GV::LanguageFileName);
    g.flag("EventOpenLanguageForm_Force", GV::EventOpenLanguageForm_Force);
    g.str("Country", GV::Country).str("CountryFileName", GV::CountryFileName).flag("JustGotCountry", GV::JustGotCountry);
    g.str("RatingFileName", GV::RatingFileName).num("ShowRatingEvery", GV::ShowRatingEvery);
    g.num("CurrentTimesOpened", GV::CurrentTimesOpened).str("OpenedAppTimesFile", GV::OpenedAppTimesFile);
    g.num("OpenedAppTimes", GV::OpenedAppTimes).flag("IsConnected", GV::IsConnected);
    g.str("MainDomain", GV::MainDomain).str("SecondInternetCheck", GV::SecondInternetCheck);
    g.str("ServerPath", GV::ServerPath).str("ServerSeperator", GV::ServerSeperator).str("VersionFileName", GV::VersionFileName);
    g.str("GotUpdatesFileName", GV::GotUpdatesFileName).str("AppID", GV::AppID).str("MarketName", GV::MarketName);
    g.str("AppDirectoryPromotionDir", GV::AppDirectoryPromotionDir).num("Version", GV::Version);
    g.str("AppAddress", GV::AppAddress).flag("GotPromotionLib", GV::GotPromotionLib);
    g.flag("ShowedPromotion", GV::ShowedPromotion).flag("IsMobile", GV::IsMobile);
    g.str("Admob", GV::Admob).str("InterstitialAdmob", GV::InterstitialAdmob).flag("ChildDirected", GV::ChildDirected);
    g.raw("BrushSize", json::numberMap(GV::BrushSize)).raw("BrushDistance", json::numberMap(GV::BrushDistance));
    g.raw("BrushSpriteSize", json::numberMap(GV::BrushSpriteSize)).raw("DrawMaxDepth", json::numberMap(GV::DrawMaxDepth));
    g.flag("MuteMusicForce", GV::MuteMusicForce).flag("LoadedSounds", GV::LoadedSounds);
    return json::Object().raw("GlobalVarContainer", g.text()).raw("GlobalAff", globalAffJson()).text();
}
