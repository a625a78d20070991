#pragma once
#include <functional>
#include <string>

namespace platform {

// The advertising extension's interface: the user-consent service, the services check, the native core, banner
// views and interstitials. The desktop implements it with a clearly labelled test ad; headless tests script it.
class AdExtension {
public:
    virtual ~AdExtension() = default;

    // Consent: request an update of the consent information with default parameters.
    virtual void requestConsentUpdate(std::function<void(bool ok)> done) = 0;
    virtual bool consentFormAvailable() const = 0;
    virtual void loadConsentForm(std::function<void(bool ok)> done) = 0;
    virtual bool consentRequired() const = 0;
    virtual void showConsentForm() = 0;

    virtual bool servicesAvailable() const = 0;
    virtual void initialiseCore() = 0;
    virtual bool coreInitialised() const = 0;
};

} // namespace platform
