#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
class Runtime;
class Storage;
} // namespace platform

// The app's answer to Ctrl+S and a script's `save`: writes the canvas as the child sees it (without the menu or
// anything over it) to `file`, or to a new file of the pictures folder when `file` is empty, and then shows the
// child that it was saved. Returns the file written, or nothing with `error` saying why.
std::optional<std::filesystem::path> savePicture(platform::Runtime& rt, const std::filesystem::path& file, std::string& error);
