#pragma once
#include <cstdint>
#include <string>

namespace platform {

// How the test ad network behaves; each is a "name = value" line of the --config file (DeploymentSettings reads
// them).
struct TestAdSettings {
    bool supported = true;              // AdSupported: false is a device without advertising
    bool interstitialsSupported = true; // AdInterstitialsSupported
    double fillRate = 1.0;              // AdFillRate: share of requests that get an ad, 0 to 1
    // AdLatencyMs: time from a request to its answer. Negative: requests wait until a script answers them.
    int64_t latencyMs = 1000;
    int64_t startMs = 500;              // AdStartMs: time the service takes to start
    int bannerFailures = 0;             // AdBannerFailures: the first N banner requests fail
    int interstitialFailures = 0;       // AdInterstitialFailures: the first N interstitial requests fail
    int showFailures = 0;               // AdShowFailures: the first N interstitial shows fail
    int servicesResult = 0;             // AdServicesResult: the services check's result (0 success, 2 update needed)
    bool consentRequired = false;       // AdConsentRequired: a consent form is offered and must be answered
    uint32_t seed = 1;                  // AdSeed: the fill-rate dice
};

} // namespace platform
