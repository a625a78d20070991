#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/settings/TestAdSettings.h"

namespace platform {

// Values chosen when the app is deployed. The built-in defaults are here, in one place; an INI file
// (--config FILE, section-less or [glimmer], "name = value") overrides any of them. Nothing here is ever logged.
struct DeploymentSettings {
    std::string mainDomain = "https://www.glimmer-kids.example";
    std::string secondInternetCheck = "https://www.example.com";
    std::string serverPath = "https://promo.glimmer-kids.example/apps/promotionNew";
    std::string appAddress = "market://details?id=com.glimmer.drawing";
    std::string admob = "ca-app-pub-0000000000000000/1000000001";
    std::string interstitialAdmob = "ca-app-pub-0000000000000000/1000000002";
    // Ad requests ask for child-directed treatment.
    bool childDirected = false;
    // The picture on the canvas is kept in the storage folder between runs.
    bool keepPicture = true;
    // Key text of protected text (63 lower-case letters and digits).
    std::string key = "k7m2q9x4v1b8n3c6z5l0p4w7e2r9t1y6u3i8o5a2s7d4f1g6h9j3k0l5z8x2c7v";
    // Web loader limits.
    int64_t connectTimeoutMs = 10000;
    int64_t totalTimeoutMs = 30000;
    int64_t bodyCapBytes = 32 * 1024 * 1024;
    // The desktop's test ad network (fill rate, latency, failures, support).
    TestAdSettings testAds;

    // Applies the overrides of an INI file; false when it cannot be read (the defaults then stay).
    bool loadIni(const std::filesystem::path& file);
    // Applies one "name = value" line's setting; false for an unknown name.
    bool set(const std::string& name, const std::string& value);
};

// The installed runtime's settings, read when they are used. Defined by the runtime's assembly (Runtime.cpp); aborts when no runtime is installed.
DeploymentSettings& appSettings();

} // namespace platform
