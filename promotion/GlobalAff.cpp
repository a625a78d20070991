/*
 * Defines the static members of GlobalAff and the code that sets them up, builds the paths of the
 * promotion tree and clears its folders. InitAff has to run before the per-channel maps are relied
 * on: it fills each channel with defaults, then loads the rules on top of them. The path helpers
 * build on ChannelDir, so the folder layout is decided in one place. Deletions are handed to the
 * storage's background removal, and a caller that needs them finished passes a callback.
 */
#include "promotion/GlobalAff.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

namespace fs = std::filesystem;

// These maps start empty, and reading a missing channel with [] inserts false, 0 or an empty value
// instead of failing.
GlobalAff::PerChannel<bool> GlobalAff::UserKeywordsEnable;
GlobalAff::PerChannel<double> GlobalAff::UserKeywordsSearchLimit;
GlobalAff::PerChannel<double> GlobalAff::UserKeywordsMinValue;
GlobalAff::PerChannel<std::string> GlobalAff::Cat_Keywords;
GlobalAff::PerChannel<double> GlobalAff::MinTimeBetweenAds;
GlobalAff::PerChannel<double> GlobalAff::MaxAdsToDownloadPerTime;
GlobalAff::PerChannel<double> GlobalAff::TimeWaitBetweenDownloads;
GlobalAff::PerChannel<double> GlobalAff::MaxCampaigns;
GlobalAff::PerChannel<double> GlobalAff::RefreshActivated;
GlobalAff::PerChannel<double> GlobalAff::RefreshMainXML;
GlobalAff::PerChannel<double> GlobalAff::RetryCampaigns;

GlobalAff::PerChannel<std::map<std::string, std::shared_ptr<ClassCampaignDesc>>> GlobalAff::ToPromote;
GlobalAff::PerChannel<std::vector<std::string>> GlobalAff::ToPromoteToDo;
GlobalAff::PerChannel<ClassDownloaderDesc> GlobalAff::ToDownload;
GlobalAff::PerChannel<int> GlobalAff::ToDownloadToDoNum;
GlobalAff::PerChannel<std::map<std::string, SettingsElement>> GlobalAff::LatestSettings;
GlobalAff::PerChannel<bool> GlobalAff::ReParseMainXML;
GlobalAff::PerChannel<bool> GlobalAff::DownloaderPendingReprioritize;
GlobalAff::PerChannel<double> GlobalAff::TimeDownloadedVersions;
GlobalAff::PerChannel<int> GlobalAff::RunnedLib;
GlobalAff::PerChannel<bool> GlobalAff::ToParseLockRunningPromotion;

bool GlobalAff::DidAffInit = false;
bool GlobalAff::ToParseLock = false;
bool GlobalAff::PauseDownload = false;
std::string GlobalAff::UserKeywords;
std::vector<UserKeyword> GlobalAff::UserKeywordsArr;
bool GlobalAff::UserKeywordsLoaded = false;
// Stands until CalcAdHeight finds a usable density; ResetForTests repeats the same number.
double GlobalAff::AdHeight = 100;
platform::EventDispatcher GlobalAff::dispatcher;
bool GlobalAff::AdmobInit = false;
bool GlobalAff::AdmobInitPending = false;

namespace {

struct ChannelDefaults {
    double minTimeBetweenAds, maxAdsToDownloadPerTime, timeWaitBetweenDownloads, maxCampaigns;
};

// Any name other than the two tested gets the last row, so a channel added to Channels needs its
// own line here to differ.
ChannelDefaults defaultsOf(const std::string& channel) {
    if (channel == "Aff") return {30, 2, 120, 2};
    if (channel == "Self") return {0, 1, 300, 20};
    return {60, 4, 200, 10}; // AffBanner
}

} // namespace

// Later calls return at the flag, so settings and queues gathered since the first call survive;
// only ResetForTests makes a full new run possible.
void GlobalAff::InitAff() {
    if (DidAffInit) return;
    for (const auto& ch : Channels) {
        const auto d = defaultsOf(ch);
        UserKeywordsEnable[ch] = true;
        UserKeywordsSearchLimit[ch] = 4;
        UserKeywordsMinValue[ch] = 0;
        Cat_Keywords[ch] = "game,kids,kids_paint,paint";
        MinTimeBetweenAds[ch] = d.minTimeBetweenAds;
        MaxAdsToDownloadPerTime[ch] = d.maxAdsToDownloadPerTime;
        TimeWaitBetweenDownloads[ch] = d.timeWaitBetweenDownloads;
        MaxCampaigns[ch] = d.maxCampaigns;
        // In milliseconds: one hour here, then twelve hours and three minutes for the next two.
        RefreshActivated[ch] = 3600000;
        RefreshMainXML[ch] = 43200000;
        RetryCampaigns[ch] = 180000;

        ToPromote[ch].clear();
        ToPromoteToDo[ch].clear();
        ToDownload[ch].clear();
        ToDownloadToDoNum[ch] = 0;
        LatestSettings[ch].clear();
        ReParseMainXML[ch] = true;
        DownloaderPendingReprioritize[ch] = false;
        TimeDownloadedVersions[ch] = 0;
        RunnedLib[ch] = 0;
        ToParseLockRunningPromotion[ch] = false;
    }
    // Runs after the defaults, which would otherwise overwrite what the rules had set.
    for (const auto& ch : Channels) LoadRulesXMLFile(ch);
    DidAffInit = true;
}

void GlobalAff::DownloaderRemoveIndex(const std::string& InnerLib, int index) {
    // A negative index such as -1 would turn into a huge position in the cast to size_t.
    if (index < 0) return;
    ToDownload[InnerLib].removeAt(static_cast<size_t>(index));
}

// The height class comes from the stage's physical height and is then scaled from 160 dpi to
// pixels. A stage of 1920 at 320 dpi is 6 inches, so 90 * 2 = 180; at 480 dpi it is 4 inches, so
// 50 * 3 = 150.
void GlobalAff::CalcAdHeight() {
    const double dpi = platform::runtime().device().dpi();
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(dpi > 0)) return; // no usable density: keep the current height
    const double inches = GlobalVarContainer::_stageHeight / dpi;
    const double base = inches > 4.5 ? 90 : (inches >= 2.5 ? 50 : 32);
    AdHeight = std::round(base * (dpi / 160.0));
}

fs::path GlobalAff::ChannelDir(const fs::path& StoragePath, const std::string& InnerLib) {
    return StoragePath / PromotionLib / InnerLib;
}

fs::path GlobalAff::MainFilePath(const fs::path& StoragePath, const std::string& InnerLib) {
    return ChannelDir(StoragePath, InnerLib) / (PromotionMainFile + ".xml");
}

fs::path GlobalAff::MainVersionPath(const fs::path& StoragePath, const std::string& InnerLib) {
    return ChannelDir(StoragePath, InnerLib) / PromotionMainFileVer;
}

// The keywords have one file for all channels, kept in the folder of "Self".
fs::path GlobalAff::KeywordsPath(const fs::path& StoragePath) { return ChannelDir(StoragePath, "Self") / PromotionKeywords; }

uint64_t GlobalAff::DocumentFileCap() {
    // A negative setting becomes 0 before the cast, which would otherwise make it an enormous cap.
    const uint64_t body = uint64_t(std::max<int64_t>(0, platform::runtime().settings().bodyCapBytes));
    // Base64 turns 3 bytes into 4 characters, and the 64 covers what the whole-number division
    // drops: a body of 100 gives 33 * 4 + 64 = 196, where 136 are needed.
    return std::max<uint64_t>(platform::Storage::kSmallFileCap, body / 3 * 4 + 64);
}

void GlobalAff::DeleteDirectory_Total(const fs::path& dir) {
    auto& storage = platform::runtime().storage();
    if (storage.exists(dir)) storage.removeInBackground(dir);
}

void GlobalAff::DeleteDirectory_WithExclude(const fs::path& dir, const std::string& ExcludeFile, std::function<void()> allDone) {
    auto& storage = platform::runtime().storage();
    std::vector<fs::path> doomed;
    if (storage.isDirectory(dir)) {
        for (const auto& name : storage.list(dir)) {
            const fs::path p = dir / name;
            // Folders go whole, whatever they hold; files only when their path does not name the excluded file.
            if (storage.isDirectory(p) || p.string().find(ExcludeFile) == std::string::npos) doomed.push_back(p);
        }
    }
    if (!allDone) {
        for (const auto& p : doomed) storage.removeInBackground(p);
        return;
    }
    // With nothing to delete no removal would ever report back, so the callback has to be called
    // here.
    if (doomed.empty()) {
        allDone();
        return;
    }
    // The count is shared because the removals may report after this function has returned. It
    // holds the full number before the first removal starts, so it cannot reach 0 early: with
    // three entries it goes 2, 1, 0 and the third report calls allDone. The result of a removal is
    // ignored, so a failed one counts as finished too.
    auto left = std::make_shared<size_t>(doomed.size());
    for (const auto& p : doomed) {
        storage.removeInBackground(p, [left, allDone](bool) {
            if (--*left == 0) allDone();
        });
    }
}

void GlobalAff::ResetForTests() {
    // The loop needs pointers to maps of one type, hence separate lists for bool and double; a new
    // per-channel member must be added here as well.
    for (auto* m : {&UserKeywordsEnable, &ReParseMainXML, &DownloaderPendingReprioritize, &ToParseLockRunningPromotion}) m->clear();
    for (auto* m : {&UserKeywordsSearchLimit, &UserKeywordsMinValue, &MinTimeBetweenAds, &MaxAdsToDownloadPerTime,
                    &TimeWaitBetweenDownloads, &MaxCampaigns, &RefreshActivated, &RefreshMainXML, &RetryCampaigns,
                    &TimeDownloadedVersions})
        m->clear();
    Cat_Keywords.clear();
    ToPromote.clear();
    ToPromoteToDo.clear();
    ToDownload.clear();
    ToDownloadToDoNum.clear();
    LatestSettings.clear();
    RunnedLib.clear();
    // Lets the next InitAff fill the emptied maps again.
    DidAffInit = false;
    ToParseLock = false;
    PauseDownload = false;
    UserKeywords.clear();
    UserKeywordsArr.clear();
    UserKeywordsLoaded = false;
    AdHeight = 100;
    // Only listeners of this one event are dropped.
    dispatcher.removeAllListeners(CustomEvent::CHANGE_RULES_BANNER);
    AdmobInit = false;
    AdmobInitPending = false;
}
