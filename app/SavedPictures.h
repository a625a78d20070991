#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class Runtime;

// Where saved pictures go: "Glimmer" in the user's pictures folder (XDG_PICTURES_DIR in user-dirs.dirs, read as
// xdg-user-dir reads it), or the storage folder when the user has none.
std::filesystem::path picturesFolder(const std::filesystem::path& storageDir);

// "Glimmer 2026-01-01 12-30-05.png", in local time.
std::string pictureFileName(int64_t msSince1970);

// Writes the app's canvas as a PNG file, atomically (the file is there whole or not at all). saveCanvas names it
// from the runtime clock's time inside `folder`, never replacing a picture saved before; saveCanvasAs writes `file`.
// Both return the file written, or nothing with `error` saying why.
std::optional<std::filesystem::path> saveCanvas(Runtime& rt, const std::filesystem::path& folder, std::string& error);
std::optional<std::filesystem::path> saveCanvasAs(Runtime& rt, const std::filesystem::path& file, std::string& error);

} // namespace platform
