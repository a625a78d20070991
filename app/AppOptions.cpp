#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

bool parseScreen(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t a = 0, b = 0;
        const int pw = std::stoi(text.substr(0, x), &a), ph = std::stoi(text.substr(x + 1), &b);
        if (a != x || b != text.size() - x - 1 || pw < 64 || ph < 64 || pw > 8192 || ph > 8192) return false;
        w = pw;
        h = ph;
        return true;
    } catch (...) {
        return false;
    }
}

void AppOptions::addTo(CLI::App& app) {
    app.description("Glimmer: glowing drawings for small children.");
    app.add_option_function<std::string>(
           "--screen", [this](const std::string& s) {
               if (!parseScreen(s, width, height)) throw CLI::ValidationError("--screen", "expected WxH, e.g. 1080x1920");
           },
           "Device screen in pixels, WxH (default 1080x1920)")
        ->type_name("WxH");
    app.add_option("--dpi", dpi, "Device screen density in dots per inch (default 480)")->check(CLI::Range(60.0, 1200.0));
    app.add_option_function<std::string>(
           "--langs", [this](const std::string& s) {
               langs.clear();
               size_t start = 0;
               while (start <= s.size()) {
                   size_t end = s.find(',', start);
                   if (end == std::string::npos) end = s.size();
                   if (end > start) langs.push_back(s.substr(start, end - start));
                   start = end + 1;
               }
           },
           "Device languages, most preferred first (e.g. de-DE,en-US); default from the environment")
        ->type_name("LIST");
    app.add_option("--storage", storage, "Storage folder of the app (default: the XDG data folder)");
    app.add_option("--config", config, "INI file overriding deployment settings (server addresses, ad ids, key)")
        ->check(CLI::ExistingFile);
    app.add_option("--ads", ads, "Advertising: 'test' (labelled test ads) or 'none'")->check(CLI::IsMember({"test", "none"}));
    app.add_flag("--headless", headless, "Run without a window on a virtual clock (needs --script)");
    app.add_option("--script", script, "Headless script: one command a line (wait, down, move, up, tap, shot, tree, "
                                       "globals, activate, deactivate, network)")
        ->check(CLI::ExistingFile);
    app.add_option("--shots", shots, "Folder for the screenshots of the script's shot commands");
    app.add_option("--threads", threads, "Threads that draw the screen, 1 to 64 (default: the machine's cores, at most 8)")
        ->check(CLI::Range(1, 64));
    app.add_option("--frame-stats", frameStats,
                   "Write the times of every frame (element step, render, upload, present) to FILE, and a summary "
                   "(median, 95th and 99th percentile, frames per second) at the end; headless: of each shot's render");
    app.add_option("--network", network, "Headless: what the app sees of the network at start, on or off (default off)")
        ->check(CLI::IsMember({"on", "off"}));
}

std::string AppOptions::validate() const {
    if (headless && script.empty()) return "--headless needs --script FILE";
    if (!headless && !script.empty()) return "--script needs --headless";
    return "";
}
