#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
class Runtime;
class Storage;
} // namespace platform

// Where the pictures a child saves go: "Glimmer" in the user's pictures folder (XDG_PICTURES_DIR in user-dirs.dirs,
// read as xdg-user-dir reads it), or the storage folder when the user has none.
std::filesystem::path picturesFolder(const std::filesystem::path& storageDir);

// "Glimmer 2026-01-01 12-30-05.png", in local time.
std::string pictureFileName(int64_t msSince1970);

// A file in `folder` named by the time that holds no picture saved before: two saves within a second keep both.
std::filesystem::path newPictureFile(platform::Storage& storage, const std::filesystem::path& folder, int64_t msSince1970);

// The app's answer to Ctrl+S and a script's `save`: writes the canvas as the child sees it (without the menu or
// anything over it) to `file`, or to a new file of the pictures folder when `file` is empty, and then shows the
// child that it was saved. Returns the file written, or nothing with `error` saying why.
std::optional<std::filesystem::path> savePicture(platform::Runtime& rt, const std::filesystem::path& file, std::string& error);
