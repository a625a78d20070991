/*
 * Brings up one of the test ad network's covers and asks whether it is still up, choosing by the
 * text in `what`. The table and both functions must agree on those strings: other text falls
 * through to the services dialog.
 */
#include "platform/testing/AdCovers.h"

namespace platform::testing {

const std::vector<AdCover>& adCovers() {
    static const std::vector<AdCover> covers = {
        {"an interstitial", true}, {"the consent form", false}, {"the services dialog", false}};
    return covers;
}

std::shared_ptr<void> showAdCover(TestRuntime& rt, const AdCover& cover) {
    TestAdExtension& ads = rt.ads();
    std::shared_ptr<InterstitialAd> ad;
    if (cover.what == "an interstitial") {
        ad = ads.createInterstitial();
        ad->load({});
        // The virtual clock passes the set latency between load() and show().
        rt.advance(ads.settings.latencyMs);
        ad->show();
    } else if (cover.what == "the consent form") {
        ads.settings.consentRequired = true;
        ads.showConsentForm();
    } else {
        ads.showServicesErrorDialog(2); // an update is needed
    }
    rt.advance(0);
    // Null for the two forms: only the interstitial needs holding.
    return ad;
}

bool adCoverShows(TestRuntime& rt, const AdCover& cover) {
    TestAdExtension& ads = rt.ads();
    if (cover.what == "an interstitial") return ads.interstitialShowing();
    if (cover.what == "the consent form") return ads.consentFormShowing();
    return ads.servicesDialogShowing();
}

} // namespace platform::testing
