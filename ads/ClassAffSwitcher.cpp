#include "ads/ClassAffSwitcher.h"

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "promotion/GlobalAff.h"

using GV = GlobalVarContainer;

ClassAffSwitcher::ClassAffSwitcher() : ClassAdmobHolder("Aff") { setName("Interstitial"); }

bool ClassAffSwitcher::Supported() const {
    auto& ads = platform::runtime().ads();
    return ads.isSupported() && ads.interstitialsSupported();
}

void ClassAffSwitcher::OnStart() {
    LastTimeOfShow = 0;
    funcInitAdmob();
}

// A child-directed app tags its interstitial requests as well.
platform::AdRequest ClassAffSwitcher::Request() const {
    platform::AdRequest r;
    r.childDirected = GV::ChildDirected;
    return r;
}

void ClassAffSwitcher::FinalInit() {
    if (!GlobalAff::AdmobInit || !Supported()) return;
    Interstitial = platform::runtime().ads().createInterstitial();
    if (!Interstitial) return;
    Interstitial->setAdUnitId(GV::InterstitialAdmob);
    std::weak_ptr<const void> owner = shared_from_this();
    auto on = [&](const char* type, std::function<void()> fn) {
        connections_ += Interstitial->addEventListener(type, [fn = std::move(fn)](platform::Event&) { fn(); }, owner);
    };
    on(platform::adevents::LOADED, [this] { loading_ = false; }); // it waits for the next request to show
    on(platform::adevents::FAILED_TO_LOAD, [this] {
        loading_ = false;
        PreloadTimer = platform::runtime().loop().delay(PreloadDelayMs, [this] { Preload(); });
    });
    // Shown, or failed to show: nothing to do; the load after the show still comes.
    on(platform::adevents::SHOWN, [] {});
    on(platform::adevents::FAILED_TO_SHOW, [] {});
    on(platform::adevents::DISMISSED, [] { SendOnStage(CustomEvent::CLOSE_AFF); });
    InitAdmob = true;
    Preload();
}

void ClassAffSwitcher::Preload() {
    PreloadTimer.cancel();
    if (!InitAdmob) {
        funcInitAdmob(); // makes the ad object, which loads its first ad, when the service has started
        return;
    }
    // One request at a time: the answer to the one on its way is awaited.
    if (GlobalAff::AdmobInit && Interstitial && !Interstitial->isLoaded() && !loading_) {
        loading_ = true;
        Interstitial->load(Request());
    }
}

void ClassAffSwitcher::ShowAffiliate() {
    const int64_t now = platform::runtime().clock().now();
    if (double(now - LastTimeOfShow) <= GlobalAff::MinTimeBetweenAds["Aff"] * 1000) return;
    TryOpenAdmob(now);
}

void ClassAffSwitcher::TryOpenAdmob(int64_t now) {
    if (!GlobalAff::AdmobInit || !Supported()) return;
    if (Interstitial && Interstitial->isLoaded()) {
        LastTimeOfShow = now;
        Interstitial->show();
        PreloadTimer = platform::runtime().loop().delay(PreloadDelayMs, [this] { Preload(); });
    } else {
        Preload();
    }
}
