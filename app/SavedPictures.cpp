#include "app/SavedPictures.h"

#include "gallery/SavedPictures.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/storage/PictureFile.h"
#include "startup/CanvasPicture.h"
#include "startup/SaveFeedback.h"
#include "startup/main.h"

namespace fs = std::filesystem;

std::optional<fs::path> savePicture(platform::Runtime& rt, const fs::path& file, std::string& error) {
    platform::Stage& stage = *rt.stage();
    auto canvas = CanvasPicture(stage);
    if (!canvas) {
        error = "there is no picture to save yet";
        return std::nullopt;
    }
    const fs::path target =
        file.empty() ? newPictureFile(rt.storage(), picturesFolder(rt.storage().storageDir()), rt.clock().now()) : file;
    // A picture saved into the pictures folder keeps its model beside it, for the gallery to open; written first,
    // so that a picture never shows in the gallery without the model it was saved with.
    if (file.empty() && startup::main::Current) {
        const auto model = startup::main::Current->PictureModelBytes();
        if (!rt.storage().writeBytes(pictureModelFile(target), model)) {
            error = "cannot write " + pictureModelFile(target).string();
            return std::nullopt;
        }
    }
    if (!platform::writePictureFile(rt.storage(), *canvas, target, error)) {
        // No model without its picture.
        if (file.empty()) rt.storage().remove(pictureModelFile(target));
        return std::nullopt;
    }
    // Written first: the feedback is never part of the file.
    SaveFeedback::Show(stage, canvas, CanvasArea(stage));
    return target;
}
