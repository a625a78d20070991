#pragma once
// Small picture and video files made at test time with FFmpeg's encoders, so media tests need no files of their own.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {
class Picture;
}

namespace platform::testing {

// A picture of one colour (0xRRGGBB), as "png", "jpg" or "gif" (by `format`, whatever the file's name).
bool writeTestImage(const std::filesystem::path& file, const std::string& format, int width, int height, uint32_t rgb);

// A video as "mp4", "avi" or "flv" with `frames` frames at `fps`. Each frame shows its number as six black or
// white bars across the top half (highest bit at the left) over `rgb` in the bottom half, so a test can read
// which frame a picture shows (frameNumberOf). `frames` 0 writes a file with a video stream and no frame.
bool writeTestVideo(const std::filesystem::path& file, const std::string& format, int width, int height, int frames,
                    int fps, uint32_t rgb = 0x3080FF);

// The frame number drawn by writeTestVideo, read back from a decoded picture of any size.
int frameNumberOf(const Picture& picture);

// The first `keep` bytes of a file, written to another file.
bool writeTruncated(const std::filesystem::path& from, const std::filesystem::path& to, size_t keep);

} // namespace platform::testing
