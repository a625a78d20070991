#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

// The app's entry: sizes the stage at the first resize, shows the splash, asks the country service once on the
// very first start and stores the answer in the country file, loads the main content and shows it once it is
// loaded and the country question is settled, never before MinTime and at the latest TimeoutCountry after loading
// began. It stays under the main content for the rest of the run, so a late retry can still complete.
class Preloader2 : public platform::Sprite {
public:
    // What loading the main content reports: the content and its declared frame rate.
    using ContentReady = std::function<void(platform::DisplayObjectPtr content, double frameRate)>;
    // Starts loading the main content; calls the given function once, on the loop thread, when it has loaded.
    using ContentLoader = std::function<void(ContentReady)>;

    explicit Preloader2(ContentLoader loadContent);
    std::string className() const override { return "Preloader2"; }

    static constexpr int64_t MinTime = 3000;
    static constexpr int64_t TimeoutCountry = 20000;
    static constexpr int64_t RetryCountryAfter = 60000;
    static constexpr int64_t LoadDelay = 50;
    // Longer answers are error pages, not country codes.
    static constexpr size_t MaxCountryLength = 4;

    bool LoadingDone = false;
    bool GotCountry = false;
    bool Finished = false;
    int64_t StartTime = 0;
    platform::ClipPtr splashScreen;

    // The full address of the country service.
    static std::string CountryAddress();

private:
    void onAddedToStage();
    void StartPreloading();
    void StartLoadingContent();
    void SendCountryRequest();
    void mainContent_completeHandler(platform::DisplayObjectPtr content, double frameRate);
    void country_completeHandler(const std::optional<std::string>& text);
    void ScheduleShow(int64_t ms);
    void ShowMainContent();
    int64_t now() const;

    ContentLoader loadContent_;
    platform::DisplayObjectPtr content_;
    double contentFrameRate_ = 30;
    platform::TimerHandle FinishTimer;
    platform::TimerHandle loadTimer_, retryTimer_;
    platform::Connections connections_;
    platform::ScopedConnection resizeConnection_;
    platform::ScopedConnection waitingPulse_;
    bool started_ = false;
};
