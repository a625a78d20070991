#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

// Joins one name from outside data (a campaign number, a file name from a server) onto `base`. Refuses empty
// names, "." and "..", names with a separator or a NUL, and absolute paths: the result always lies inside `base`.
std::optional<fs::path> safeJoin(const fs::path& base, std::string_view name);

// The app's files: the private storage directory (read and write) and the read-only application directory.
// Every write replaces the file atomically (temporary file in the same folder, flush, rename). Failures never
// throw: reads give an absent result, writes and deletions report false.
class Storage {
public:
    Storage(fs::path storageDir, fs::path appDir);

    const fs::path& storageDir() const { return storageDir_; }
    const fs::path& appDir() const { return appDir_; }
    fs::path inStorage(std::string_view name) const { return storageDir_ / std::string(name); }

    std::optional<std::string> readText(const fs::path& p) const;
    std::optional<std::vector<uint8_t>> readBytes(const fs::path& p) const;
    bool writeText(const fs::path& p, std::string_view text);
    bool writeBytes(const fs::path& p, std::span<const uint8_t> bytes);

    bool exists(const fs::path& p) const;
    bool isDirectory(const fs::path& p) const;
    // Names of the entries of a folder, sorted; empty when it is not a folder.
    std::vector<std::string> list(const fs::path& dir) const;
    bool createDirectories(const fs::path& dir);
    // Copies a file or a whole folder (merging into an existing one, replacing files).
    bool copy(const fs::path& from, const fs::path& to);
    // Moves a file or folder within the storage (one rename: it is there whole or not at all).
    bool rename(const fs::path& from, const fs::path& to);
    // Deletes a file or a whole folder at once.
    bool remove(const fs::path& p);
    // Deletes on a worker thread; `done` runs on the loop thread with the result.
    void removeInBackground(const fs::path& p, std::function<void(bool)> done = {});

private:
    fs::path storageDir_, appDir_;
};

} // namespace platform
