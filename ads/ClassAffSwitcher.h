#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads/ClassAdmobHolder.h"
#include "platform/ads/AdExtension.h"

// Shows the network's full-screen interstitials between the child's activities, never more often than the "Aff"
// channel's minimum gap allows, and keeps one ad loaded in advance. It prepares the "Aff" campaign list at start
// and acts on no other rules of that channel. When the user dismisses an interstitial it sends "CLOSE_AFF".
class ClassAffSwitcher : public ClassAdmobHolder {
public:
    ClassAffSwitcher();
    std::string className() const override { return "ClassAffSwitcher"; }

    // Shows an interstitial when one is loaded and the minimum gap since the last one has passed.
    void ShowAffiliate();
    // Loads an ad in advance unless one waits or is on its way.
    void Preload();

    static constexpr int64_t PreloadDelayMs = 10000;

    // Time of the last interstitial shown (ms since 1970); 0 at start, so the first request is never held back.
    int64_t LastTimeOfShow = 0;
    std::shared_ptr<platform::InterstitialAd> Interstitial;
    platform::TimerHandle PreloadTimer;

protected:
    void FinalInit() override;
    bool Supported() const override;
    void OnStart() override;

private:
    void TryOpenAdmob(int64_t now);
    platform::AdRequest Request() const;
    bool loading_ = false;
};
