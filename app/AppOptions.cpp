/*
 * Declares the command-line options and checks them in two stages. While CLI11 parses, each value
 * is tested alone by its validator or callback; rules that join several options, and the screen's
 * size against the machine's memory, wait for validate(), which has to run after the parse. The
 * helpers report a problem as text, with an empty string meaning none. The options write straight
 * into this object's members, so it must stay in place until parsing is over.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/headless/ScriptCommands.h"

namespace {

// Memory one pixel of the device screen costs the app at its peak (frame buffer, canvas layers, glow and fill
// pictures), as measured on the largest screens.
constexpr uint64_t kBytesPerScreenPixel = 72;

// What the machine has free for a new process; absent when it cannot tell.
std::optional<uint64_t> availableMemoryBytes() {
    // Where this file does not exist the first read fails, the loop is skipped and the answer is
    // absent.
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    // Reads name, number and unit in step. MemAvailable comes near the top, ahead of the entries
    // without a unit, which would put the reading out of step.
    while (in >> key >> kb >> unit) {
        if (key == "MemAvailable:") return kb * 1024;
    }
    return std::nullopt;
}

std::string gigabytes(uint64_t bytes) {
    std::ostringstream o;
    // Two significant digits, in units of 10^9 bytes: 1207959552 becomes "1.2 GB".
    o.precision(2);
    o << static_cast<double>(bytes) / 1e9 << " GB";
    return o.str();
}

// CLI11's range check lets NaN through, since no comparison with it holds: here a value is taken only when it
// compares as lying inside.
CLI::Validator numberFrom(double least, double most) {
    // A stream prints 60.0 as "60", where std::to_string would put "60.000000" into the message.
    auto text = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    const std::string wanted = "expected a number from " + text(least) + " to " + text(most);
    // Captures copies, since CLI11 keeps the validator after this function has returned. An empty
    // result accepts the value; other text is the error shown.
    return CLI::Validator(
        [least, most, wanted](std::string& value) -> std::string {
            double v = 0;
            if (!CLI::detail::lexical_cast(value, v) || !(v >= least && v <= most)) return wanted + ", not " + value;
            return "";
        },
        "");
}

// A storage folder that is a file, or lies inside one, could never hold anything.
std::string storageProblem(const std::filesystem::path& folder) {
    // Climbs to the nearest path that exists, because the folder itself may still have to be
    // created. With only /data present, /data/a/b is accepted; if /data/a is a file, that file is
    // named in the answer. A relative path runs out at the empty path and is accepted.
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        const auto status = std::filesystem::status(p, ec);
        if (std::filesystem::exists(status)) {
            return std::filesystem::is_directory(status) ? "" : p.string() + " is a file, not a folder";
        }
        // The root is its own parent, so without this stop the climb could go on forever.
        if (p == p.parent_path()) break;
    }
    return "";
}

} // namespace

std::string scriptCommandsHelp() {
    std::string out = "Headless script commands, one a line (# starts a comment):\n";
    std::string line = " ";
    for (size_t i = 0; i < std::size(platform::headless::kScriptCommandUsages); ++i) {
        // The comma belongs to the item before the width is measured, so it cannot push a line
        // past 100 columns or start the next one.
        const std::string item = std::string(platform::headless::kScriptCommandUsages[i]) +
                                 (i + 1 < std::size(platform::headless::kScriptCommandUsages) ? "," : "");
        // The 1 is the space put before the item. A usage is moved to the next line whole, never
        // split.
        if (line.size() + 1 + item.size() > 100) {
            out += line + "\n";
            line = " ";
        }
        line += " " + item;
    }
    // The loop writes a line only when the next item does not fit, so the last one is still
    // pending here.
    out += line + "\n";
    out += "  shot FILE writes the screen into --shots; save FILE the picture there, save alone into the pictures\n"
           "  folder as Ctrl+S does; tree, globals, opened, ad requests and ad state print on standard output.\n"
           "  finger puts fingers on the touch screen, each named by its ID, several at once; the first one down\n"
           "  while no other is down also acts as down, move and up.";
    return out;
}

// Sets w and h only when the whole text is valid; on false they keep their earlier values.
bool parseScreen(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t a = 0, b = 0;
        const int pw = std::stoi(text.substr(0, x), &a), ph = std::stoi(text.substr(x + 1), &b);
        // stoi stops quietly at the first character it cannot use, so the counts must cover each
        // side completely. For "1080x1920" x is 4, a is 4 and b is 4, which equals 9 - 4 - 1;
        // "1080x1920px" leaves b at 4 against 6 and is refused.
        if (a != x || b != text.size() - x - 1 || pw < kMinScreenSide || ph < kMinScreenSide || pw > kMaxScreenSide ||
            ph > kMaxScreenSide)
            return false;
        w = pw;
        h = ph;
        return true;
    } catch (...) {
        // stoi throws when a side has no digits or does not fit an int; both count as a malformed
        // size.
        return false;
    }
}

std::string screenSizeProblem(int w, int h, std::optional<uint64_t> availableBytes) {
    // Widened before multiplying, so the product is not computed in int, where large sides would
    // overflow.
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    if (pixels > kMaxScreenPixels) {
        return std::to_string(w) + "x" + std::to_string(h) + " has " + std::to_string(pixels) + " pixels; at most " +
               std::to_string(kMaxScreenPixels) + " (4096x4096) are supported";
    }
    // 1080x1920 is 2073600 pixels, so about 0.15 GB.
    const uint64_t needed = pixels * kBytesPerScreenPixel;
    // When the free memory is unknown this test is skipped and only the pixel limit applies.
    if (availableBytes && needed > *availableBytes) {
        return std::to_string(w) + "x" + std::to_string(h) + " needs about " + gigabytes(needed) +
               " of memory, and the machine has " + gigabytes(*availableBytes) + " free";
    }
    return "";
}

void AppOptions::addTo(CLI::App& app) {
    app.description("Glimmer: glowing drawings for small children.\n\n"
                    "A child draws with a finger or the mouse: every stroke leaves a trail of glowing, animated brush "
                    "elements, and line-art coloring pages fill with colour by touch. The window shows one phone or "
                    "tablet screen.");
    app.set_version_flag("--version", std::string("glimmer ") + GLIMMER_VERSION, "Print the version and exit");
    app.add_option_function<std::string>(
           "--screen", [this](const std::string& s) {
               // The callback checks only the form and the sides; the total pixel count is left to
               // validate(). A throw here surfaces as a parse error.
               if (!parseScreen(s, width, height))
                   throw CLI::ValidationError("--screen", "expected WxH, each side from " + std::to_string(kMinScreenSide) +
                                                              " to " + std::to_string(kMaxScreenSide) + ", e.g. 1080x1920");
           },
           "Device screen in pixels, WxH (default 1080x1920; each side 64 to 8192, at most 4096x4096 pixels in all)")
        ->type_name("WxH");
    app.add_option("--dpi", dpi, "Device screen density in dots per inch, 60 to 1200 (default 480)")->check(numberFrom(60.0, 1200.0));
    app.add_option_function<std::string>(
           "--langs", [this](const std::string& s) {
               // The list given replaces whatever was there before.
               langs.clear();
               size_t start = 0;
               // "de-DE,en-US" has 11 characters: the first part ends at 5, the second runs from 6
               // to 11, and start becomes 12, which ends the loop. The step past the end is what
               // stops it after the last part.
               while (start <= s.size()) {
                   size_t end = s.find(',', start);
                   if (end == std::string::npos) end = s.size();
                   // Empty parts are dropped, so "de-DE,,en-US" gives two languages and an empty
                   // text gives none.
                   if (end > start) langs.push_back(s.substr(start, end - start));
                   start = end + 1;
               }
           },
           "Device languages, most preferred first (e.g. de-DE,en-US); default from the environment")
        ->type_name("LIST");
    app.add_option_function<std::string>(
           "--storage", [this](const std::string& s) {
               // An empty name would quietly mean the default folder: say so instead of writing somewhere else.
               if (s.empty()) throw CLI::ValidationError("--storage", "needs a folder; leave the option out for the default");
               // Checked before the assignment, so a refused folder never reaches the member.
               if (auto problem = storageProblem(s); !problem.empty()) throw CLI::ValidationError("--storage", problem);
               storage = s;
           },
           "Storage folder of the app (default: the XDG data folder)")
        ->type_name("DIR");
    app.add_option("--config", config, "INI file overriding deployment settings (server addresses, ad ids, key)")
        ->check(CLI::ExistingFile);
    app.add_flag("--fullscreen", fullscreen, "Start full screen (F11 switches between full screen and a window)");
    app.add_flag("--mute", mute, "Start with the music switched off; the music button switches it on again");
    app.add_option("--ads", ads, "Advertising: 'none' (the default: a desktop has no ad network) or 'test' (the test "
                                 "network's clearly labelled test ads over the app)")
        ->check(CLI::IsMember({"test", "none"}));
    app.add_flag("--offline", offline, "A device without network: the app makes no request of any kind (country, "
                                       "connectivity, promotions, ads)");
    app.add_flag("--headless", headless, "Run without a window on a virtual clock (needs --script)");
    app.add_option("--script", script, "Headless script: one command a line (the commands are listed below)")
        ->check(CLI::ExistingFile);
    app.add_option("--shots", shots, "Folder for the screenshots of the script's shot commands");
    app.add_option("--threads", threads, "Threads that draw the screen, 1 to 64 (default: the machine's cores, at most 8)")
        ->check(CLI::Range(1, 64));
    app.add_option("--frame-stats", frameStats,
                   "Write the times of every frame (element step, render, upload, present) to FILE, and a summary "
                   "(median, 95th and 99th percentile, frames per second) at the end; headless: of each shot's render");
    app.add_option("--network", network, "Headless: what the app sees of the network at start, on or off (default off)")
        ->check(CLI::IsMember({"on", "off"}));
    app.footer("Keys in the window:\n"
               "  Escape          back: acts on what is on top. A test interstitial closes; a consent form or the\n"
               "                  services dialog waits for its answer; else the open form closes (the coloring book,\n"
               "                  the rating prompt, a promotion). On the main screen it opens the leave card: the\n"
               "                  big button stays, the small one leaves when held for 2 seconds while its ring fills.\n"
               "                  The window's close button quits at once (the picture is kept).\n"
               "  F11             full screen on and off\n"
               "  Ctrl+S          saves the picture (the drawing or coloring page, without the menu) as a PNG file\n"
               "                  named by date and time into the pictures folder's Glimmer folder\n"
               "                  (xdg-user-dir PICTURES), or into the storage folder when there is none; a white\n"
               "                  flash and the picture shrinking into a corner show that it was saved\n"
               "\n" + scriptCommandsHelp());
}

// Returns the first problem found, so the order decides which message the user sees.
std::string AppOptions::validate() const {
    if (headless && script.empty()) return "--headless needs --script FILE";
    // A script without --headless is refused instead of being silently ignored.
    if (!headless && !script.empty()) return "--script needs --headless";
    if (offline && network == "on") return "--offline is a device without network; it cannot take --network on";
    // Checked here and not in the --screen callback, so the default size is measured against free
    // memory as well.
    if (auto problem = screenSizeProblem(width, height, availableMemoryBytes()); !problem.empty()) return "--screen " + problem;
    return "";
}
