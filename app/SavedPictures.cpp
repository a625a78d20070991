#include "platform/SavedPictures.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/Runtime.h"
#include "platform/raster/Picture.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path, in double quotes.
// The file is a shell fragment; it is read, never run.
std::optional<fs::path> userPicturesDir(const fs::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
        std::string v = line.substr(start + 17);
        if (v.size() < 2 || v.front() != '"') continue;
        const auto close = v.find('"', 1);
        if (close == std::string::npos) continue;
        v = v.substr(1, close - 1);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            v = home + v.substr(5);
        }
        if (v.empty() || v.front() != '/') continue;
        found = fs::path(v).lexically_normal();
    }
    return found;
}

} // namespace

fs::path picturesFolder(const fs::path& storageDir) {
    const std::string home = env("HOME");
    const std::string config = env("XDG_CONFIG_HOME");
    fs::path file;
    if (!config.empty() && config.front() == '/') file = fs::path(config) / "user-dirs.dirs";
    else if (!home.empty()) file = fs::path(home) / ".config" / "user-dirs.dirs";
    if (file.empty()) return storageDir;
    auto dir = userPicturesDir(file, home);
    // A pictures folder set to the home folder itself is xdg-user-dir's way of saying there is none.
    if (!dir || (!home.empty() && dir->lexically_relative(fs::path(home).lexically_normal()) == ".")) return storageDir;
    return *dir / "Glimmer";
}

std::string pictureFileName(int64_t msSince1970) {
    const std::time_t t = static_cast<std::time_t>(msSince1970 / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "Glimmer %Y-%m-%d %H-%M-%S.png", &tm);
    return buf;
}

std::optional<fs::path> saveCanvasAs(Runtime& rt, const fs::path& file, std::string& error) {
    auto canvas = rt.canvasPicture();
    if (!canvas) {
        error = "there is no picture to save yet";
        return std::nullopt;
    }
    const auto png = canvas->encodePng();
    if (png.empty()) {
        error = "the picture could not be encoded";
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!rt.storage().writeBytes(file, png)) {
        error = "cannot write " + file.string();
        return std::nullopt;
    }
    return file;
}

std::optional<fs::path> saveCanvas(Runtime& rt, const fs::path& folder, std::string& error) {
    const std::string name = pictureFileName(rt.clock().now());
    fs::path file = folder / name;
    // Two saves within a second keep both pictures.
    for (int n = 2; rt.storage().exists(file) && n < 1000; ++n)
        file = folder / (name.substr(0, name.size() - 4) + " (" + std::to_string(n) + ").png");
    return saveCanvasAs(rt, file, error);
}

} // namespace platform
