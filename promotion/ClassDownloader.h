#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// Keeps one promotion channel's campaign files up to date with the promotion server, in an endless cycle: check
// the version of the channel's main campaigns file and fetch the file when it changed; check the stored file and
// parse it into the promotion list and the download queue; download the queued campaigns one at a time (title
// file, screens list, media) in batches with pauses; when the queue is empty, wait for the next version check.
// It starts 200 ms after it is placed on the stage and holds back while downloads are paused or the device is
// offline. It shows nothing. A destroyed downloader gets no late timer or loader callback.
class ClassDownloader : public platform::Sprite {
public:
    explicit ClassDownloader(std::string InnerLib);
    ~ClassDownloader() override;
    std::string className() const override { return "ClassDownloader"; }

    std::string InnerLib;
    std::filesystem::path StoragePath;
    std::string CompanyType;
    std::string AppID;
    std::string ServerPath;
    std::string mainVersion;
    std::string MainXMLContent;
    int NumOfDownloadFails = 0;
    int NumOfCampaignsFails = 0;
    double TimeDownloadedCampaigns = 0;
    int NumOf_CurrentFullDownloaded = 0;
    double TimeDownloadedActivated = 0;
    double TimeLastParse = 0;
    std::vector<std::string> PicturesDownloading;
    std::vector<std::string> PicturesDownloadingName;
    bool PicturesDownloadingGotFile = false;
    bool gotNewFiles = false;

    // The least pause while the promotion list is full, whatever the version interval says: a rules file that sets
    // the interval to 0 would otherwise retry at once, forever.
    static constexpr double kMinFullListPause = 10000;

private:
    using Content = std::optional<std::string>;

    void onAddedToStage();
    void onStartTimer();
    void StartDownloadProcess();
    void versionsFinished(const Content& appVersion, const Content& mainVersionText);
    void mainXML_completeHandler(const Content& response);
    void GetActivated();
    void LoadMainXMLAndRun();
    void StartCampaignsDownload();
    void CampaignDownload();
    // A failed title, screens or media request counts and skips the campaign; a successful one ends a run of
    // failures. False when the campaign was skipped.
    bool campaignFileArrived(const Content& response);
    void title_completeHandler(const std::string& num, const Content& response);
    void screens_completeHandler(const std::string& num, const Content& response);
    void CheckToDownloadPictures(const std::string& num);
    void picture_completeHandler(const std::string& num, const Content& response);
    void campaignComplete(const std::string& num);
    void SkipCampaign();
    void FinilizeDownload();
    void switchInnerLibs();

    // B: ServerPath / MarketName / channel.
    std::string channelBase() const;
    std::string campaignRequest(const std::string& file, const std::string& num) const;
    std::optional<std::filesystem::path> campaignDir(const std::string& num) const;
    double now() const;
    // One GET through the runtime's loader; the answer reaches `then` only while this downloader lives.
    void request(const std::string& url, void (ClassDownloader::*then)(const Content&));
    void request(const std::string& url, const std::string& num, void (ClassDownloader::*then)(const std::string&, const Content&));
    // The one pending continuation (a retry, a pause, the next cycle); a new one replaces it.
    void after(double ms, void (ClassDownloader::*step)());

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    platform::TimerHandle timer_;
    bool started_ = false;
    platform::Connections connections_;
};
