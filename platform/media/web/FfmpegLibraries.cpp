// The browser build links FFmpeg's libraries (wasm has no shared libraries to open): the same table of functions,
// taken from the linked ones.
#include "platform/media/FfmpegLibraries.h"

namespace platform::media {

const FfmpegLibraries* ffmpegLibraries(std::string&) {
    static const FfmpegLibraries linked = [] {
        FfmpegLibraries f;
#define GLIMMER_FFMPEG_LINKED(name) f.name = &::name;
        GLIMMER_FFMPEG_FUNCTIONS(GLIMMER_FFMPEG_LINKED)
#undef GLIMMER_FFMPEG_LINKED
        return f;
    }();
    return &linked;
}

} // namespace platform::media
