/*
 * Holds the storage and start values of the settings shared across the app, plus the few functions
 * that fill, read or reset them. ApplyDeploymentSettings copies the runtime's settings over some
 * of these values, SwitchIOSAndroid sets the platform flags, and ScreenBounds fills its rectangle
 * lazily. Each of them checks for an installed runtime and falls back to defaults without one.
 * CleanDisplayObject keeps no state of its own and only empties the display tree it is given.
 */
#include "core/GlobalVarContainer.h"

#include <algorithm>
#include <cctype>

#include "platform/Runtime.h"
#include "platform/display/DisplayObject.h"

bool GlobalVarContainer::IsIOS = false;
bool GlobalVarContainer::IsAndroid = false;
bool GlobalVarContainer::IsWindows = false;

// Zero until set from outside this file. ClassAssetsLoader scales and centres its preloader from
// these two, so they must hold the real size before it is placed on the stage.
double GlobalVarContainer::_stageWidth = 0;
double GlobalVarContainer::_stageHeight = 0;
platform::Rect GlobalVarContainer::_screenBounds{};
namespace {
// A separate flag, because a rectangle of zeros cannot tell "not read yet" from bounds that were
// read.
bool screenBoundsRead = false;
}
bool GlobalVarContainer::_resizeEventFiredOnceAlready = false;
double GlobalVarContainer::ButtonSize = 0, GlobalVarContainer::ButtonGap = 0, GlobalVarContainer::ButtonStartX = 0,
       GlobalVarContainer::StartYOfGame = 0;
double GlobalVarContainer::DrawAreaWidth = 0, GlobalVarContainer::DrawAreaHeight = 0;

std::string GlobalVarContainer::Language = "en";
// Unset is a different state from an empty map, and the JSON dump prints them differently.
std::optional<std::map<std::string, std::string>> GlobalVarContainer::LanguagesSupported;
std::map<std::string, std::string> GlobalVarContainer::LangCode_To_LangName;
std::map<std::string, std::map<std::string, std::string>> GlobalVarContainer::LangCode_To_TextBoxDic;
std::string GlobalVarContainer::LangDefaultFont = "Droid Sans Fallback";
bool GlobalVarContainer::LangEmbed = true;
bool GlobalVarContainer::LangRightToLeft = false;
std::string GlobalVarContainer::LangCheckWord = "Close";
std::string GlobalVarContainer::LanguageFileName = "lang.txt";
bool GlobalVarContainer::EventOpenLanguageForm_Force = false;

std::string GlobalVarContainer::Country = "";
std::string GlobalVarContainer::CountryFileName = "country.txt";
bool GlobalVarContainer::JustGotCountry = false;

std::string GlobalVarContainer::RatingFileName = "rating.txt";
double GlobalVarContainer::ShowRatingEvery = 3;
double GlobalVarContainer::CurrentTimesOpened = 0;
std::string GlobalVarContainer::OpenedAppTimesFile = "times.txt";
double GlobalVarContainer::OpenedAppTimes = 0;

bool GlobalVarContainer::IsConnected = false;
// Empty until ApplyDeploymentSettings runs, like the server path, page address, key and ad unit
// texts below.
std::string GlobalVarContainer::MainDomain;
std::string GlobalVarContainer::SecondInternetCheck;

std::string GlobalVarContainer::ServerPath;
std::string GlobalVarContainer::ServerSeperator = "/";
std::string GlobalVarContainer::VersionFileName = "version";
std::string GlobalVarContainer::GotUpdatesFileName = "Got_Updates";
std::string GlobalVarContainer::AppID = "0017";
std::string GlobalVarContainer::MarketName = "Google";
std::string GlobalVarContainer::AppDirectoryPromotionDir = "AND_promotion";
double GlobalVarContainer::Version = 201;
std::string GlobalVarContainer::AppAddress;
std::string GlobalVarContainer::key;
bool GlobalVarContainer::GotPromotionLib = false;
bool GlobalVarContainer::ShowedPromotion = false;
bool GlobalVarContainer::IsMobile = false;

std::string GlobalVarContainer::Admob;
std::string GlobalVarContainer::InterstitialAdmob;
bool GlobalVarContainer::ChildDirected = false;
bool GlobalVarContainer::ParentalGate = true;

// Keyed by brush name. ClassAssetsLoader takes a missing BrushSize as 0, for which
// ClassElement::CreateAsset cuts no frames, so the table must be filled before the loader starts.
std::map<std::string, double> GlobalVarContainer::BrushSize, GlobalVarContainer::BrushDistance,
    GlobalVarContainer::BrushSpriteSize, GlobalVarContainer::DrawMaxDepth;
bool GlobalVarContainer::MuteMusicForce = false;
// Turns true once ClassAssetsLoader::LoadSounds has gone through its track list, even if no track
// could be registered.
bool GlobalVarContainer::LoadedSounds = false;
bool GlobalVarContainer::KeepPicture = true;
bool GlobalVarContainer::MultiTouch = true;
bool GlobalVarContainer::PictureTools = true;

void GlobalVarContainer::ApplyDeploymentSettings() {
    const platform::DeploymentSettings defaults;
    // Binds to the runtime's settings or to the local defaults, which live until the function
    // returns, so the reference holds for every copy below.
    const platform::DeploymentSettings& s = platform::hasRuntime() ? platform::runtime().settings() : defaults;
    MainDomain = s.mainDomain;
    SecondInternetCheck = s.secondInternetCheck;
    ServerPath = s.serverPath;
    AppAddress = s.appAddress;
    Admob = s.admob;
    InterstitialAdmob = s.interstitialAdmob;
    // From here the switches replace their initial values above, so with a runtime or without, the
    // settings structure decides them.
    ChildDirected = s.childDirected;
    KeepPicture = s.keepPicture;
    PictureTools = s.pictureTools;
    ParentalGate = s.parentalGate;
    MultiTouch = s.multiTouch;
    key = s.key;
}

const platform::Rect& GlobalVarContainer::ScreenBounds() {
    // Without a runtime the flag stays false: the caller gets the zero rectangle and a later call
    // tries again.
    if (!screenBoundsRead && platform::hasRuntime()) {
        _screenBounds = platform::runtime().device().visibleBounds();
        screenBoundsRead = true;
    }
    return _screenBounds;
}

void GlobalVarContainer::SwitchIOSAndroid() {
    std::string m = platform::hasRuntime() ? platform::runtime().device().manufacturer() : "";
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (m.find("ios") != std::string::npos) IsIOS = true;
    if (m.find("android") != std::string::npos) IsAndroid = true;
    // The one flag that still depends on the text at the end: "Windows" leaves both IsWindows and
    // IsAndroid true.
    if (m.find("windows") != std::string::npos) IsWindows = true;
    // This is an Android build whatever the manufacturer says.
    IsIOS = false;
    IsAndroid = true;
}

void GlobalVarContainer::CleanDisplayObject(const std::shared_ptr<platform::Container>& obj) {
    if (!obj) return;
    // Walks a copy of the child list, which also keeps each child alive while its own subtree is
    // emptied.
    for (const auto& child : std::vector<platform::DisplayObjectPtr>(obj->children())) {
        // Only clips are emptied recursively; a child of another kind is detached with its
        // contents left in place.
        auto c = std::dynamic_pointer_cast<platform::Container>(child);
        if (c && c->isClip()) CleanDisplayObject(c);
    }
    while (obj->numChildren() > 0) obj->removeChildAt(0);
    obj->graphics().clear();
    obj->graphicsChanged();
}

void GlobalVarContainer::ResetForTests() {
    IsIOS = IsAndroid = IsWindows = false;
    _stageWidth = _stageHeight = 0;
    _screenBounds = {};
    // Cleared together with the rectangle; otherwise ScreenBounds would go on returning zeros
    // instead of asking the device again.
    screenBoundsRead = false;
    _resizeEventFiredOnceAlready = false;
    ButtonSize = ButtonGap = ButtonStartX = StartYOfGame = DrawAreaWidth = DrawAreaHeight = 0;
    Language = "en";
    LanguagesSupported.reset();
    LangCode_To_LangName.clear();
    LangCode_To_TextBoxDic.clear();
    LangDefaultFont = "Droid Sans Fallback";
    LangEmbed = true;
    LangRightToLeft = false;
    LangCheckWord = "Close";
    EventOpenLanguageForm_Force = false;
    Country = "";
    JustGotCountry = false;
    ShowRatingEvery = 3;
    CurrentTimesOpened = 0;
    OpenedAppTimes = 0;
    IsConnected = false;
    GotPromotionLib = ShowedPromotion = IsMobile = false;
    ChildDirected = false;
    KeepPicture = true;
    PictureTools = true;
    BrushSize.clear();
    BrushDistance.clear();
    BrushSpriteSize.clear();
    DrawMaxDepth.clear();
    MuteMusicForce = LoadedSounds = false;
    // Runs last, so the deployment values win over the ones just assigned to ChildDirected,
    // KeepPicture and PictureTools, and ParentalGate and MultiTouch are set here too.
    ApplyDeploymentSettings();
}
