#pragma once
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/TestAdSettings.h"

namespace platform {

// Values chosen when the app is deployed. The built-in defaults are here, in one place; an INI file
// (--config FILE, section-less or [glimmer], "name = value") overrides any of them. The names it knows are the
// table in DeploymentSettings.cpp. Nothing here is ever logged.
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
    // Every address a tap would open outside the app first asks a grown-up's question.
    bool parentalGate = true;
    // Every finger on the canvas draws its own stroke; off, the first finger is the one pointer.
    bool multiTouch = true;
    // Undo, redo, save and gallery buttons above the canvas.
    bool pictureTools = true;
    // Key text of protected text (63 lower-case letters and digits).
    std::string key = "k7m2q9x4v1b8n3c6z5l0p4w7e2r9t1y6u3i8o5a2s7d4f1g6h9j3k0l5z8x2c7v";
    // Web loader limits.
    int64_t connectTimeoutMs = 10000;
    int64_t totalTimeoutMs = 30000;
    int64_t bodyCapBytes = 32 * 1024 * 1024;
    // The desktop's test ad network (fill rate, latency, failures, support).
    TestAdSettings testAds;

    // A config file is a few dozen lines; anything larger is not one.
    static constexpr size_t kMaxIniBytes = 64 * 1024;
    // Applies the overrides of an INI file and returns what it could not use, each as "FILE:LINE: why" (an
    // unknown name, a line without "=", a value of the wrong kind or out of range: that line keeps the default),
    // or as "FILE: why" when the file cannot be read or is larger than kMaxIniBytes (nothing of it applies).
    std::vector<std::string> loadIni(const std::filesystem::path& file);
    // Applies one setting: an empty text, or why the value is not taken (the setting then stays as it was).
    std::string set(std::string_view name, std::string_view value);
};

// The installed runtime's settings, read when they are used. Defined by the runtime's assembly (Runtime.cpp); aborts when no runtime is installed.
DeploymentSettings& appSettings();

} // namespace platform
