#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Storage;
} // namespace platform

// Where the pictures a child saves go: "Glimmer" in the user's pictures folder (XDG_PICTURES_DIR in user-dirs.dirs,
// read as xdg-user-dir reads it), or the storage folder when the user has none.
std::filesystem::path picturesFolder(const std::filesystem::path& storageDir);

// "Glimmer 2026-01-01 12-30-05.png", in local time.
std::string pictureFileName(int64_t msSince1970);

// A file in `folder` named by the time that holds no picture saved before: two saves within a second keep both.
std::filesystem::path newPictureFile(platform::Storage& storage, const std::filesystem::path& folder, int64_t msSince1970);

// The picture's model beside a saved picture: the same name with the kept picture's extension.
std::filesystem::path pictureModelFile(const std::filesystem::path& picture);

// The pictures saved into `folder` (files named as newPictureFile names them), newest first.
std::vector<std::filesystem::path> savedPictures(const platform::Storage& storage, const std::filesystem::path& folder);
