/*
 * Renders the global settings as one JSON object for inspection. GlobalVarContainerJson reads the
 * static members directly and appends them one by one under their own names, with two helpers
 * turning the screen rectangle and the nested text table into JSON first. The list is written by
 * hand, so a new or renamed member shows up only when its line here is added or changed. Nothing
 * is modified by the dump.
 */
#include "core/GlobalVarJson.h"

#include "core/GlobalVarContainer.h"
#include "platform/json/Json.h"

using GV = GlobalVarContainer;
namespace json = platform::json;

namespace {
// The calls chain on a temporary object, and text() takes the result before that temporary ends.
std::string rect(const platform::Rect& r) {
    return json::Object().num("x", r.x).num("y", r.y).num("width", r.width).num("height", r.height).text();
}

std::string nestedMap(const std::map<std::string, std::map<std::string, std::string>>& m) {
    json::Object o;
    // Each inner map is already JSON text, so raw() embeds it as an object; str() would make it a
    // quoted string.
    for (const auto& [k, v] : m) o.raw(k, json::stringMap(v));
    return o.text();
}
} // namespace

// Members by their names in the code; the key text is a secret and is never printed.
std::string GlobalVarContainerJson() {
    json::Object g;
    g.flag("IsIOS", GV::IsIOS).flag("IsAndroid", GV::IsAndroid).flag("IsWindows", GV::IsWindows);
    // Reads the stored rectangle rather than calling ScreenBounds(), so a dump never triggers the
    // one-time device read and shows zeros if nobody has asked for the bounds yet.
    g.num("_stageWidth", GV::_stageWidth).num("_stageHeight", GV::_stageHeight).raw("_screenBounds", rect(GV::_screenBounds));
    g.flag("_resizeEventFiredOnceAlready", GV::_resizeEventFiredOnceAlready);
    g.num("ButtonSize", GV::ButtonSize).num("ButtonGap", GV::ButtonGap).num("ButtonStartX", GV::ButtonStartX);
    g.num("StartYOfGame", GV::StartYOfGame).num("DrawAreaWidth", GV::DrawAreaWidth).num("DrawAreaHeight", GV::DrawAreaHeight);
    g.str("Language", GV::Language);
    // An unset optional prints as null, while a map that is set but empty goes through stringMap,
    // so the two states stay apart.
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
    // AppID is text, so "0017" keeps its leading zeros; as a number it would come out as 17.
    g.str("GotUpdatesFileName", GV::GotUpdatesFileName).str("AppID", GV::AppID).str("MarketName", GV::MarketName);
    g.str("AppDirectoryPromotionDir", GV::AppDirectoryPromotionDir).num("Version", GV::Version);
    g.str("AppAddress", GV::AppAddress).flag("GotPromotionLib", GV::GotPromotionLib);
    g.flag("ShowedPromotion", GV::ShowedPromotion).flag("IsMobile", GV::IsMobile);
    g.str("Admob", GV::Admob).str("InterstitialAdmob", GV::InterstitialAdmob).flag("ChildDirected", GV::ChildDirected);
    g.flag("ParentalGate", GV::ParentalGate).flag("MultiTouch", GV::MultiTouch);
    g.raw("BrushSize", json::numberMap(GV::BrushSize)).raw("BrushDistance", json::numberMap(GV::BrushDistance));
    g.raw("BrushSpriteSize", json::numberMap(GV::BrushSpriteSize)).raw("DrawMaxDepth", json::numberMap(GV::DrawMaxDepth));
    g.flag("MuteMusicForce", GV::MuteMusicForce).flag("LoadedSounds", GV::LoadedSounds);
    return g.text();
}
