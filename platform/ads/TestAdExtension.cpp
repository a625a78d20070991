/*
 * Plays an ad network inside the app: requests, consent, the services check and full-screen ads
 * get simulated answers, and the ads are pictures laid over the stage. A view's load() records the
 * request and sets a timer whose answer() dispatches the result, or a script answers through the
 * extension. Changes to what shows go through changed(), which raises the version, and overlay()
 * builds the layers from the current state. The same state decides in pointer(), covers() and
 * back() whether input belongs to the ad layer or the app. Service start needs setupService()
 * first.
 */
#include "platform/ads/TestAdExtension.h"
#include "platform/raster/PictureSurfaces.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/TestAdArt.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/json/Json.h"
#include "platform/loop/Loop.h"

namespace platform {

namespace {
// Error codes of the network, as a real one reports them.
constexpr int ERROR_NO_FILL = 3;
constexpr int ERROR_NETWORK = 2;
// Equal to AdEvent's default code for no error, so a listener must tell this failure by the
// notice's type and not by a non-zero code.
constexpr int ERROR_INTERNAL = 0;
constexpr int ERROR_NOT_READY = 1;
// Services results the user can fix through the dialog: missing, update required, disabled, invalid.
constexpr int SERVICE_MISSING = 1, SERVICE_UPDATE_REQUIRED = 2, SERVICE_DISABLED = 3, SERVICE_INVALID = 9;

int64_t uptimeNow() { return appLoop().clock().uptime(); }

// A view's request is answered after the network's latency, filled or not as the fill rate decides; a negative
// latency leaves the answer to a script. A new request replaces the one still waiting.
// A device without network fails every request at once, as the real network's library does.
template <class View>
void answerLater(TestAdExtension& ext, View& view, bool banner, TimerHandle& answer) {
    // Without this, the timer of an earlier request could answer the new one.
    answer.cancel();
    // The timer holds the view weakly: a view released before its answer is due is neither kept
    // alive nor touched.
    std::weak_ptr<View> self = view.weak_from_this();
    if (ext.offline) {
        answer = appLoop().delay(0, [self] {
            if (auto v = self.lock()) v->answer(false);
        });
        return;
    }
    // The request stays waiting until answerBanner() or answerInterstitial() is called. No fill
    // decision is used up on this path, nor on the offline one.
    if (ext.settings.latencyMs < 0) return;
    // Decided when the request is made, so changing the failure counts or fill rate during the
    // latency does not alter this answer.
    const bool fill = ext.decideFill(banner);
    answer = appLoop().delay(ext.settings.latencyMs, [self, fill] {
        if (auto v = self.lock()) v->answer(fill);
    });
}
} // namespace

// The settings' seed feeds the generator, so the same seed and the same order of draws repeat the
// same fills.
TestAdExtension::TestAdExtension(std::string mode, TestAdSettings s)
    : settings(s), mode_(std::move(mode)), dice_(s.seed) {}

// The stage's overlay callbacks capture this object, so they must be removed before it goes. The
// weak pointer covers a stage that was destroyed earlier.
TestAdExtension::~TestAdExtension() {
    if (auto stage = hookedStage_.lock()) {
        stage->setInputOverlay(nullptr);
        stage->setTouchOverlay(nullptr);
        stage->setBackOverlay(nullptr);
    }
}

// ---- Consent: answers come back later on the loop, as the network's would ----

void TestAdExtension::requestConsentUpdate(std::function<void(bool ok)> done) {
    // Fixed at the time of the call; only its delivery waits for the loop.
    const bool ok = isSupported() && !failUpdate && !offline; // the consent information comes from the network
    appLoop().post([done = std::move(done), ok] { done(ok); });
}

void TestAdExtension::loadConsentForm(std::function<void(bool ok)> done) {
    const bool ok = consentFormAvailable() && !failFormLoad;
    appLoop().post([done = std::move(done), ok] { done(ok); });
}

// Only sets state: overlay() draws the form and pointer() reads its buttons. It does not check
// that loadConsentForm() ran before.
void TestAdExtension::showConsentForm() {
    if (!consentFormAvailable()) return;
    ++formsShown_;
    consentShowing_ = true;
    hookInput();
    changed();
}

// Either answer leaves consentAnswer_ non-empty, which turns consentRequired() false. The form can
// still be shown again afterwards.
bool TestAdExtension::answerConsent(bool consent) {
    if (!consentShowing_) return false;
    consentShowing_ = false;
    consentAnswer_ = consent ? "consent" : "no-consent";
    changed();
    return true;
}

// ---- Services ----

int TestAdExtension::checkServicesAvailability() {
    ++servicesChecks_;
    return settings.servicesResult;
}

// Any other code, success included, gives false.
bool TestAdExtension::isUserResolvableError(int code) const {
    return code == SERVICE_MISSING || code == SERVICE_UPDATE_REQUIRED || code == SERVICE_DISABLED ||
           code == SERVICE_INVALID;
}

void TestAdExtension::showServicesErrorDialog(int code) {
    // servicesDialogCode_ is also the flag for a showing dialog, with 0 meaning none, so a success
    // code must not be stored there.
    if (code == SERVICES_SUCCESS || !isSupported()) return;
    ++errorDialogsShown_;
    servicesDialogCode_ = code;
    hookInput();
    changed();
}

bool TestAdExtension::answerServicesDialog(bool update) {
    if (servicesDialogCode_ == 0) return false;
    servicesDialogCode_ = 0;
    // Update makes the next checkServicesAvailability() succeed; the second button leaves the
    // result as it was, so the error comes back.
    if (update) settings.servicesResult = SERVICES_SUCCESS;
    changed();
    return true;
}

// ---- Service start ----

void TestAdExtension::setupService(AdNetwork) {
    if (isSupported()) setup_ = true;
}

void TestAdExtension::startService() {
    if (!setup_ || !isSupported()) return;
    // Counts repeated requests too, so startsRequested() can exceed one although the service
    // starts once.
    ++startsRequested_;
    // One start, one notice: a second request while it starts or after it has started changes nothing.
    if (startRequested_) return;
    startRequested_ = true;
    startTimer_ = appLoop().delay(settings.startMs, [this] {
        // Set before the notice goes out, so a listener that asks serviceStarted() already gets
        // true.
        started_ = true;
        AdEvent e(adevents::SERVICE_STARTED);
        dispatchEvent(e);
    });
}

// ---- Views ----

std::shared_ptr<BannerView> TestAdExtension::createBannerView() {
    if (!isSupported()) return nullptr;
    auto v = std::make_shared<TestBannerView>(*this);
    // Kept as a weak reference: the caller owns the view, and dropping it is enough to take its
    // banner off the overlay's list of candidates.
    banners_.push_back(v);
    hookInput();
    return v;
}

std::shared_ptr<InterstitialAd> TestAdExtension::createInterstitial() {
    if (!interstitialsSupported()) return nullptr;
    auto v = std::make_shared<TestInterstitial>(*this);
    interstitials_.push_back(v);
    hookInput();
    return v;
}

// Gives the oldest view still alive; expired entries stay in the list and are passed over. The
// plain pointer does not keep the view alive, so use it at once and do not store it.
TestBannerView* TestAdExtension::banner() const {
    for (auto& w : banners_)
        if (auto b = w.lock()) return b.get();
    return nullptr;
}

TestInterstitial* TestAdExtension::interstitial() const {
    for (auto& w : interstitials_)
        if (auto i = w.lock()) return i.get();
    return nullptr;
}

// Looks at every living interstitial, while interstitial() gives just the first one, which need
// not be the one showing.
bool TestAdExtension::interstitialShowing() const {
    for (auto& w : interstitials_)
        if (auto i = w.lock(); i && i->showing()) return true;
    return false;
}

void TestAdExtension::record(const std::string& kind, bool childDirected, const std::string& adUnit) {
    requests_.push_back(Request{kind, uptimeNow(), childDirected, adUnit});
}

bool TestAdExtension::decideFill(bool bannerRequest) {
    // The counter rises with each decision, and the first ones fail: with bannerFailures at 2,
    // decisions 0 and 1 fail and the third goes on to the fill rate. Banners and interstitials
    // count separately.
    if (bannerRequest ? bannerDecisions_++ < settings.bannerFailures
                      : interstitialDecisions_++ < settings.interstitialFailures)
        return false;
    // Forced failures and a full fill rate return before the dice are used, so they do not shift
    // the sequence of later draws.
    if (settings.fillRate >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(dice_) < settings.fillRate;
}

bool TestAdExtension::decideShowFails() {
    return showDecisions_++ < settings.showFailures;
}

// Picks the first view that is waiting, not simply the first view. The answer is dispatched inside
// this call, and a listener may create another banner and so grow banners_; returning straight
// after it keeps the loop from going on with invalid iterators.
bool TestAdExtension::answerBanner(bool loaded) {
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->waiting()) {
            b->answer(loaded);
            return true;
        }
    return false;
}

bool TestAdExtension::answerInterstitial(bool loaded) {
    for (auto& w : interstitials_)
        if (auto i = w.lock(); i && i->waiting()) {
            i->answer(loaded);
            return true;
        }
    return false;
}

bool TestAdExtension::dismissInterstitial() {
    for (auto& w : interstitials_)
        if (auto i = w.lock(); i && i->showing()) {
            i->dismiss();
            return true;
        }
    return false;
}

double TestAdExtension::dp() const { return appDevice().dpi() / 160.0; }

// Needs a stage to exist; overlay() checks for one before it calls this.
Rect TestAdExtension::stageRect() const {
    const auto st = appStage();
    return Rect{0, 0, double(st->stageWidth()), double(st->stageHeight())};
}

// The height in dp picks the band, which is then turned back into pixels. At 320 dpi the scale is
// 2: a 1920 px stage is 960 dp high and gets 90 dp, so 180 px, while an 800 px stage is 400 dp
// high and gets 32 dp, so 64 px. A dpi of zero or less counts as scale 1.
int TestAdExtension::smartBannerHeight(double stageHeightPx, double dpi) {
    const double scale = dpi > 0 ? dpi / 160.0 : 1.0;
    const double heightDp = stageHeightPx / scale;
    const int bandDp = heightDp <= 400 ? 32 : heightDp <= 720 ? 50 : 90;
    return static_cast<int>(std::lround(bandDp * scale));
}

// ---- What lies over the display ----

void paintAdOverlay(Picture& target, const std::vector<AdOverlayLayer>& layers) {
    if (layers.empty()) return;
    // Cairo may still hold pending drawing for a surface; flushing finishes it before the pixels
    // are used elsewhere.
    cairo_surface_flush(PictureSurfaces::cairo(target));
    cairo_t* cr = cairo_create(PictureSurfaces::cairo(target));
    // Painted in list order, so a later layer covers an earlier one.
    for (const auto& l : layers) {
        if (!l.picture) continue;
        cairo_surface_flush(PictureSurfaces::cairo(*l.picture));
        cairo_set_source_surface(cr, PictureSurfaces::cairo(*l.picture), l.x, l.y);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(PictureSurfaces::cairo(target));
    target.changed();
}

void TestAdExtension::hookInput() {
    const auto stage = appStage();
    // Without a stage the flag stays unset, so the next view or dialog tries again. Once hooked,
    // further calls do nothing.
    if (inputHooked_ || !stage) return;
    inputHooked_ = true;
    hookedStage_ = stage;
    stage->setInputOverlay([this](Stage::PointerPhase phase, double x, double y) {
        const Pointer p = phase == Stage::PointerPhase::Down ? Pointer::Down
                          : phase == Stage::PointerPhase::Move ? Pointer::Move
                                                               : Pointer::Up;
        return pointer(p, x, y);
    });
    stage->setTouchOverlay([this](double x, double y) { return covers(x, y); });
    stage->setBackOverlay([this] { return back(); });
}

// A dialog takes the button without closing. Otherwise the result is true only if an interstitial
// was there to close, and false lets the app handle the button.
bool TestAdExtension::back() {
    if (consentShowing_ || servicesDialogCode_ != 0) return true;
    return dismissInterstitial();
}

// Layers go in from bottom to top: banner, interstitial, dialog. Each picture is redrawn only when
// its key changes, and the drawing calls also fill closeRect_ and dialogButtons_, which pointer()
// tests, so the hit areas are those of the last drawing.
std::vector<AdOverlayLayer> TestAdExtension::overlay() {
    std::vector<AdOverlayLayer> layers;
    if (!appStage()) return layers;
    const Rect st = stageRect();
    const int W = int(st.width), H = int(st.height);
    const double unit = dp();
    if (auto* b = banner(); b && b->visible() && b->hasAd()) {
        const Rect f = b->frame();
        // The key holds size and child-directed tag but not position, since moving the banner
        // changes only the layer's place. A 150 px height gives 300 in the low bits, or 301 with
        // the tag.
        const uint64_t key = (uint64_t(f.width) << 32) ^ (uint64_t(f.height) << 1) ^ uint64_t(b->lastChildDirected());
        if (!bannerPic_.pic || bannerPic_.key != key) {
            bannerPic_.pic = testads::drawBanner(int(f.width), int(f.height), unit, b->lastChildDirected());
            bannerPic_.key = key;
        }
        layers.push_back({bannerPic_.pic, int(std::lround(f.x)), int(std::lround(f.y))});
    }
    if (interstitialShowing()) {
        const uint64_t key = (uint64_t(W) << 32) ^ uint64_t(H);
        if (!interstitialPic_.pic || interstitialPic_.key != key) {
            interstitialPic_.pic = testads::drawInterstitial(W, H, unit, closeRect_);
            interstitialPic_.key = key;
        }
        layers.push_back({interstitialPic_.pic, 0, 0});
    }
    if (consentShowing_ || servicesDialogCode_ != 0) {
        // Consent is 1 and a services code is moved up by 2, so code 1 becomes 3 and cannot reuse
        // the consent picture. With both open, consent is drawn first and the services dialog
        // follows once it is answered.
        const uint64_t which = consentShowing_ ? 1 : 2 + uint64_t(servicesDialogCode_);
        const uint64_t key = (uint64_t(W) << 40) ^ (uint64_t(H) << 16) ^ which;
        if (!dialogPic_.pic || dialogPic_.key != key) {
            if (consentShowing_)
                dialogPic_.pic = testads::drawDialog(
                    W, H, unit, "Your privacy",
                    "The test ad network asks whether it may use data of this device to choose its ads. This is a "
                    "test consent form.",
                    {"Consent", "Do not consent"}, dialogButtons_);
            else
                dialogPic_.pic = testads::drawDialog(
                    W, H, unit, "Ad services need an update",
                    "The services that bring ads to this app are missing or out of date (error " +
                        std::to_string(servicesDialogCode_) + "). This is a test dialog.",
                    {"Update", "Not now"}, dialogButtons_);
            dialogPic_.key = key;
        }
        layers.push_back({dialogPic_.pic, 0, 0});
    }
    return layers;
}

bool TestAdExtension::bannerHit(double x, double y) const {
    auto* b = banner();
    return b && b->visible() && b->hasAd() && b->frame().contains(x, y);
}

bool TestAdExtension::covers(double x, double y) const {
    return consentShowing_ || servicesDialogCode_ != 0 || interstitialShowing() || bannerHit(x, y);
}

// The press picks an owner and the release goes back to it, even if the layers changed in between.
// A true result keeps the event from the app.
bool TestAdExtension::pointer(Pointer phase, double x, double y) {
    const bool dialog = consentShowing_ || servicesDialogCode_ != 0;
    const bool fullScreen = dialog || interstitialShowing();
    if (phase == Pointer::Down) {
        // Tested from the top layer down, matching the order in which overlay() stacks them.
        if (dialog) press_ = PressOwner::Dialog;
        else if (interstitialShowing()) press_ = PressOwner::Interstitial;
        else if (bannerHit(x, y)) press_ = PressOwner::Banner;
        else press_ = PressOwner::App;
        pressX_ = x;
        pressY_ = y;
        return press_ != PressOwner::App;
    }
    if (phase == Pointer::Move) {
        // A drag that began in the app stays with the app, even if an ad appears under the finger.
        if (press_ == PressOwner::App) return false;
        return press_ != PressOwner::None || fullScreen;
    }
    // Release: it belongs to whoever took the press.
    const PressOwner owner = press_;
    // Cleared before the release is acted on, so each press is released once.
    press_ = PressOwner::None;
    if (owner == PressOwner::App) return false;
    // The dialog may have been answered by a script since the press; then no button is triggered,
    // but the release is still taken.
    if (owner == PressOwner::Dialog && dialog) {
        for (size_t i = 0; i < dialogButtons_.size(); ++i) {
            // Press and release must fall in the same button, so sliding off it before letting go
            // cancels the press.
            if (dialogButtons_[i].contains(x, y) && dialogButtons_[i].contains(pressX_, pressY_)) {
                // Button 0 is the agreeing one in both dialogs. Consent is checked first, as in
                // overlay(), so the answer goes to the dialog that is drawn.
                if (consentShowing_) answerConsent(i == 0);
                else answerServicesDialog(i == 0);
                break;
            }
        }
    } else if (owner == PressOwner::Interstitial && interstitialShowing()) {
        if (closeRect_.contains(x, y) && closeRect_.contains(pressX_, pressY_)) dismissInterstitial();
    } else if (owner == PressOwner::Banner) {
        ++bannerClicks_;
    }
    return owner != PressOwner::None || fullScreen;
}

std::string TestAdExtension::stateJson() const {
    json::Object o;
    o.flag("supported", isSupported()).flag("interstitialsSupported", interstitialsSupported());
    o.flag("serviceStarted", started_).num("startsRequested", startsRequested_).num("servicesChecks", servicesChecks_);
    o.num("servicesDialogsShown", errorDialogsShown_).flag("servicesDialogShowing", servicesDialogCode_ != 0);
    o.num("consentFormsShown", formsShown_).flag("consentFormShowing", consentShowing_).str("consent", consentAnswer_);
    // Describes the first living view; with none, the field is null rather than left out.
    if (auto* b = banner()) {
        const Rect f = b->frame();
        json::Object bo;
        bo.flag("visible", b->visible()).flag("loaded", b->hasAd()).flag("waiting", b->waiting());
        bo.num("x", f.x).num("y", f.y).num("width", f.width).num("height", f.height).str("placement", b->placementText());
        bo.num("clicks", bannerClicks_);
        o.raw("banner", bo.text());
    } else {
        o.raw("banner", "null");
    }
    if (auto* i = interstitial()) {
        json::Object io;
        io.flag("loaded", i->isLoaded()).flag("waiting", i->waiting()).flag("showing", i->showing());
        o.raw("interstitial", io.text());
    } else {
        o.raw("interstitial", "null");
    }
    o.num("requests", double(requests_.size()));
    return o.text();
}

// ---- Banner view ----

void TestBannerView::setPosition(double x, double y) {
    // Absolute placement and alignment exclude each other, and the last one set wins.
    absolute_ = true;
    x_ = x;
    y_ = y;
    ext_.changed();
}

void TestBannerView::setAlignment(AdAlign horizontal, AdAlign vertical) {
    absolute_ = false;
    h_ = horizontal;
    v_ = vertical;
    ext_.changed();
}

// Computed afresh at each call, so the banner follows a change of stage size or dpi.
Rect TestBannerView::frame() const {
    const Rect st = ext_.stageRect();
    // The smart banner spans the display's width; the network picks its height for the device.
    const double w = st.width;
    const double h = TestAdExtension::smartBannerHeight(st.height, appDevice().dpi());
    if (absolute_) return Rect{x_, y_, w, h};
    // Room is what the banner leaves free: a 180 px banner on a 1920 px stage leaves 1740, so
    // Center gives 870 and End 1740. Across the width the room is 0, so the horizontal alignment
    // does not move it.
    auto place = [](AdAlign a, double room) { return a == AdAlign::Start ? 0.0 : a == AdAlign::Center ? room / 2 : room; };
    return Rect{place(h_, st.width - w), place(v_, st.height - h), w, h};
}

std::string TestBannerView::placementText() const {
    if (absolute_) return "absolute";
    auto name = [](AdAlign a, bool horizontal) {
        if (a == AdAlign::Center) return "center";
        if (a == AdAlign::Start) return horizontal ? "left" : "top";
        return horizontal ? "right" : "bottom";
    };
    return std::string(name(h_, true)) + " " + name(v_, false);
}

void TestBannerView::load(const AdRequest& request) {
    ext_.record("banner", request.childDirected, adUnit_);
    childDirected_ = request.childDirected;
    // Must be set before an answer can come, because answer() ignores a view that is not waiting.
    waiting_ = true;
    answerLater(ext_, *this, true, answer_);
}

void TestBannerView::answer(bool loaded) {
    if (!waiting_) return;
    // Cleared before dispatching, so a listener may call load() again from the notice without its
    // new request being wiped.
    waiting_ = false;
    // When a script answers early, this stops the timer that would have answered later.
    answer_.cancel();
    if (loaded) {
        hasAd_ = true; // a failed refresh keeps the ad that shows
        ext_.changed();
        AdEvent e(adevents::LOADED);
        dispatchEvent(e);
    } else {
        AdEvent e(adevents::FAILED_TO_LOAD, ext_.offline ? ERROR_NETWORK : ERROR_NO_FILL);
        dispatchEvent(e);
    }
}

void TestBannerView::show() {
    if (visible_) return;
    visible_ = true;
    ext_.changed();
}

void TestBannerView::hide() {
    if (!visible_) return;
    visible_ = false;
    ext_.changed();
}

// ---- Interstitial ----

void TestInterstitial::notify(const char* type, int code) {
    std::weak_ptr<TestInterstitial> self = weak_from_this();
    std::string t = type;
    appLoop().post([self, t, code] {
        if (auto v = self.lock()) {
            AdEvent e(t, code);
            v->dispatchEvent(e);
        }
    });
}

void TestInterstitial::load(const AdRequest& request) {
    ext_.record("interstitial", request.childDirected, adUnit_);
    waiting_ = true;
    answerLater(ext_, *this, false, answer_);
}

void TestInterstitial::answer(bool loaded) {
    if (!waiting_) return;
    waiting_ = false;
    answer_.cancel();
    // A failed request leaves an ad that was loaded earlier ready to show.
    if (loaded) loaded_ = true;
    AdEvent e(loaded ? adevents::LOADED : adevents::FAILED_TO_LOAD, loaded ? 0 : ext_.offline ? ERROR_NETWORK : ERROR_NO_FILL);
    dispatchEvent(e);
}

void TestInterstitial::show() {
    if (showing_) return;
    if (!loaded_) {
        notify(adevents::FAILED_TO_SHOW, ERROR_NOT_READY);
        return;
    }
    loaded_ = false; // an ad is shown once
    // The ad is already spent at this point, so after a failed show a new load() must succeed
    // before the next try.
    if (ext_.decideShowFails()) {
        notify(adevents::FAILED_TO_SHOW, ERROR_INTERNAL);
        return;
    }
    showing_ = true;
    ext_.changed();
    notify(adevents::SHOWN);
}

// Shared by the close control, the back button and scripts. The check for showing keeps DISMISSED
// to one notice per shown ad.
void TestInterstitial::dismiss() {
    if (!showing_) return;
    showing_ = false;
    ext_.changed();
    notify(adevents::DISMISSED);
}

} // namespace platform
