/*
 * Decides where pictures are saved, what they are called and how they are found again. The name
 * carries the order: pictureFileName() writes the local time into it, newPictureFile() adds a
 * number when that name is taken, and savedPictures() reads both back to sort. A change to the
 * name's form must therefore be made in savedOrder() too.
 */
#include "gallery/SavedPictures.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

#include "platform/storage/Storage.h"

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path, in double quotes.
// The file is a shell fragment; it is read, never run.
std::optional<fs::path> userPicturesDir(const fs::path& file, const std::string& home) {
    // A file that cannot be opened yields no lines and so ends as nullopt.
    std::ifstream in(file);
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        // 17 is the length of the key with its equals sign. A commented-out line starts with # and
        // fails the comparison.
        if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
        std::string v = line.substr(start + 17);
        if (v.size() < 2 || v.front() != '"') continue;
        const auto close = v.find('"', 1);
        if (close == std::string::npos) continue;
        v = v.substr(1, close - 1);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // With home /home/ann, $HOME/Pictures becomes /home/ann/Pictures; 5 is the length of
            // $HOME.
            v = home + v.substr(5);
        }
        if (v.empty() || v.front() != '/') continue;
        // No early exit: a later valid line replaces an earlier one, as it would in a shell.
        found = fs::path(v).lexically_normal();
    }
    return found;
}

} // namespace

fs::path picturesFolder(const fs::path& storageDir) {
    const std::string home = env("HOME");
    const std::string config = env("XDG_CONFIG_HOME");
    fs::path file;
    // A relative XDG_CONFIG_HOME is ignored and the home folder's .config is used instead.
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

fs::path newPictureFile(platform::Storage& storage, const fs::path& folder, int64_t msSince1970) {
    const std::string name = pictureFileName(msSince1970);
    fs::path file = folder / name;
    // The first copy gets 2, since the plain name counts as 1. Dropping the 4 characters of .png
    // gives names such as "Glimmer 2026-01-01 12-30-05 (2).png".
    for (int n = 2; storage.exists(file) && n < 1000; ++n)
        file = folder / (name.substr(0, name.size() - 4) + " (" + std::to_string(n) + ").png");
    return file;
}

fs::path pictureModelFile(const fs::path& picture) {
    fs::path model = picture;
    // The number stays in the name, so two pictures of the same second have separate models.
    model.replace_extension(".kept");
    return model;
}

namespace {

// The order of a saved picture's name: its date and time, then the number that two saves within a second add
// (" (2)" and on). Nullopt for a name the app does not give.
std::optional<std::pair<std::string, int>> savedOrder(const std::string& name) {
    static const std::string prefix = "Glimmer ", suffix = ".png";
    constexpr size_t kStamp = 19; // "2026-01-01 12-30-05"
    if (name.size() < prefix.size() + kStamp + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string stamp = name.substr(prefix.size(), kStamp);
    for (size_t i = 0; i < kStamp; ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        // Zero marks a place that must hold a digit. Only the shape is checked: a month of 99
        // would pass.
        const char sep = i == 10 ? ' ' : (i == 4 || i == 7 || i == 13 || i == 16 ? '-' : 0);
        if (sep ? stamp[i] != sep : !digit) return std::nullopt;
    }
    const std::string rest = name.substr(prefix.size() + kStamp, name.size() - prefix.size() - kStamp - suffix.size());
    if (rest.empty()) return std::make_pair(stamp, 1);
    // From " (2)" with 4 characters to " (9999)" with 7; four digits at most also keep n from
    // overflowing.
    if (rest.size() < 4 || rest.size() > 7 || rest.compare(0, 2, " (") != 0 || rest.back() != ')') return std::nullopt;
    int n = 0;
    for (size_t i = 2; i + 1 < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        n = n * 10 + (rest[i] - '0');
    }
    return std::make_pair(stamp, n);
}

} // namespace

std::vector<fs::path> savedPictures(const platform::Storage& storage, const fs::path& folder) {
    std::vector<std::pair<std::pair<std::string, int>, std::string>> found;
    for (const auto& name : storage.list(folder))
        if (auto order = savedOrder(name)) found.emplace_back(*order, name);
    // Newest first. The stamp runs from year to second with leading zeros, so comparing it as text
    // follows time. The number is compared as an int, which puts 10 above 9 where text would not.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(folder / f.second);
    return out;
}
