#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/events/EventDispatcher.h"
#include "promotion/ClassCampaignDesc.h"
#include "promotion/ClassDownloaderDesc.h"
#include "promotion/SettingsElement.h"

// One user keyword and how often the user acted on a campaign carrying it.
struct UserKeyword {
    std::string keyword;
    double count = 0;
    bool operator==(const UserKeyword&) const = default;
};

// The process-wide holder of the promotion system: per channel ("Aff", "Self", "AffBanner") its settings, which
// the channel's rules file may override, its campaign list, records and download queue, and the flags through
// which the downloaders and the promotion form keep out of each other's way. Everything runs on the app's one
// thread; nothing here is locked.
struct GlobalAff {
    template <class T>
    using PerChannel = std::map<std::string, T>;

    // File and folder names of the promotion tree.
    static inline const std::string PromotionLib = "PromotionNew";
    static inline const std::string PromotionMainFile = "MainCampaigns";
    static inline const std::string PromotionMainFileVer = "MainCampaignsVer.txt";
    static inline const std::string PromotionRulesFile = "rules";
    static inline const std::string PromotionTitleFile = "title";
    static inline const std::string PromotionScreensFile = "screens";
    static inline const std::string PromotionKeywords = "key.txt";
    static inline const std::string pause_file = "pause.txt";
    static inline const std::string priority_file = "p.txt";
    static inline const std::string terminate_file = "t.txt";
    static inline const std::string stats_file = "stats.txt";
    // Version of the promotion protocol, sent with every campaign request.
    static inline const std::string Version = "102";
    // The three channels, in the order InitAff reads their rules.
    static inline const std::vector<std::string> Channels = {"Aff", "Self", "AffBanner"};
    // AppID of the all-apps campaign (the maker's page of all its apps).
    static inline const std::string AllAppsID = "0000";

    // Per-channel settings (defaults set by InitAff; a rules row overrides them all).
    static PerChannel<bool> UserKeywordsEnable;
    static PerChannel<double> UserKeywordsSearchLimit;
    static PerChannel<double> UserKeywordsMinValue;
    static PerChannel<std::string> Cat_Keywords;
    static PerChannel<double> MinTimeBetweenAds;        // s
    static PerChannel<double> MaxAdsToDownloadPerTime;  // campaigns per batch
    static PerChannel<double> TimeWaitBetweenDownloads; // s
    static PerChannel<double> MaxCampaigns;
    static PerChannel<double> RefreshActivated; // ms
    static PerChannel<double> RefreshMainXML;   // ms
    static PerChannel<double> RetryCampaigns;   // ms

    // Per-channel campaign state.
    static PerChannel<std::map<std::string, std::shared_ptr<ClassCampaignDesc>>> ToPromote;
    static PerChannel<std::vector<std::string>> ToPromoteToDo;
    static PerChannel<ClassDownloaderDesc> ToDownload;
    static PerChannel<int> ToDownloadToDoNum;
    static PerChannel<std::map<std::string, SettingsElement>> LatestSettings;
    static PerChannel<bool> ReParseMainXML;
    static PerChannel<bool> DownloaderPendingReprioritize;
    static PerChannel<double> TimeDownloadedVersions; // ms since 1970
    static PerChannel<int> RunnedLib;
    static PerChannel<bool> ToParseLockRunningPromotion;

    // Global state.
    static bool DidAffInit;
    static bool ToParseLock;
    static bool PauseDownload;
    static std::string UserKeywords;
    static std::vector<UserKeyword> UserKeywordsArr;
    static bool UserKeywordsLoaded;
    static double AdHeight;
    static platform::EventDispatcher dispatcher;
    static bool AdmobInit;
    static bool AdmobInitPending;

    // --- state and rules ---
    static void InitAff();
    static void LoadRulesXMLFile(const std::string& InnerLib);
    static void DownloaderRemoveIndex(const std::string& InnerLib, int index);
    // Banner height from the stage height and the screen's dots per inch.
    static void CalcAdHeight();

    // --- campaign list ---
    static void ParseMainXMLFile(const std::string& XMLcontent, const std::string& InnerLib, const std::filesystem::path& StoragePath);
    static bool AddCampaign(const std::string& InnerLib, const std::filesystem::path& PromotionInner, const pugi::xml_node& settings,
                            double TimesOpen);
    static void GetTitlesCTAObject(const std::filesystem::path& filestr, ClassCampaignDesc& CampDesc);
    static void ToPromoteDelete(const std::string& InnerLib, const std::string& SettingsNum);
    static std::string htmlUnescape(const std::string& str);
    static std::string getExtension(const std::string& url);
    // Whether a campaign number from a main campaigns file can name its campaign directory.
    static bool IsSafeCampaignNum(const std::string& num);

    // --- priorities and user keywords ---
    static double PriorityGetFinal(const std::string& InnerLib, double KeyPriority, double OriginalPriority, double TimesOpen);
    static void PromotionRandomizeWithPriority(const std::string& InnerLib);
    static void DownloadRandomizeWithPriority(const std::string& InnerLib);
    static int searchKey(const std::vector<UserKeyword>& arr, const std::string& search, double LimitSearch, double MinValue);
    static void UserKeywordsLoad(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    static void UserKeywordsAddSchedule(const std::filesystem::path& StoragePath, const std::string& InnerLib, const std::string& keywords);
    static void UserKeywordsAdd(const std::filesystem::path& StoragePath, const std::string& InnerLib, const std::string& keywords);
    static void UserKeywordsSave(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    static void UserKeywordsProcessMainXML(const std::filesystem::path& StoragePath, const std::string& InnerLib);

    // --- storage ---
    static void DeleteDirectory_Total(const std::filesystem::path& dir);
    // `allDone`, when given, runs on the loop once every deletion has finished (at once when there was nothing to
    // delete), for a caller that writes into the folder next.
    static void DeleteDirectory_WithExclude(const std::filesystem::path& dir, const std::string& ExcludeFile,
                                            std::function<void()> allDone = {});

    // Paths of the tree.
    static std::filesystem::path ChannelDir(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    static std::filesystem::path MainFilePath(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    static std::filesystem::path MainVersionPath(const std::filesystem::path& StoragePath, const std::string& InnerLib);
    static std::filesystem::path KeywordsPath(const std::filesystem::path& StoragePath);
    // The largest promotion document read from the tree (a main campaigns, rules or title file, the keywords): what
    // the downloader takes as a body, protected (Base64 makes it a third longer). Counts and versions are state
    // files (Storage::kSmallFileCap).
    static uint64_t DocumentFileCap();

    // Every member back to its initial value (tests).
    static void ResetForTests();
};
