#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace platform {
class Picture;
class Storage;
} // namespace platform

// The small pictures the gallery shows. Each is made once from its saved picture and kept as a PNG in a cache
// folder of the storage folder, named for the picture and the size; a cached one that is missing, damaged or of
// another size is made again. Everything here reads and writes files and pixels only, so it runs on any thread.
namespace thumbnail {

// Reads never take more than these: a saved picture is a canvas (a few MB at most), a thumbnail far less.
constexpr size_t kPictureCapBytes = 64u << 20, kThumbnailCapBytes = 4u << 20;
// Nor decode a PNG that says it is larger than this (its header alone could ask for gigabytes).
constexpr int kMaxSide = 8192;

// The PNG's width and height from its header; false when the bytes are no PNG or larger than kMaxSide a side.
bool pngSize(std::span<const uint8_t> bytes, int& width, int& height);

// `source` shrunk to fit within width x height, its proportions kept, each pixel the average of those it covers.
std::shared_ptr<platform::Picture> shrink(const platform::Picture& source, int width, int height);

// Where the thumbnail of `picture` at width x height is cached in `cacheDir`.
std::filesystem::path cachedFile(const std::filesystem::path& cacheDir, const std::filesystem::path& picture, int width, int height);

// The thumbnail of `picture` fitting width x height: the cached one, or made from the picture and cached. Nothing
// when the picture cannot be read or decoded.
std::shared_ptr<platform::Picture> load(platform::Storage& storage, const std::filesystem::path& cacheDir,
                                        const std::filesystem::path& picture, int width, int height);

// Forgets every cached thumbnail of `picture` (it was deleted).
void forget(platform::Storage& storage, const std::filesystem::path& cacheDir, const std::filesystem::path& picture);

} // namespace thumbnail
