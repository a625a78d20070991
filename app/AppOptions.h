#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The command line of the app.
struct AppOptions {
    int width = 1080, height = 1920;
    double dpi = 480;
    std::vector<std::string> langs;
    std::filesystem::path storage;
    std::filesystem::path config;
    std::string ads = "none"; // a desktop has no ad network; "test" shows the test network
    bool offline = false;     // a device without network
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path shots;
    std::string network = "off";
    bool fullscreen = false;
    bool mute = false;
    int threads = 0; // 0: the machine's
    std::filesystem::path frameStats;

    void addTo(CLI::App& app);
    // Checks what CLI11 cannot; an empty text when all is well.
    std::string validate() const;
};

// Device screens: each side from 64 to 8192 pixels, and at most 4096x4096 pixels in all.
inline constexpr int kMinScreenSide = 64, kMaxScreenSide = 8192;
inline constexpr uint64_t kMaxScreenPixels = 4096ULL * 4096ULL;
// "1080x1920" into width and height; false when malformed or a side is out of range.
// The --help section that lists every headless script command.
std::string scriptCommandsHelp();

bool parseScreen(const std::string& text, int& w, int& h);
// Why a screen of w x h pixels cannot be run (too many pixels, or more memory than the machine has free), or an
// empty text.
std::string screenSizeProblem(int w, int h, std::optional<uint64_t> availableBytes);
