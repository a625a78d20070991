#pragma once
#include <string>

#include "platform/ads/AdExtension.h"

namespace platform {

// A stand-in for the ad network that is honest about being one: consent "succeeds" without a form, and the test
// ads it would show are labelled as such. Modes: "test" (works, no consent form needed), "none" (every request
// fails). Tests can make a step fail or require consent.
class TestAdExtension : public AdExtension {
public:
    explicit TestAdExtension(std::string mode = "test") : mode_(std::move(mode)) {}

    void requestConsentUpdate(std::function<void(bool ok)> done) override;
    bool consentFormAvailable() const override { return formAvailable; }
    void loadConsentForm(std::function<void(bool ok)> done) override;
    bool consentRequired() const override { return required; }
    void showConsentForm() override { ++formsShown; }
    bool servicesAvailable() const override { return mode_ != "none"; }
    void initialiseCore() override { core_ = true; }
    bool coreInitialised() const override { return core_; }

    bool formAvailable = false;
    bool required = false;
    bool failUpdate = false;
    bool failFormLoad = false;
    int formsShown = 0;

private:
    std::string mode_;
    bool core_ = false;
};

} // namespace platform
