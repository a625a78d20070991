/*
 * Keeps one channel's campaigns up to date in an endless cycle: check the version, fetch and store
 * the main file, parse it into the queue, download the queued campaigns one at a time, wait and
 * start over. The steps form a chain in which each ends by calling the next, sending a request or
 * setting the timer, so a path that does none of these stops the channel. Queue, list and times
 * live in GlobalAff per channel and are shared with the parse. The progress within a campaign is
 * held in members.
 */
#include "promotion/ClassDownloader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <pugixml.hpp>

#include "core/GlobalVarContainer.h"
#include "platform/Runtime.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "promotion/ScreensList.h"
#include "promotion/SeedCopy.h"
#include "promotion/ServerAddress.h"

namespace fs = std::filesystem;
using GV = GlobalVarContainer;

namespace {

// The largest text that protected text can frame (its length goes into two bytes).
constexpr size_t kMaxMainCampaignsBytes = 65535;

// Characters of a UTF-8 text (continuation bytes do not count).
size_t characters(const std::string& s) {
    // A continuation byte has the form 10xxxxxx, so the two bytes C3 A9 count as one character.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A main campaigns response worth storing: a well-formed document whose root is the campaign list, that reads back
// by the reading rule and fits into protected text. Anything else would replace a working list with one that
// never parses, until the server announced another version.
bool isMainCampaignsDocument(std::string_view text) {
    if (text.size() > kMaxMainCampaignsBytes || !LooksLikePromotionXml(text)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), kPromotionXmlParseFlags)) return false;
    // A document without a root element gives an empty name here and is refused like one with a
    // foreign root.
    return std::string_view(doc.document_element().name()) == "main";
}

// Looks up without inserting. Indexing would add the channel to RefreshMainXML, and the test in
// StartDownloadProcess for state that was never set up would then stop working.
double settingOf(const GlobalAff::PerChannel<double>& m, const std::string& ch) {
    const auto it = m.find(ch);
    return it == m.end() ? 0 : it->second;
}

} // namespace

ClassDownloader::ClassDownloader(std::string lib)
    : InnerLib(std::move(lib)), CompanyType(GV::MarketName), AppID(GV::AppID), ServerPath(GV::ServerPath) {
    // Uses the member because lib has been moved from by now. No request is made here; the work
    // begins once the object is added to the stage.
    setName("Downloader" + InnerLib);
    setMouseEnabled(false);
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

ClassDownloader::~ClassDownloader() = default;

double ClassDownloader::now() const { return static_cast<double>(platform::runtime().clock().now()); }

std::string ClassDownloader::channelBase() const {
    const auto& sep = GV::ServerSeperator;
    return ServerPath + sep + CompanyType + sep + InnerLib;
}

// Builds the address for the main file and for campaign files alike. An empty num leaves out the
// campaign parameter, which is how the main list is requested.
std::string ClassDownloader::campaignRequest(const std::string& file, const std::string& num) const {
    return channelBase() + GV::ServerSeperator + file + ".php?" +
           server_address::BasicParameters(GV::Country, GV::Language, InnerLib, AppID, GlobalAff::Cat_Keywords[InnerLib],
                                           GlobalAff::Version) +
           (num.empty() ? "" : "&post_campaignNum=" + server_address::QueryValue(num));
}

// May give no path for a number, so callers check the result before they write and skip the
// campaign otherwise.
std::optional<fs::path> ClassDownloader::campaignDir(const std::string& num) const {
    return platform::safeJoin(GlobalAff::ChannelDir(StoragePath, InnerLib), num);
}

void ClassDownloader::request(const std::string& url, void (ClassDownloader::*then)(const Content&)) {
    // The answer can come after this object is gone. The weak pointer expires together with
    // alive_, and the callback then drops the answer before it touches this.
    std::weak_ptr<int> alive = alive_;
    platform::runtime().web().get(url, [this, alive, then](Content content) {
        if (alive.lock()) (this->*then)(content);
    });
}

// The number travels with the request and is not read from the queue again on arrival, because a
// parse may reorder the queue in the meantime.
void ClassDownloader::request(const std::string& url, const std::string& num,
                              void (ClassDownloader::*then)(const std::string&, const Content&)) {
    std::weak_ptr<int> alive = alive_;
    platform::runtime().web().get(url, [this, alive, then, num](Content content) {
        if (alive.lock()) (this->*then)(num, content);
    });
}

void ClassDownloader::after(double ms, void (ClassDownloader::*step)()) {
    // A time that has already passed gives a negative wait, which becomes 0, so the step still
    // runs from the loop and not inside the caller.
    const auto delay = static_cast<int64_t>(std::llround(std::max(0.0, ms)));
    timer_ = platform::runtime().loop().delay(delay, [this, step] { (this->*step)(); });
}

// --- start --------------------------------------------------------------------------------------------------------

void ClassDownloader::onAddedToStage() {
    // Being added to the stage a second time must not start a second chain, since both would work
    // on the same queue and index.
    if (started_) return;
    started_ = true;
    // A time of 0 lies so far back that the first version check is due at once.
    GlobalAff::TimeDownloadedVersions[InnerLib] = 0;
    GlobalAff::RunnedLib[InnerLib] = 0;
    GlobalAff::ToDownloadToDoNum[InnerLib] = 0;
    TimeDownloadedCampaigns = 0;
    TimeDownloadedActivated = 0;
    TimeLastParse = 0;
    NumOf_CurrentFullDownloaded = 0;
    after(200, &ClassDownloader::onStartTimer);
}

void ClassDownloader::onStartTimer() {
    auto& storage = platform::runtime().storage();
    // Set here and not in the constructor, so no step that builds a channel path may run before
    // this one.
    StoragePath = storage.storageDir();
    for (const char* old : {"Promotion", "PromotionAddr"}) GlobalAff::DeleteDirectory_Total(storage.inStorage(old));
    StartDownloadProcess();
    CopyPromotionSeed();
}

// --- cycle start and version check --------------------------------------------------------------------------------

void ClassDownloader::StartDownloadProcess() {
    GlobalAff::RunnedLib[InnerLib] = 1;
    if (!GlobalAff::RefreshMainXML.count(InnerLib)) return; // the promotion state was never set up: nothing to do
    NumOf_CurrentFullDownloaded = 0;
    if (GlobalAff::PauseDownload || !GV::IsConnected) {
        // The flag is 1 while the channel works and 0 while it waits. Paused or offline, the whole
        // start is tried again every 30 seconds.
        GlobalAff::RunnedLib[InnerLib] = 0;
        after(30000, &ClassDownloader::StartDownloadProcess);
        return;
    }
    // Marks the start of the cycle, whether or not a parse follows. switchInnerLibs measures from
    // here to keep short cycles apart.
    TimeLastParse = now();
    if (GV::JustGotCountry) {
        // The campaigns offered depend on the country: the first channel to get here fetches its list anew.
        GV::JustGotCountry = false;
        const fs::path ver = GlobalAff::MainVersionPath(StoragePath, InnerLib);
        auto& storage = platform::runtime().storage();
        if (storage.exists(ver)) {
            GlobalAff::TimeDownloadedVersions[InnerLib] = 0;
            // Without its version file the stored version reads as empty, and versionsFinished
            // then requests the main file whatever the server's version is. The removal runs in
            // the background, hence the short wait before the next pass, which finds the country
            // flag already lowered and goes on.
            storage.removeInBackground(ver);
            after(300, &ClassDownloader::StartDownloadProcess);
            return;
        }
    }
    // Emptied so that GetActivated reads the stored file afresh and does not continue with the
    // text of the last cycle.
    MainXMLContent.clear();
    // The check is not due yet, so the cycle goes on with the stored file and asks the server for
    // nothing but campaign files.
    if (now() - GlobalAff::TimeDownloadedVersions[InnerLib] < settingOf(GlobalAff::RefreshMainXML, InnerLib)) {
        GetActivated();
        return;
    }
    // Stamped when the requests go out, so a check that fails also waits for the full interval.
    GlobalAff::TimeDownloadedVersions[InnerLib] = now();

    // Both version requests go out together and are handled once both have finished.
    struct Pair {
        int waiting = 0;
        Content app, main;
    };
    auto pair = std::make_shared<Pair>();
    const bool self = InnerLib == "Self";
    // Set before the first request is sent. An answer that arrived at once could otherwise bring
    // the count to zero while the second request was still to come.
    pair->waiting = self ? 2 : 1;
    std::weak_ptr<int> alive = alive_;
    // The pair is shared by the callbacks and survives the downloader if need be. Only the call
    // into the object depends on alive_.
    auto arrived = [this, alive, pair] {
        if (--pair->waiting == 0 && alive.lock()) versionsFinished(pair->app, pair->main);
    };
    auto& web = platform::runtime().web();
    const auto& sep = GV::ServerSeperator;
    if (self) {
        web.get(ServerPath + sep + CompanyType + sep + GV::VersionFileName + AppID + ".txt", [pair, arrived](Content c) {
            pair->app = std::move(c);
            arrived();
        });
    }
    web.get(channelBase() + sep + GlobalAff::PromotionMainFileVer, [pair, arrived](Content c) {
        pair->main = std::move(c);
        arrived();
    });
}

void ClassDownloader::versionsFinished(const Content& appVersion, const Content& mainVersionText) {
    auto& storage = platform::runtime().storage();
    NumOfDownloadFails = 0;
    if (InnerLib == "Self") {
        // Up to nine characters are taken for a version, and up to ten for the main version below.
        // Anything longer, such as an error page, counts as a failed download and is not stored.
        if (appVersion && !appVersion->empty() && characters(*appVersion) < 10) {
            storage.writeText(storage.inStorage(GV::VersionFileName + ".txt"), *appVersion);
        } else {
            ++NumOfDownloadFails;
        }
    }
    mainVersion = mainVersionText.value_or("");
    if (mainVersion.empty() || characters(mainVersion) > 10) {
        mainVersion.clear();
        ++NumOfDownloadFails;
    }
    const std::string stored = storage.readText(GlobalAff::MainVersionPath(StoragePath, InnerLib)).value_or("");
    // The main file is fetched when the versions differ, when none is stored or when the file
    // itself is gone. A failed version check counts as a difference: with "4" stored, the empty
    // answer is unequal and the file is requested all the same.
    if (mainVersion != stored || stored.empty() || !storage.exists(GlobalAff::MainFilePath(StoragePath, InnerLib))) {
        request(campaignRequest(GlobalAff::PromotionMainFile, ""), &ClassDownloader::mainXML_completeHandler);
    } else {
        GetActivated();
    }
}

void ClassDownloader::mainXML_completeHandler(const Content& response) {
    // A view into the response, valid only during this call; storing works on a copy.
    std::string_view text = response ? StripBom(*response) : std::string_view();
    if (response && !text.empty() && isMainCampaignsDocument(text)) {
        auto& storage = platform::runtime().storage();
        NumOfDownloadFails = 0;
        // Raised before the parse further down the chain, which does nothing while the flag is
        // down.
        GlobalAff::ReParseMainXML[InnerLib] = true;
        // The version is recorded only with the file it belongs to, so a file that could not be stored is asked
        // for again at the next version check.
        const auto enc = Blowfish::encrypt(std::string(text), GV::key);
        if (enc && storage.writeText(GlobalAff::MainFilePath(StoragePath, InnerLib), *enc)) {
            GlobalAff::UserKeywordsProcessMainXML(StoragePath, InnerLib);
            storage.writeText(GlobalAff::MainVersionPath(StoragePath, InnerLib), mainVersion);
        }
        // Read back from disk so that the text parsed is the text stored. When the write failed,
        // this gives the earlier file if it still reads, or nothing.
        const auto stored = ReadStoredMainCampaigns(StoragePath, InnerLib);
        MainXMLContent = stored ? stored->text : "";
        // Makes the check in GetActivated due at once, so a new text is tested before it is
        // parsed.
        TimeDownloadedActivated = 0;
    } else {
        ++NumOfDownloadFails;
    }
    // Also taken after a failure: the cycle then goes on with what is already stored.
    GetActivated();
}

// --- stored file and parse ----------------------------------------------------------------------------------------

void ClassDownloader::GetActivated() {
    // The text is already there when it was just downloaded; otherwise it comes from the stored
    // file.
    if (MainXMLContent.empty()) {
        const auto stored = ReadStoredMainCampaigns(StoragePath, InnerLib);
        MainXMLContent = stored ? stored->text : "";
    }
    // The text is tested only once per RefreshActivated interval. Passes in between go straight on
    // to LoadMainXMLAndRun, which deals with an empty text itself.
    if (now() - TimeDownloadedActivated > settingOf(GlobalAff::RefreshActivated, InnerLib)) {
        TimeDownloadedActivated = now();
        if (MainXMLContent.empty()) {
            switchInnerLibs();
            return;
        }
        pugi::xml_document doc;
        if (!doc.load_buffer(MainXMLContent.data(), MainXMLContent.size(), kPromotionXmlParseFlags)) {
            // Fetched again at the next cycle, which finds no version file.
            auto& storage = platform::runtime().storage();
            storage.removeInBackground(GlobalAff::MainFilePath(StoragePath, InnerLib));
            storage.removeInBackground(GlobalAff::MainVersionPath(StoragePath, InnerLib));
            GlobalAff::TimeDownloadedVersions[InnerLib] = 0;
            GlobalAff::RunnedLib[InnerLib] = 0;
            switchInnerLibs();
            return;
        }
        if (!doc.document_element().child("Settings")) {
            switchInnerLibs();
            return;
        }
    }
    LoadMainXMLAndRun();
}

void ClassDownloader::LoadMainXMLAndRun() {
    if (MainXMLContent.empty()) {
        switchInnerLibs();
        return;
    }
    // One lock covers a parse of whichever channel, the other a promotion now running on this
    // channel, whose list must not change beneath it. The text stays in its member, so the retry
    // after 10 seconds continues with the same document.
    if (GlobalAff::ToParseLock || GlobalAff::ToParseLockRunningPromotion[InnerLib]) {
        after(10000, &ClassDownloader::LoadMainXMLAndRun);
        return;
    }
    // Parses only if a new document raised the request flag. Otherwise the queue stays as it was
    // and the downloads continue from there.
    GlobalAff::ParseMainXMLFile(MainXMLContent, InnerLib, StoragePath);
    StartCampaignsDownload();
}

// --- campaign downloads -------------------------------------------------------------------------------------------

void ClassDownloader::StartCampaignsDownload() {
    // The hub of the download phase: each campaign, finished or skipped, leads back here, and the
    // limits are checked again before the next one starts.
    GlobalAff::RunnedLib[InnerLib] = 1;
    if (GlobalAff::ToDownload[InnerLib].empty()) {
        FinilizeDownload();
        return;
    }
    // While nothing has been completed yet, the start of the batch keeps moving forward, so the
    // time spent on skipped campaigns does not count towards the batch.
    if (NumOf_CurrentFullDownloaded == 0) TimeDownloadedCampaigns = now();
    // Tolerates short runs of trouble. An answer that arrives resets the first count and a
    // completed campaign the second, so counting from 0, the sixth missing answer in a row or the
    // ninth skip without a success brings on the long wait.
    if (NumOfDownloadFails > 5 || NumOfCampaignsFails > 8) {
        NumOfDownloadFails = 0;
        NumOfCampaignsFails = 0;
        GlobalAff::RunnedLib[InnerLib] = 0;
        after(settingOf(GlobalAff::RetryCampaigns, InnerLib), &ClassDownloader::StartCampaignsDownload);
        return;
    }
    // The list is full, so nothing is fetched until campaigns leave it. The lower bound on the
    // pause keeps a refresh setting of 0 from turning this into a busy loop.
    if (static_cast<double>(GlobalAff::ToPromoteToDo[InnerLib].size()) >= settingOf(GlobalAff::MaxCampaigns, InnerLib)) {
        GlobalAff::RunnedLib[InnerLib] = 0;
        after(std::max(kMinFullListPause, settingOf(GlobalAff::RefreshMainXML, InnerLib)), &ClassDownloader::StartCampaignsDownload);
        return;
    }
    if (NumOf_CurrentFullDownloaded >= settingOf(GlobalAff::MaxAdsToDownloadPerTime, InnerLib)) {
        const double gap = now() - TimeDownloadedCampaigns;
        // The setting is in seconds. With 60 and a batch that took 20000 ms, the wait is 60000 -
        // 20000 = 40000 ms; a batch that took longer than the pause is followed by the next one
        // directly.
        const double pause = settingOf(GlobalAff::TimeWaitBetweenDownloads, InnerLib) * 1000;
        NumOf_CurrentFullDownloaded = 0;
        TimeDownloadedCampaigns = now();
        if (gap < pause) {
            GlobalAff::RunnedLib[InnerLib] = 0;
            after(pause - gap, &ClassDownloader::StartCampaignsDownload);
            return;
        }
    }
    CampaignDownload();
}

void ClassDownloader::CampaignDownload() {
    auto& queue = GlobalAff::ToDownload[InnerLib];
    auto& index = GlobalAff::ToDownloadToDoNum[InnerLib];
    // A new order is applied only here, between two campaigns, so the index does not shift under
    // one that is being fetched.
    if (GlobalAff::DownloaderPendingReprioritize[InnerLib]) {
        GlobalAff::DownloaderPendingReprioritize[InnerLib] = false;
        GlobalAff::DownloadRandomizeWithPriority(InnerLib);
        index = 0;
    } else if (index < 0 || static_cast<size_t>(index) >= queue.size()) {
        // SkipCampaign simply counts upward, and this wraps round to the first entry, which gives
        // skipped campaigns another try.
        index = 0;
    }
    // Needs a queue with entries, which StartCampaignsDownload has checked. The number is copied
    // because the queue may change before the answer comes.
    const std::string num = queue.ToDo[static_cast<size_t>(index)];
    request(campaignRequest(GlobalAff::PromotionTitleFile, num), num, &ClassDownloader::title_completeHandler);
}

// On a missing answer this has already moved on to the next campaign, so the caller must return at
// once and do nothing more. An empty body still counts as arrived.
bool ClassDownloader::campaignFileArrived(const Content& response) {
    if (!response) {
        ++NumOfDownloadFails;
        SkipCampaign();
        return false;
    }
    NumOfDownloadFails = 0;
    return true;
}

void ClassDownloader::title_completeHandler(const std::string& num, const Content& response) {
    if (!campaignFileArrived(response)) return;
    const auto dir = campaignDir(num);
    if (!dir || !platform::runtime().storage().writeText(*dir / (GlobalAff::PromotionTitleFile + ".xml"), *response)) {
        SkipCampaign();
        return;
    }
    request(campaignRequest(GlobalAff::PromotionScreensFile, num), num, &ClassDownloader::screens_completeHandler);
}

void ClassDownloader::screens_completeHandler(const std::string& num, const Content& response) {
    if (!campaignFileArrived(response)) return;
    const auto dir = campaignDir(num);
    if (!dir) {
        SkipCampaign();
        return;
    }
    // Files already in the directory are not fetched again.
    const auto list = ScreensList::Parse(*response, platform::runtime().storage().list(*dir));
    if (list.remaining.empty()) {
        // No file is left to fetch and none was found either, so the list offers nothing to build
        // a campaign from.
        if (!list.foundFiles) {
            SkipCampaign();
            return;
        }
        // Everything there and yet not complete: the campaign starts afresh, keeping its statistics. The next pass,
        // which may be this campaign again at once, waits for the deletions, so none of them takes a new file.
        std::weak_ptr<int> alive = alive_;
        GlobalAff::DeleteDirectory_WithExclude(*dir, GlobalAff::stats_file, [this, alive] {
            if (alive.lock()) SkipCampaign();
        });
        return;
    }
    // Addresses and names are parallel vectors: the front of each belongs to the same file, and
    // both must be shortened together.
    PicturesDownloading.clear();
    PicturesDownloadingName.clear();
    for (const auto& m : list.media()) {
        PicturesDownloading.push_back(channelBase() + GV::ServerSeperator + server_address::PathLine(m.line));
        PicturesDownloadingName.push_back(m.name);
    }
    // Remembers whether at least one file of this round was stored, which decides how the campaign
    // ends.
    PicturesDownloadingGotFile = false;
    CheckToDownloadPictures(num);
}

// Takes the files one after another. When none is left, a single stored file is enough to finish
// the campaign, while none at all means a skip.
void ClassDownloader::CheckToDownloadPictures(const std::string& num) {
    if (!PicturesDownloading.empty()) {
        request(PicturesDownloading.front(), num, &ClassDownloader::picture_completeHandler);
    } else if (PicturesDownloadingGotFile) {
        campaignComplete(num);
    } else {
        SkipCampaign();
    }
}

void ClassDownloader::picture_completeHandler(const std::string& num, const Content& response) {
    // A missing answer gives up the campaign for now. Files stored so far remain, and the next
    // attempt fetches only the others.
    if (!campaignFileArrived(response)) return;
    const auto dir = campaignDir(num);
    const auto file = dir ? platform::safeJoin(*dir, PicturesDownloadingName.front()) : std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(response->data());
    // A file that cannot be stored is passed over, and the campaign can still be completed with
    // the rest.
    if (file && platform::runtime().storage().writeBytes(*file, std::span<const uint8_t>(bytes, response->size()))) {
        PicturesDownloadingGotFile = true;
    }
    PicturesDownloading.erase(PicturesDownloading.begin());
    PicturesDownloadingName.erase(PicturesDownloadingName.begin());
    CheckToDownloadPictures(num);
}

void ClassDownloader::campaignComplete(const std::string& num) {
    auto& storage = platform::runtime().storage();
    const auto dir = campaignDir(num);
    const auto& latest = GlobalAff::LatestSettings[InnerLib];
    const auto settings = latest.find(num);
    // The empty screens file marks the folder as finished, so it is written after the media. An
    // interruption before this point leaves the folder unmarked. A campaign that a parse has
    // meanwhile dropped from the settings is skipped here.
    if (!dir || settings == latest.end() || !storage.writeText(*dir / (GlobalAff::PromotionScreensFile + ".txt"), "")) {
        SkipCampaign();
        return;
    }
    // The settings element keeps its document alive while the record is built.
    const SettingsElement element = settings->second;
    if (!GlobalAff::AddCampaign(InnerLib, *dir, element.node, 0)) {
        SkipCampaign();
        return;
    }
    gotNewFiles = true;
    NumOfCampaignsFails = 0;
    ++NumOf_CurrentFullDownloaded;
    // The entry of this campaign leaves the queue (a parse in between may have moved it).
    auto& queue = GlobalAff::ToDownload[InnerLib];
    const int index = GlobalAff::ToDownloadToDoNum[InnerLib];
    // The usual case is that the index still points at this number. If not, the queue is searched,
    // and if the campaign has left it altogether nothing is removed, so no other entry is lost by
    // mistake.
    if (index >= 0 && static_cast<size_t>(index) < queue.size() && queue.ToDo[static_cast<size_t>(index)] == num) {
        GlobalAff::DownloaderRemoveIndex(InnerLib, index);
    } else if (auto it = std::find(queue.ToDo.begin(), queue.ToDo.end(), num); it != queue.ToDo.end()) {
        GlobalAff::DownloaderRemoveIndex(InnerLib, static_cast<int>(it - queue.ToDo.begin()));
    }
    StartCampaignsDownload();
}

void ClassDownloader::SkipCampaign() {
    ++NumOfCampaignsFails;
    // The campaign stays in the queue and only the index moves past it.
    ++GlobalAff::ToDownloadToDoNum[InnerLib];
    StartCampaignsDownload();
}

// --- finish and wait ----------------------------------------------------------------------------------------------

void ClassDownloader::FinilizeDownload() {
    if (gotNewFiles) {
        // "0" framed with its 2-byte big-endian length.
        static constexpr std::array<uint8_t, 3> kGotUpdates = {0x00, 0x01, 0x30};
        auto& storage = platform::runtime().storage();
        storage.writeBytes(storage.inStorage(GV::GotUpdatesFileName + ".txt"), kGotUpdates);
    }
    NumOf_CurrentFullDownloaded = 0;
    GlobalAff::RunnedLib[InnerLib] = 0;
    // Sleeps for what is left until the next version check: with a refresh of 3600000 ms and a
    // check 600000 ms ago, the wait is 3000000 ms.
    const double gap = now() - GlobalAff::TimeDownloadedVersions[InnerLib];
    const double refresh = settingOf(GlobalAff::RefreshMainXML, InnerLib);
    if (gap < refresh) {
        after(refresh - gap, &ClassDownloader::switchInnerLibs);
    } else {
        switchInnerLibs();
    }
}

void ClassDownloader::switchInnerLibs() {
    // Keeps a cycle that ends almost at once, for example because no main file could be read, from
    // restarting without a break. After the 30 second wait the start lies more than 10 seconds
    // back, so the next call goes through.
    if (now() - TimeLastParse < 10000) {
        after(30000, &ClassDownloader::switchInnerLibs);
    } else {
        StartDownloadProcess();
    }
}
