#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdExtension.h"
#include "platform/device/Device.h"
#include "platform/loop/Scheduler.h"
#include "platform/raster/Picture.h"
#include "platform/settings/TestAdSettings.h"

namespace platform {

class Stage;
class TestBannerView;
class TestInterstitial;

// One picture the backend lays over the app's display, at a place in stage pixels.
struct AdOverlayLayer {
    PicturePtr picture;
    int x = 0, y = 0;
};

// Paints the layers over a picture of the display (a screenshot shows what the user sees).
void paintAdOverlay(Picture& target, const std::vector<AdOverlayLayer>& layers);

// The test ad network: it answers like the real one (on the loop, after a latency, with the configured fill rate
// and failures) and its ads are drawn over the app, each plainly labelled "Test Ad". Modes: "test", and "none",
// an extension that is not supported (no ads, no consent, no notices). Requests are recorded with their time, so
// tests and scripts can check what was asked and when.
//
// Ad views and interstitials hold a plain pointer to the extension: the runtime destroys the display tree (and so
// every holder of a view) before the extension.
class TestAdExtension : public AdExtension {
public:
    explicit TestAdExtension(std::string mode = "test", TestAdSettings settings = {});
    ~TestAdExtension() override;

    bool isSupported() const override { return mode_ != "none" && settings.supported; }

    void requestConsentUpdate(std::function<void(bool ok)> done) override;
    bool consentFormAvailable() const override { return isSupported() && settings.consentRequired; }
    void loadConsentForm(std::function<void(bool ok)> done) override;
    bool consentRequired() const override { return consentFormAvailable() && consentAnswer_.empty(); }
    void showConsentForm() override;

    int checkServicesAvailability() override;
    bool isUserResolvableError(int code) const override;
    void showServicesErrorDialog(int code) override;

    void setupService(AdNetwork network) override;
    void startService() override;

    std::shared_ptr<BannerView> createBannerView() override;
    bool interstitialsSupported() const override { return isSupported() && settings.interstitialsSupported; }
    std::shared_ptr<InterstitialAd> createInterstitial() override;

    void initialiseCore() override { core_ = true; }
    bool coreInitialised() const override { return core_; }

    // ---- For tests, scripts and the backends ----
    TestAdSettings settings;
    // Consent steps that fail (the consent flow ignores failures).
    bool failUpdate = false, failFormLoad = false;
    // A device without network: every ad request and the consent update fail at once, with the network's error.
    bool offline = false;

    struct Request {
        std::string kind; // "banner" or "interstitial"
        int64_t at = 0;   // uptime in ms
        bool childDirected = false;
        std::string adUnit;
    };
    const std::vector<Request>& requests() const { return requests_; }
    int formsShown() const { return formsShown_; }
    int errorDialogsShown() const { return errorDialogsShown_; }
    int servicesChecks() const { return servicesChecks_; }
    int startsRequested() const { return startsRequested_; }
    bool serviceStarted() const { return started_; }
    const std::string& consentAnswer() const { return consentAnswer_; }

    // Answers the waiting request of the (first) banner view or interstitial now; false when none waits.
    bool answerBanner(bool loaded);
    bool answerInterstitial(bool loaded);
    // The user closes the interstitial that shows; false when none shows.
    bool dismissInterstitial();
    // The user answers the consent form that shows; false when none shows.
    bool answerConsent(bool consent);
    // The user presses the services dialog's first button (update, which fixes the services) or its second.
    bool answerServicesDialog(bool update);

    bool interstitialShowing() const;
    bool consentFormShowing() const { return consentShowing_; }
    bool servicesDialogShowing() const { return servicesDialogCode_ != 0; }
    TestBannerView* banner() const;
    TestInterstitial* interstitial() const;

    // The pictures to lay over the display, bottom to top, for a stage of this size.
    std::vector<AdOverlayLayer> overlay();
    // Rises whenever what overlay() gives changes.
    uint64_t overlayVersion() const { return version_; }
    // Pointer input seen before the app's display: true when the ad layer takes it.
    enum class Pointer { Down, Move, Up };
    bool pointer(Pointer phase, double x, double y);
    // Whether the ad layer lies over a point (a dialog or an interstitial anywhere, a banner where it shows): a
    // finger other than the pointer, put down there, is the ad layer's.
    bool covers(double x, double y) const;
    // The back button, seen before the app: an interstitial closes as its close button would close it; the consent
    // form and the services dialog wait for their answer. True while any of them covers the app.
    bool back();
    // One JSON object with what shows and what waits.
    std::string stateJson() const;

    // The network's adaptive banner height for a stage, in pixels: 32, 50 or 90 dp by the stage's height in dp.
    static int smartBannerHeight(double stageHeightPx, double dpi);

    // Used by the views.
    void record(const std::string& kind, bool childDirected, const std::string& adUnit);
    bool decideFill(bool banner);
    bool decideShowFails();
    void changed() { ++version_; }
    double dp() const;
    Rect stageRect() const;

private:
    void hookInput();
    bool bannerHit(double x, double y) const;
    std::weak_ptr<Stage> hookedStage_; // the stage whose input the ad layer sees first
    std::string mode_;
    bool core_ = false, setup_ = false, startRequested_ = false, started_ = false, inputHooked_ = false;
    bool consentShowing_ = false;
    int servicesDialogCode_ = 0;
    std::string consentAnswer_;
    int formsShown_ = 0, errorDialogsShown_ = 0, servicesChecks_ = 0, startsRequested_ = 0;
    // Answers and shows decided so far: the first settings.*Failures of each kind fail.
    int bannerDecisions_ = 0, interstitialDecisions_ = 0, showDecisions_ = 0;
    std::vector<Request> requests_;
    std::vector<std::weak_ptr<TestBannerView>> banners_;
    std::vector<std::weak_ptr<TestInterstitial>> interstitials_;
    std::mt19937 dice_;
    TimerHandle startTimer_;
    uint64_t version_ = 1;
    // Which layer took the current press, so that its move and release go there too.
    enum class PressOwner { None, App, Dialog, Interstitial, Banner } press_ = PressOwner::None;
    double pressX_ = 0, pressY_ = 0;
    int bannerClicks_ = 0;
    std::vector<Rect> dialogButtons_;
    Rect closeRect_;
    // Drawn pictures, kept until what they show changes.
    struct Cached {
        PicturePtr pic;
        uint64_t key = 0;
    } bannerPic_, interstitialPic_, dialogPic_;
};

// A banner view of the test network.
class TestBannerView : public BannerView, public std::enable_shared_from_this<TestBannerView> {
public:
    explicit TestBannerView(TestAdExtension& ext) : ext_(ext) {}
    void setAdSize(AdSize size) override { size_ = size; }
    void setAdUnitId(const std::string& id) override { adUnit_ = id; }
    void setPosition(double x, double y) override;
    void setAlignment(AdAlign horizontal, AdAlign vertical) override;
    void load(const AdRequest& request) override;
    void show() override;
    void hide() override;

    bool visible() const { return visible_; }
    bool hasAd() const { return hasAd_; }
    bool waiting() const { return waiting_; }
    bool lastChildDirected() const { return childDirected_; }
    // Where the view lies over a stage, in pixels.
    Rect frame() const;
    void answer(bool loaded);
    std::string placementText() const;

private:
    TestAdExtension& ext_;
    AdSize size_ = AdSize::SmartBanner;
    std::string adUnit_;
    bool absolute_ = false;
    double x_ = 0, y_ = 0;
    AdAlign h_ = AdAlign::Center, v_ = AdAlign::End;
    bool visible_ = false, hasAd_ = false, waiting_ = false, childDirected_ = false;
    TimerHandle answer_;
};

// An interstitial of the test network.
class TestInterstitial : public InterstitialAd, public std::enable_shared_from_this<TestInterstitial> {
public:
    explicit TestInterstitial(TestAdExtension& ext) : ext_(ext) {}
    void setAdUnitId(const std::string& id) override { adUnit_ = id; }
    void load(const AdRequest& request) override;
    bool isLoaded() const override { return loaded_ && !showing_; }
    void show() override;

    bool showing() const { return showing_; }
    bool waiting() const { return waiting_; }
    void answer(bool loaded);
    void dismiss();

private:
    void notify(const char* type, int code = 0);
    TestAdExtension& ext_;
    std::string adUnit_;
    bool loaded_ = false, showing_ = false, waiting_ = false;
    TimerHandle answer_;
};

} // namespace platform
