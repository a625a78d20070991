// A saved picture or a cached thumbnail holding anything (a file a user put in the pictures folder, one a crash
// or a full disk damaged): the gallery gets nothing or a thumbnail that fits its box, never a crash, and never
// decodes a picture whose header asks for more than the side limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gallery/Thumbnail.h"
#include "platform/raster/Picture.h"
#include "platform/storage/Storage.h"
#include "platform/testing/FuzzSupport.h"

using platform::testing::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& storage = platform::testing::fuzzRuntime().storage();
    const std::span<const uint8_t> bytes(data, size);
    const auto cache = storage.inStorage("thumbnails");
    const auto picture = storage.inStorage("Glimmer 2026-01-01 00-00-00.png");
    int w = 0, h = 0;
    if (thumbnail::pngSize(bytes, w, h)) fuzzCheck(w > 0 && h > 0 && w <= thumbnail::kMaxSide && h <= thumbnail::kMaxSide, "png size");
    // As the saved picture itself, with no cache.
    storage.remove(cache);
    storage.writeBytes(picture, bytes);
    if (auto t = thumbnail::load(storage, cache, picture, 60, 80)) fuzzCheck(t->width() <= 60 && t->height() <= 80, "fits its box");
    // As the cached thumbnail of a good picture: a damaged one is made again from the picture.
    storage.writeBytes(picture, platform::Picture::create(30, 40, 0xFF2A9DFF)->encodePng());
    storage.writeBytes(thumbnail::cachedFile(cache, picture, 60, 80), bytes);
    auto t = thumbnail::load(storage, cache, picture, 60, 80);
    fuzzCheck(t && t->width() <= 60 && t->height() <= 80, "a damaged cache gives the picture's thumbnail");
    return 0;
}
