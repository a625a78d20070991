#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform::media {

// The FFmpeg functions the decoder calls.
#define GLIMMER_FFMPEG_FUNCTIONS(X)                                                                                   \
    X(av_dict_free) X(av_dict_set) X(av_find_best_stream) X(av_find_input_format) X(av_frame_alloc) X(av_frame_free)  \
    X(av_frame_unref) X(av_log_set_level) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)                     \
    X(av_pix_fmt_desc_get) X(av_read_frame) X(av_rescale_q) X(av_seek_frame) X(av_strdup) X(av_strerror)             \
    X(avcodec_alloc_context3) X(avcodec_flush_buffers) X(avcodec_free_context)                \
    X(avcodec_open2) X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)                 \
    X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input)             \
    X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

// FFmpeg's libraries, opened when a campaign's picture or video is first decoded rather than at start: they and
// what they need are about a third of the program's libraries.
struct FfmpegLibraries {
#define GLIMMER_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    GLIMMER_FFMPEG_FUNCTIONS(GLIMMER_FFMPEG_POINTER)
#undef GLIMMER_FFMPEG_POINTER
};

// The libraries, opened at the first call (from any thread); nullptr when they cannot be, with `error` saying why.
// The first failure is also told once on standard error: without them no campaign picture or video is shown.
const FfmpegLibraries* ffmpegLibraries(std::string& error);

} // namespace platform::media
