#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"

namespace platform {

// Notices of the advertising extension, its banner views and its interstitials. They always arrive on the loop
// thread, never inside the call that caused them.
namespace adevents {
inline constexpr const char* SERVICE_STARTED = "adServiceStarted"; // on the extension, once
inline constexpr const char* LOADED = "adLoaded";
inline constexpr const char* FAILED_TO_LOAD = "adFailedToLoad";
inline constexpr const char* SHOWN = "adShown";                   // interstitials
inline constexpr const char* FAILED_TO_SHOW = "adFailedToShow";   // interstitials
inline constexpr const char* DISMISSED = "adDismissed";           // interstitials
} // namespace adevents

// A notice with the network's error code (0 when there is none).
struct AdEvent : Event {
    AdEvent(std::string t, int code = 0) : Event(std::move(t)), errorCode(code) {}
    int errorCode;
};

// What an ad request asks for.
struct AdRequest {
    bool childDirected = false; // tag the request for child-directed treatment
};

enum class AdNetwork { AdMob };
enum class AdSize { SmartBanner }; // the network's adaptive size: full width, height chosen for the device
enum class AdAlign { Start, Center, End }; // left/top, centre, right/bottom

// A banner view, laid by the extension over the app's display. Neither loaded nor shown when created. Show and
// hide may be called in any state; nothing of it fails loudly.
class BannerView : public EventDispatcher {
public:
    virtual void setAdSize(AdSize size) = 0;
    virtual void setAdUnitId(const std::string& id) = 0;
    // Absolute placement of the view's top-left corner, in stage pixels.
    virtual void setPosition(double x, double y) = 0;
    // Placement by alignment inside the display.
    virtual void setAlignment(AdAlign horizontal, AdAlign vertical) = 0;
    virtual void load(const AdRequest& request) = 0; // later LOADED or FAILED_TO_LOAD
    virtual void show() = 0;
    virtual void hide() = 0;
};

// A full-screen interstitial. Neither loaded nor shown when created.
class InterstitialAd : public EventDispatcher {
public:
    virtual void setAdUnitId(const std::string& id) = 0;
    virtual void load(const AdRequest& request) = 0; // later LOADED or FAILED_TO_LOAD
    // True only while a loaded ad waits to be shown.
    virtual bool isLoaded() const = 0;
    // Covers the screen: later SHOWN or FAILED_TO_SHOW, and DISMISSED when the user closes it.
    virtual void show() = 0;
};

// The advertising extension: the user-consent service, the services availability check, the service start, banner
// views and interstitials. The desktop implements it with clearly labelled test ads.
class AdExtension : public EventDispatcher {
public:
    ~AdExtension() override = default;

    // False: there is no advertising on this device at all.
    virtual bool isSupported() const = 0;

    // Consent: request an update of the consent information with default parameters.
    virtual void requestConsentUpdate(std::function<void(bool ok)> done) = 0;
    virtual bool consentFormAvailable() const = 0;
    virtual void loadConsentForm(std::function<void(bool ok)> done) = 0;
    virtual bool consentRequired() const = 0;
    virtual void showConsentForm() = 0;

    // Services availability check: 0 is success, anything else an error code.
    static constexpr int SERVICES_SUCCESS = 0;
    virtual int checkServicesAvailability() = 0;
    // Whether the user can fix the error (install or update the services), through the error dialog.
    virtual bool isUserResolvableError(int code) const = 0;
    virtual void showServicesErrorDialog(int code) = 0;

    // The service: set up for a network, then started; SERVICE_STARTED follows once, on this dispatcher.
    virtual void setupService(AdNetwork network) = 0;
    virtual void startService() = 0;

    virtual std::shared_ptr<BannerView> createBannerView() = 0;
    virtual bool interstitialsSupported() const = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial() = 0;

    // The extension's native core, initialised once by the shell's screen build.
    virtual void initialiseCore() = 0;
    virtual bool coreInitialised() const = 0;
};

} // namespace platform
