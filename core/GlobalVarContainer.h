#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Device.h"

namespace platform {
class Container;
} // namespace platform

// The process-wide holder of the app's settings and of the run-time state that several components share.
// All members are static; there is one instance for the process (the preloader and the shell share it).
struct GlobalVarContainer {
    // Platform flags.
    static bool IsIOS;
    static bool IsAndroid;
    static bool IsWindows;

    // Stage and screen.
    static double _stageWidth;
    static double _stageHeight;
    static platform::Rect _screenBounds; // read on first use of ScreenBounds()
    static bool _resizeEventFiredOnceAlready;
    static double ButtonSize, ButtonGap, ButtonStartX, StartYOfGame;
    static double DrawAreaWidth, DrawAreaHeight;

    // Language.
    static std::string Language;
    static std::optional<std::map<std::string, std::string>> LanguagesSupported;
    static std::map<std::string, std::string> LangCode_To_LangName;
    static std::map<std::string, std::map<std::string, std::string>> LangCode_To_TextBoxDic;
    static std::string LangDefaultFont;
    static bool LangEmbed;
    static bool LangRightToLeft;
    static std::string LangCheckWord;
    static std::string LanguageFileName;
    static bool EventOpenLanguageForm_Force;

    // Country and start-up.
    static std::string Country;
    static std::string CountryFileName;
    static bool JustGotCountry;

    // Launch count and rating.
    static std::string RatingFileName;
    static double ShowRatingEvery;
    static double CurrentTimesOpened;
    static std::string OpenedAppTimesFile;
    static double OpenedAppTimes;

    // Network.
    static bool IsConnected;
    static std::string MainDomain;
    static std::string SecondInternetCheck;

    // Promotion.
    static std::string ServerPath;
    static std::string ServerSeperator;
    static std::string VersionFileName;
    static std::string GotUpdatesFileName;
    static std::string AppID;
    static std::string MarketName;
    static std::string AppDirectoryPromotionDir;
    static double Version;
    static std::string AppAddress;
    static std::string key;
    static bool GotPromotionLib;
    static bool ShowedPromotion;
    static bool IsMobile;

    // Advertising.
    static std::string Admob;
    static std::string InterstitialAdmob;
    static bool ChildDirected;

    // A grown-up's gate stands before every address a tap would open outside the app.
    static bool ParentalGate;

    // Drawing and music.
    static std::map<std::string, double> BrushSize, BrushDistance, BrushSpriteSize, DrawMaxDepth;
    static bool MuteMusicForce;
    static bool LoadedSounds;
    // The picture on the canvas is kept in the storage folder and comes back at the next start.
    static bool KeepPicture;
    // Every finger on the canvas draws its own stroke at once; off, the first finger is the only pointer.
    static bool MultiTouch;
    // Undo, redo, save and gallery buttons above the canvas.
    static bool PictureTools;

    // Takes the deployment settings of the installed runtime into the members above (server addresses, store
    // page address, ad unit ids, the key text). Called once by the entry before anything reads them.
    static void ApplyDeploymentSettings();
    // The visible bounds of the main screen, taken once on first use and never refreshed.
    static const platform::Rect& ScreenBounds();

    // Sets the platform flags from the manufacturer text; always ends as an Android build.
    static void SwitchIOSAndroid();
    // Empties a display container depth first (clips among its children the same way), then clears its drawing.
    static void CleanDisplayObject(const std::shared_ptr<platform::Container>& obj);


    // Every member back to its initial value (tests start each case fresh).
    static void ResetForTests();
};
