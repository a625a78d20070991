#pragma once
#include <memory>
#include <string>

#include "ads/ClassAdmobHolder.h"
#include "platform/ads/AdExtension.h"

// Shows the network's banner through the advertising extension, which lays it over the app's display, and hides
// and shows it as the shell asks. It prepares the "AffBanner" campaign list at start and acts on no rules of that
// channel. Failed ads are asked for again every 30000 ms, without limit.
class ClassBannerSwitcher : public ClassAdmobHolder {
public:
    // Each input is cut to a whole number. `Align`: "Top", "Center", or anything else for the bottom edge. The banner
    // takes the network's adaptive size, so the height and width given do not change it.
    ClassBannerSwitcher(double OffsetX, double OffsetY, double BannerHeight, double BannerWidth, std::string Align);
    std::string className() const override { return "ClassBannerSwitcher"; }

    // Records the wish and shows or hides the banner; a view that does not exist yet takes the wish when made.
    void SetVisibility(bool visible);
    bool Shown() const { return isVisibleForce; }

    static constexpr int64_t RetryMs = 30000;

    const int OffsetX, OffsetY, BannerHeight, BannerWidth;
    const std::string Align;
    bool isVisibleForce = false;
    std::shared_ptr<platform::BannerView> Banner;

protected:
    void FinalInit() override;

private:
    void TryAdsAgain();
    platform::AdRequest Request() const;
    platform::TimerHandle retry_;
};
