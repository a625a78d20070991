// Any bytes as a downloaded picture or video file: the loader refuses them with a reason, or gives pictures of the
// size it announced and within its limits; it never crashes, hangs, or takes the memory a header declares.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/media/MediaDecoder.h"
#include "platform/testing/FuzzSupport.h"

using platform::testing::fuzzCheck;
namespace media = platform::media;

namespace {

// Small bounds, so that a header that declares a huge picture is refused quickly.
media::MediaLimits fuzzLimits() {
    media::MediaLimits l;
    l.maxSide = 1024;
    l.maxPixels = 512 * 512;
    l.maxVideoSide = 160;
    l.maxPacketsBeforePicture = 64;
    return l;
}

void checkPicture(const platform::PicturePtr& p, const media::MediaLimits& l) {
    fuzzCheck(p != nullptr, "a frame without a picture");
    fuzzCheck(p->width() > 0 && p->height() > 0, "an empty picture");
    fuzzCheck(p->width() <= l.maxSide && p->height() <= l.maxSide, "a picture past the side limit");
    fuzzCheck(static_cast<int64_t>(p->width()) * p->height() <= l.maxPixels, "a picture past the pixel limit");
}

// The input's file, removed when the input is done, so that no run leaves one behind.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size)
        : path_(std::filesystem::temp_directory_path() / ("glimmer-media-fuzz-" + std::to_string(getpid()))) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader reads files only: the input goes into a file of this process.
    const InputFile input(data, size);
    const auto& file = input.path();
    const auto limits = fuzzLimits();
    for (auto kind : {media::MediaKind::Image, media::MediaKind::Video}) {
        std::string error;
        auto decoder = media::MediaDecoder::open(file, kind, limits, error);
        if (!decoder) {
            fuzzCheck(!error.empty(), "refused without a reason");
            continue;
        }
        for (int i = 0; i < 6; ++i) {
            auto frame = decoder->next(error);
            if (!frame) break;
            checkPicture(frame->picture, limits);
            fuzzCheck(frame->picture->width() == decoder->width() && frame->picture->height() == decoder->height(),
                      "a frame of another size than announced");
            if (kind == media::MediaKind::Video)
                fuzzCheck(std::max(decoder->width(), decoder->height()) <= limits.maxVideoSide, "a video frame too large");
        }
        error.clear();
        if (decoder->rewind(error)) {
            if (auto again = decoder->next(error)) checkPicture(again->picture, limits);
        }
    }
    std::string error;
    if (auto picture = media::decodeImageFile(file, limits, error)) checkPicture(picture, limits);
    else fuzzCheck(!error.empty(), "an image refused without a reason");
    return 0;
}
