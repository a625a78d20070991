/*
 * Creates the banner view once the service has started, places it, and keeps its visibility in
 * step with the last wish given to SetVisibility(). That wish lives in isVisibleForce, so it can
 * be given before the view exists; FinalInit() applies it later. A failed load sets a timer that
 * leads to TryAdsAgain(), which loads into the same view.
 */
#include "ads/ClassBannerSwitcher.h"

#include <cmath>

#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "platform/Runtime.h"
#include "promotion/GlobalAff.h"

using GV = GlobalVarContainer;

namespace {
// Cuts toward zero, so 12.9 gives 12 and -3.7 gives -3; NaN and infinity give 0.
int whole(double v) { return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0; }
} // namespace

ClassBannerSwitcher::ClassBannerSwitcher(double offsetX, double offsetY, double height, double width, std::string align)
    : ClassAdmobHolder("AffBanner"), OffsetX(whole(offsetX)), OffsetY(whole(offsetY)), BannerHeight(whole(height)),
      BannerWidth(whole(width)), Align(std::move(align)) {
    setName("Banner");
    setMouseEnabled(false);
    setMouseChildren(false);
    // The rules-changed notice of the banner channel is heard and changes nothing: the banner always shows the
    // network's ad.
    connections_ += GlobalAff::dispatcher.addEventListener(CustomEvent::CHANGE_RULES_BANNER, [](platform::Event&) {});
}

// Every request of a child-directed app is tagged, the first as well as the retries.
platform::AdRequest ClassBannerSwitcher::Request() const {
    platform::AdRequest r;
    r.childDirected = GV::ChildDirected;
    return r;
}

void ClassBannerSwitcher::FinalInit() {
    auto& ads = platform::runtime().ads();
    Banner = ads.createBannerView();
    // InitAdmob stays false here, so the next SetVisibility(true) tries to make the view again.
    if (!Banner) return;
    Banner->setAdSize(platform::AdSize::SmartBanner);
    Banner->setAdUnitId(GV::Admob);
    std::weak_ptr<const void> owner = shared_from_this();
    connections_ += Banner->addEventListener(platform::adevents::FAILED_TO_LOAD, [this](platform::Event&) {
        retry_ = platform::runtime().loop().delay(RetryMs, [this] { TryAdsAgain(); });
    }, owner);
    // A loaded ad needs nothing: the view shows it by itself.
    connections_ += Banner->addEventListener(platform::adevents::LOADED, [](platform::Event&) {}, owner);

    using platform::AdAlign;
    // The offsets count only for "Top" with OffsetY above 0. With offsets 30 and 0 the banner is
    // centred at the top edge and the 30 is ignored.
    if (Align == "Top" && OffsetY > 0) Banner->setPosition(OffsetX, OffsetY);
    else if (Align == "Top") Banner->setAlignment(AdAlign::Center, AdAlign::Start);
    else if (Align == "Center") Banner->setAlignment(AdAlign::Center, AdAlign::Center);
    else Banner->setAlignment(AdAlign::Center, AdAlign::End);

    // Loading does not depend on visibility: a hidden banner fetches its ad too and has it ready
    // when shown.
    Banner->load(Request());
    if (isVisibleForce) Banner->show();
    else Banner->hide();
    InitAdmob = true;
}

void ClassBannerSwitcher::TryAdsAgain() {
    if (Banner) Banner->load(Request());
}

void ClassBannerSwitcher::SetVisibility(bool visible) {
    // Recorded first, because funcInitAdmob() may run FinalInit() at once, and that reads the
    // wish.
    isVisibleForce = visible;
    if (visible) {
        funcInitAdmob();
        if (GlobalAff::AdmobInit && Banner) Banner->show();
    } else if (GlobalAff::AdmobInit && Banner) {
        Banner->hide();
    }
}
