#pragma once
#include <filesystem>
#include <string>

namespace platform {

class Picture;
class Storage;

// Writes `picture` as a PNG file at `file`, atomically (the file is there whole or not at all), creating its folder.
// False with `error` saying why when it cannot.
bool writePictureFile(Storage& storage, const Picture& picture, const std::filesystem::path& file, std::string& error);

} // namespace platform
