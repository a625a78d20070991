/*
 * Chooses where a saved picture goes, names it by local time and writes the canvas there.
 * savePicture takes the canvas first, then works out a target only if the caller gave none: the
 * folder from the user's user-dirs.dirs file, then a name not yet taken in it. A failure at the
 * canvas or the write returns before the feedback is shown.
 */
#include "app/SavedPictures.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/storage/PictureFile.h"
#include "startup/CanvasPicture.h"
#include "startup/SaveFeedback.h"

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path, in double quotes.
// The file is a shell fragment; it is read, never run.
std::optional<fs::path> userPicturesDir(const fs::path& file, const std::string& home) {
    // A file that cannot be opened gives no lines, so the result is empty, as when the entry is
    // missing.
    std::ifstream in(file);
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        // 17 is the length of "XDG_PICTURES_DIR=". A line that starts with # fails the comparison
        // and is passed over.
        if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
        std::string v = line.substr(start + 17);
        if (v.size() < 2 || v.front() != '"') continue;
        const auto close = v.find('"', 1);
        if (close == std::string::npos) continue;
        v = v.substr(1, close - 1);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // With home "/home/a", "$HOME/Pictures" loses its first 5 characters and becomes
            // "/home/a/Pictures".
            v = home + v.substr(5);
        }
        if (v.empty() || v.front() != '/') continue;
        // The search goes on, so the last usable line wins, as with repeated assignments in a
        // shell.
        found = fs::path(v).lexically_normal();
    }
    return found;
}

} // namespace

fs::path picturesFolder(const fs::path& storageDir) {
    const std::string home = env("HOME");
    const std::string config = env("XDG_CONFIG_HOME");
    fs::path file;
    // A relative XDG_CONFIG_HOME is ignored and the .config folder under HOME is used instead.
    if (!config.empty() && config.front() == '/') file = fs::path(config) / "user-dirs.dirs";
    else if (!home.empty()) file = fs::path(home) / ".config" / "user-dirs.dirs";
    if (file.empty()) return storageDir;
    auto dir = userPicturesDir(file, home);
    // A pictures folder set to the home folder itself is xdg-user-dir's way of saying there is none.
    if (!dir || (!home.empty() && dir->lexically_relative(fs::path(home).lexically_normal()) == ".")) return storageDir;
    return *dir / "Glimmer";
}

std::string pictureFileName(int64_t msSince1970) {
    // Dropping the milliseconds gives all saves within one second the same name; newPictureFile
    // tells them apart.
    const std::time_t t = static_cast<std::time_t>(msSince1970 / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "Glimmer %Y-%m-%d %H-%M-%S.png", &tm);
    return buf;
}

fs::path newPictureFile(platform::Storage& storage, const fs::path& folder, int64_t msSince1970) {
    const std::string name = pictureFileName(msSince1970);
    fs::path file = folder / name;
    // Numbering starts at 2 and goes before the extension: the last 4 characters, ".png", are cut
    // and put back after " (2)".
    for (int n = 2; storage.exists(file) && n < 1000; ++n)
        file = folder / (name.substr(0, name.size() - 4) + " (" + std::to_string(n) + ").png");
    return file;
}

std::optional<fs::path> savePicture(platform::Runtime& rt, const fs::path& file, std::string& error) {
    platform::Stage& stage = *rt.stage();
    auto canvas = CanvasPicture(stage);
    if (!canvas) {
        error = "there is no picture to save yet";
        return std::nullopt;
    }
    const fs::path target =
        file.empty() ? newPictureFile(rt.storage(), picturesFolder(rt.storage().storageDir()), rt.clock().now()) : file;
    if (!platform::writePictureFile(rt.storage(), *canvas, target, error)) return std::nullopt;
    // Written first: the feedback is never part of the file.
    SaveFeedback::Show(stage, canvas, CanvasArea(stage));
    return target;
}
