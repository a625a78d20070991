/*
 * Encodes the PNG in memory before touching storage, so a failed encoding leaves an older file as
 * it was.
 */
#include "platform/storage/PictureFile.h"

#include "platform/raster/Picture.h"
#include "platform/storage/Storage.h"

namespace platform {

bool writePictureFile(Storage& storage, const Picture& picture, const std::filesystem::path& file, std::string& error) {
    const auto png = picture.encodePng();
    if (png.empty()) {
        error = "the picture could not be encoded";
        return false;
    }
    if (!storage.writeBytes(file, png)) {
        // writeBytes gives no reason, so the message can name only the path.
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace platform
