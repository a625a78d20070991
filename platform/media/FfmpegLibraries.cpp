/*
 * Opens FFmpeg's shared libraries at run time and fills a table of function pointers from them.
 * load() opens and binds, and keeps either the table or the reason it failed; ffmpegLibraries()
 * hands that one stored result to its callers.
 */
#include "platform/media/FfmpegLibraries.h"

#include <cstdio>
#include <memory>

#include "platform/device/SharedLibraries.h"

namespace platform::media {

namespace {

// The file names of the versions the decoder was built against.
#define GLIMMER_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)

struct Loaded {
    FfmpegLibraries functions;
    bool ok = false;
    std::string error;
};

Loaded load() {
    Loaded l;
    auto libs = SharedLibraries::open({GLIMMER_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
                                       GLIMMER_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
                                       GLIMMER_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                                       GLIMMER_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)},
                                      l.error);
    l.ok = libs != nullptr;
// The chain stops at the first failure: a null `libs` is never dereferenced, and no later bind can
// replace the error.
#define GLIMMER_FFMPEG_BIND(name) l.ok = l.ok && libs->bind(l.functions.name, #name, l.error);
    GLIMMER_FFMPEG_FUNCTIONS(GLIMMER_FFMPEG_BIND)
#undef GLIMMER_FFMPEG_BIND
    if (!l.ok)
        std::fprintf(stderr, "glimmer: FFmpeg's libraries cannot be loaded (%s); campaign pictures and videos are not shown\n",
                     l.error.c_str());
    return l;
}

} // namespace

const FfmpegLibraries* ffmpegLibraries(std::string& error) {
    // Initialised once even with concurrent callers; a failure is kept too, so later calls do not
    // try again.
    static const Loaded loaded = load();
    if (!loaded.ok) error = "FFmpeg's libraries cannot be loaded: " + loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace platform::media
