#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/raster/Picture.h"

namespace platform::media {

// Bounds for files that come from outside: a picture larger than this fails instead of taking the memory it
// declares, and video frames are scaled down to a size the screen can use.
struct MediaLimits {
    int maxSide = 8192;                     // px, either side of a decoded picture
    int64_t maxPixels = 4096LL * 4096;      // px, width times height of a decoded picture
    int maxVideoSide = 1280;                // px, longer side of a video frame as shown (aspect kept)
    int maxPacketsBeforePicture = 600;      // packets read without a picture before the file counts as broken
    // bytes of a picture file, which its demuxer holds whole: a picture of maxPixels kept without compression fits
    int64_t maxPictureFileBytes = 96LL << 20;
};

enum class MediaKind { Image, Video };

// One decoded picture with its place on the file's timeline.
struct DecodedFrame {
    PicturePtr picture;
    int64_t ptsMs = 0;      // from the start of the stream
    int64_t durationMs = 0; // until the next frame
};

// Reads the pictures of one local image or video file with FFmpeg's libraries. Only the container formats of
// the kind asked for are accepted (images: PNG, JPEG, GIF; videos: MP4/MOV, AVI, FLV) and only the file
// itself is read: no other protocol, no referenced file. Sound is never decoded. Not thread-safe: one thread
// uses a decoder at a time.
class MediaDecoder {
public:
    // The decoder positioned before the first picture, or nullptr with `error` set.
    static std::unique_ptr<MediaDecoder> open(const std::filesystem::path& file, MediaKind kind, const MediaLimits& limits,
                                              std::string& error);
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // The next picture as premultiplied ARGB; absent at the end of the stream, or with `error` set when the file
    // is damaged. `reuse` may hand back the picture of an earlier frame that nothing holds any more: a frame of its
    // size is written into it instead of a new one.
    std::optional<DecodedFrame> next(std::string& error, PicturePtr reuse = nullptr);
    // Back to the first picture, for looping.
    bool rewind(std::string& error);

    // Size of the pictures that next() gives.
    int width() const { return outW_; }
    int height() const { return outH_; }
    // Nominal time of one frame (from the stream's frame rate; 40 ms when it gives none).
    int64_t nominalFrameMs() const { return nominalFrameMs_; }

private:
    struct Av;
    MediaDecoder() = default;
    bool openInput(std::string& error);
    PicturePtr convert(std::string& error, PicturePtr reuse);

    std::filesystem::path file_;
    MediaKind kind_ = MediaKind::Image;
    MediaLimits limits_;
    std::unique_ptr<Av> av_;
    int outW_ = 0, outH_ = 0;
    int64_t nominalFrameMs_ = 40;
    int64_t firstTs_ = INT64_MIN;
    int64_t lastPtsMs_ = -1;
    int64_t framesThisPass_ = 0;
    bool sentEof_ = false;
};

// Decodes the first picture of an image file; nullptr with `error` set when it cannot be shown.
PicturePtr decodeImageFile(const std::filesystem::path& file, const MediaLimits& limits, std::string& error);

} // namespace platform::media
