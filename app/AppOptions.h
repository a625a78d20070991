#pragma once
#include <filesystem>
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
    std::string ads = "test";
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path shots;
    std::string network = "off";
    int threads = 0; // 0: the machine's
    std::filesystem::path frameStats;

    void addTo(CLI::App& app);
    // Checks what CLI11 cannot; an empty text when all is well.
    std::string validate() const;
};

// "1080x1920" into width and height; false when malformed.
bool parseScreen(const std::string& text, int& w, int& h);
