#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

class DeletionQueue;

// The app's files: the private storage directory (read and write) and the read-only application directory.
// Every write replaces the file atomically (temporary file in the same folder, flush, rename). Failures never
// throw: reads give an absent result, writes and deletions report false.
// Below the storage directory, listing, copying and deleting never follow a symbolic link: a link is listed,
// copied and removed as a link, and a path that passes through one is neither listed nor deleted from.
class Storage {
public:
    Storage(fs::path storageDir, fs::path appDir);
    ~Storage();

    const fs::path& storageDir() const { return storageDir_; }
    const fs::path& appDir() const { return appDir_; }
    fs::path inStorage(std::string_view name) const { return storageDir_ / std::string(name); }

    std::optional<std::string> readText(const fs::path& p) const;
    std::optional<std::vector<uint8_t>> readBytes(const fs::path& p) const;
    // The same, absent when the file holds more than `maxBytes` (files a user or a crash may have left anything in).
    std::optional<std::vector<uint8_t>> readBytes(const fs::path& p, size_t maxBytes) const;
    bool writeText(const fs::path& p, std::string_view text);
    bool writeBytes(const fs::path& p, std::span<const uint8_t> bytes);

    bool exists(const fs::path& p) const;
    bool isDirectory(const fs::path& p) const;
    // Names of the entries of a folder, sorted; empty when it is not a folder or lies through a link.
    std::vector<std::string> list(const fs::path& dir) const;
    bool createDirectories(const fs::path& dir);
    // Copies a file or a whole folder (merging into an existing one, replacing files, each whole). A source outside
    // the storage directory (the application directory) is read through its links.
    bool copy(const fs::path& from, const fs::path& to);
    // Moves a file or folder within the storage (one rename: it is there whole or not at all).
    bool rename(const fs::path& from, const fs::path& to);
    // Deletes a file or a whole folder at once.
    bool remove(const fs::path& p);
    // Deletes on the one deletion worker, in the order asked; `done` runs on the loop thread with the result.
    void removeInBackground(const fs::path& p, std::function<void(bool)> done = {});

    // Removes the temporary files of writes that never finished (the process was killed between creating and
    // renaming one) anywhere in the storage directory. Meant for the start, before anything writes; returns how
    // many were removed.
    int removeStaleTemporaryFiles();
    // Whether a file name is one of the temporary names that writes use.
    static bool isTemporaryName(std::string_view name);

private:
    // Whether the way from the storage directory down to `p` passes through a symbolic link (`p` itself counted
    // when `withLast`). Paths outside the storage directory are not checked.
    bool throughLink(const fs::path& p, bool withLast) const;
    bool copyEntry(const fs::path& from, const fs::path& to, bool followSource);
    // Temporary file in the same folder, then a rename; `sync` flushes the file to the disk before the rename.
    bool replaceFile(const fs::path& p, std::span<const uint8_t> bytes, bool sync);

    fs::path storageDir_, appDir_;
    std::unique_ptr<DeletionQueue> deletions_;
};

} // namespace platform
