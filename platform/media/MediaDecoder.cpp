/*
 * Decodes picture and video files into premultiplied 32-bit pictures through FFmpeg's run-time
 * function table. open() makes sure of the libraries, then openInput() checks the file, chooses
 * the demuxer and sets up the codec within the limits. next() takes one frame per call, feeding
 * packets whenever the codec asks for them, and convert() turns that frame into a picture.
 * rewind() starts another pass by seeking, or else by opening the file again; the pass state (end
 * sent, frames given, last time) is what next() relies on between calls.
 */
#include "platform/media/MediaDecoder.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/media/FfmpegLibraries.h"

namespace platform::media {

namespace {

// FFmpeg's functions, once open() has found its libraries.
const FfmpegLibraries& ff() {
    // Dereferenced without a check below: open() returns early when the table is null, so nothing
    // here may call ff() before that.
    static const FfmpegLibraries* const libs = [] {
        std::string error;
        return ffmpegLibraries(error);
    }();
    return *libs;
}

// Demuxers by kind. The pipe demuxers recognise a picture by its content, never by a file name pattern; none
// of the video ones follows references to other files or addresses.
constexpr const char* kImageFormats = "png_pipe,jpeg_pipe,gif";
constexpr const char* kVideoFormats = "mov,mp4,m4a,3gp,3g2,mj2,avi,flv,live_flv";

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, buf, sizeof buf);
    return buf;
}

void quietLibraries() {
    // Damaged files are an expected input; the libraries' own messages would only fill the terminal.
    static std::once_flag once;
    // The log level is one setting for the whole process, not for this decoder alone.
    std::call_once(once, [] { ff().av_log_set_level(AV_LOG_QUIET); });
}

// The picture demuxer for a file's first bytes; nullptr when they are not a PNG, JPEG or GIF signature. Chosen
// here rather than by probing, because a probe also weighs the file name and may pick a demuxer that reads
// numbered file sequences.
const AVInputFormat* pictureFormatOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[8] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    // Six bytes are enough for a GIF signature. In a file of 6 or 7 bytes the rest of `b` stays
    // zero, so the eight-byte PNG comparison cannot match.
    if (in.gcount() < 6) return nullptr;
    const char* name = nullptr;
    if (std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) name = "png_pipe";
    else if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) name = "jpeg_pipe";
    else if (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0) name = "gif";
    return name ? ff().av_find_input_format(name) : nullptr;
}

bool hasAlpha(int format) {
    const AVPixFmtDescriptor* d = ff().av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    // Palette formats count as having alpha because their entries may be transparent. A format
    // without a descriptor counts as opaque.
    return d && (d->flags & (AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_PAL));
}

} // namespace

// Owns the FFmpeg handles of one opening of the file. The free functions accept null, so an Av
// that openInput() left half filled is released the same way as a complete one.
struct MediaDecoder::Av {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    ~Av() {
        ff().sws_freeContext(sws);
        ff().av_frame_free(&frame);
        ff().av_packet_free(&packet);
        ff().avcodec_free_context(&codec);
        ff().avformat_close_input(&fmt);
    }
};

// Defined here because destroying the decoder destroys its Av, whose full type is known only in
// this source file.
MediaDecoder::~MediaDecoder() = default;

std::unique_ptr<MediaDecoder> MediaDecoder::open(const std::filesystem::path& file, MediaKind kind, const MediaLimits& limits,
                                                 std::string& error) {
    if (!ffmpegLibraries(error)) return nullptr;
    quietLibraries();
    std::unique_ptr<MediaDecoder> d(new MediaDecoder());
    d->file_ = file;
    d->kind_ = kind;
    d->limits_ = limits;
    if (!d->openInput(error)) return nullptr;
    return d;
}

// Begins with a new Av, which frees the handles of an earlier opening, so rewind() can call it on
// a decoder already in use. It leaves firstTs_ and lastPtsMs_ as they are.
bool MediaDecoder::openInput(std::string& error) {
    av_ = std::make_unique<Av>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) {
        error = "no such file";
        return false;
    }
    const auto size = std::filesystem::file_size(file_, ec);
    if (ec || size == 0) {
        error = "empty file";
        return false;
    }
    // A picture's demuxer gathers the whole file before it decodes: a giant one is refused by its size.
    if (kind_ == MediaKind::Image && size > uint64_t(limits_.maxPictureFileBytes)) {
        error = "a picture file larger than " + std::to_string(limits_.maxPictureFileBytes) + " bytes";
        return false;
    }
    av_->fmt = ff().avformat_alloc_context();
    if (!av_->fmt) {
        error = "out of memory";
        return false;
    }
    const bool image = kind_ == MediaKind::Image;
    // Stays null for a video: FFmpeg then probes for the demuxer itself, held to the names in
    // kVideoFormats.
    const AVInputFormat* forced = nullptr;
    if (image && !(forced = pictureFormatOf(file_))) {
        error = "not a png, jpeg or gif picture";
        return false;
    }
    // Copied with FFmpeg's allocator because the context owns these strings and frees them with
    // itself.
    av_->fmt->format_whitelist = ff().av_strdup(image ? kImageFormats : kVideoFormats);
    av_->fmt->protocol_whitelist = ff().av_strdup("file");
    // The "file:" prefix keeps a colon in a file name from being read as another protocol.
    const std::string url = "file:" + std::filesystem::absolute(file_, ec).string();
    // On failure this call frees the context and sets av_->fmt to null, so ~Av() does not close it
    // a second time.
    if (int r = ff().avformat_open_input(&av_->fmt, url.c_str(), forced, nullptr); r < 0) {
        error = image ? "not a png, jpeg or gif picture" : "not an mp4, avi or flv video";
        (void)r;
        return false;
    }
    if (!image) {
        // Stream facts of the containers that need probing (flv); every decoder it opens has the same pixel cap.
        std::vector<AVDictionary*> opts(av_->fmt->nb_streams, nullptr);
        const std::string cap = std::to_string(limits_.maxPixels);
        for (auto& o : opts) ff().av_dict_set(&o, "max_pixels", cap.c_str(), 0);
        const int r = ff().avformat_find_stream_info(av_->fmt, opts.empty() ? nullptr : opts.data());
        // The call may have replaced each dictionary with the options left unused, so they are
        // freed whether it succeeded or not, before `r` is examined.
        for (auto& o : opts) ff().av_dict_free(&o);
        if (r < 0) {
            error = "unreadable video: " + avError(r);
            return false;
        }
    }
    const AVCodec* codec = nullptr;
    av_->stream = ff().av_find_best_stream(av_->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (av_->stream < 0 || !codec) {
        error = "no picture stream";
        return false;
    }
    AVStream* st = av_->fmt->streams[av_->stream];
    // A size of 0 means the container does not tell it and is let through; the codec's pixel cap
    // and convert() judge the real frame. The product is taken in 64 bits because two int sides
    // can overflow an int.
    const int dw = st->codecpar->width, dh = st->codecpar->height;
    if (dw > limits_.maxSide || dh > limits_.maxSide ||
        (dw > 0 && dh > 0 && static_cast<int64_t>(dw) * dh > limits_.maxPixels)) {
        error = "picture too large (" + std::to_string(dw) + "x" + std::to_string(dh) + ")";
        return false;
    }
    av_->codec = ff().avcodec_alloc_context3(codec);
    if (!av_->codec || ff().avcodec_parameters_to_context(av_->codec, st->codecpar) < 0) {
        error = "cannot set up the decoder";
        return false;
    }
    // The decoder refuses a frame above the cap before it allocates one, whatever size the file declares.
    av_->codec->max_pixels = limits_.maxPixels;
    av_->codec->thread_count = 1;
    // Pictures are decoded strictly, so that damage becomes an error; videos keep the tolerant
    // default, and next() passes over their bad frames.
    if (image) av_->codec->err_recognition |= AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM;
    if (int r = ff().avcodec_open2(av_->codec, codec, nullptr); r < 0) {
        error = "cannot open the decoder: " + avError(r);
        return false;
    }
    av_->packet = ff().av_packet_alloc();
    av_->frame = ff().av_frame_alloc();
    if (!av_->packet || !av_->frame) {
        error = "out of memory";
        return false;
    }
    // The average rate is preferred, the stream's base rate is the fallback. 30000/1001 gives 1000
    // * 1001 / 30000 = 33.37, stored as 33 ms. A rate of 90000/1 would give 0.01 ms and is
    // ignored, leaving nominalFrameMs_ as it was.
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        const double ms = 1000.0 * rate.den / rate.num;
        if (ms >= 1 && ms <= 10000) nominalFrameMs_ = static_cast<int64_t>(std::llround(ms));
    }
    sentEof_ = false;
    framesThisPass_ = 0;
    return true;
}

// An empty result with `error` untouched means the file has ended; a failure sets `error`. The
// codec is asked for a frame first and given a packet only when it answers EAGAIN, since one
// packet may yield several frames or none.
std::optional<DecodedFrame> MediaDecoder::next(std::string& error, PicturePtr reuse) {
    if (!av_ || !av_->codec) {
        error = "not open";
        return std::nullopt;
    }
    // Both counts start again with each call, so the packet limit bounds the wait for every frame,
    // not just the first.
    int packetsWithoutPicture = 0;
    int badPackets = 0;
    for (;;) {
        int r = ff().avcodec_receive_frame(av_->codec, av_->frame);
        if (r == 0) {
            AVFrame* f = av_->frame;
            const bool damaged = f->decode_error_flags != 0 || (f->flags & AV_FRAME_FLAG_CORRUPT);
            if (damaged && (kind_ == MediaKind::Image || framesThisPass_ == 0)) {
                ff().av_frame_unref(f);
                error = "damaged picture";
                return std::nullopt;
            }
            if (damaged) { // a damaged frame inside a video is passed over, as a player would
                ff().av_frame_unref(f);
                continue;
            }
            // `reuse` is given away only here, and both paths below return, so the loop never
            // comes round with an emptied handle.
            PicturePtr pic = convert(error, std::move(reuse));
            if (!pic) {
                ff().av_frame_unref(f);
                return std::nullopt;
            }
            DecodedFrame out;
            out.picture = std::move(pic);
            const AVStream* st = av_->fmt->streams[av_->stream];
            // Without any timestamp, the frame is placed one nominal frame after the previous one,
            // or at 0 when there is none.
            int64_t ts = f->best_effort_timestamp;
            if (ts == AV_NOPTS_VALUE) ts = f->pts;
            int64_t ptsMs;
            if (ts == AV_NOPTS_VALUE) {
                ptsMs = lastPtsMs_ < 0 ? 0 : lastPtsMs_ + nominalFrameMs_;
            } else {
                // rewind() keeps this origin, so later passes count from the same zero. With a
                // time base of 1/90000 and firstTs_ 180000, a stamp of 183003 is 3003 ticks in,
                // which is 33 ms.
                if (firstTs_ == INT64_MIN) firstTs_ = ts;
                ptsMs = ff().av_rescale_q(ts - firstTs_, st->time_base, AVRational{1, 1000});
            }
            // The timeline only moves forward within one pass through the file.
            if (framesThisPass_ > 0 && ptsMs <= lastPtsMs_) ptsMs = lastPtsMs_ + 1;
            // A backward seek may land on a frame before firstTs_, whose time would be negative.
            if (framesThisPass_ == 0) ptsMs = std::max<int64_t>(0, ptsMs);
            // A duration that is missing, or rounds to 0 ms, gives way to the nominal one below.
            int64_t dur = f->pkt_duration > 0 ? ff().av_rescale_q(f->pkt_duration, st->time_base, AVRational{1, 1000}) : 0;
            out.ptsMs = ptsMs;
            out.durationMs = dur > 0 ? dur : nominalFrameMs_;
            lastPtsMs_ = ptsMs;
            ++framesThisPass_;
            ff().av_frame_unref(f);
            return out;
        }
        if (r == AVERROR_EOF) return std::nullopt;
        if (r != AVERROR(EAGAIN)) {
            error = "cannot decode: " + avError(r);
            return std::nullopt;
        }
        if (sentEof_) return std::nullopt;
        r = ff().av_read_frame(av_->fmt, av_->packet);
        if (r < 0) {
            // For a video, a read error counts as the end of the file, so the frames already held
            // by the codec still come out.
            if (r != AVERROR_EOF && kind_ == MediaKind::Image) {
                error = "truncated file";
                return std::nullopt;
            }
            // A null packet starts draining: the codec hands out its delayed frames, then answers
            // EOF.
            ff().avcodec_send_packet(av_->codec, nullptr);
            sentEof_ = true;
            continue;
        }
        // Packets of other streams, such as sound, are skipped before the count and do not use up
        // the limit.
        if (av_->packet->stream_index != av_->stream) {
            ff().av_packet_unref(av_->packet);
            continue;
        }
        if (++packetsWithoutPicture > limits_.maxPacketsBeforePicture) {
            ff().av_packet_unref(av_->packet);
            error = "no picture in the first packets";
            return std::nullopt;
        }
        r = ff().avcodec_send_packet(av_->codec, av_->packet);
        // The codec holds its own reference to the data it needs, so the packet can be emptied for
        // the next read at once.
        ff().av_packet_unref(av_->packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            // Once a pass has given a frame, 30 refused packets within one call are passed over
            // and the 31st ends it.
            if (kind_ == MediaKind::Image || framesThisPass_ == 0 || ++badPackets > 30) {
                error = "cannot decode: " + avError(r);
                return std::nullopt;
            }
        }
    }
}

PicturePtr MediaDecoder::convert(std::string& error, PicturePtr reuse) {
    AVFrame* f = av_->frame;
    // Checked again on the decoded frame, whose size may differ from what the container declared.
    const int w = f->width, h = f->height;
    if (w <= 0 || h <= 0 || w > limits_.maxSide || h > limits_.maxSide || static_cast<int64_t>(w) * h > limits_.maxPixels) {
        error = "picture too large (" + std::to_string(w) + "x" + std::to_string(h) + ")";
        return nullptr;
    }
    int ow = w, oh = h;
    // Only videos are scaled down. With a limit of 1280, 1920x1080 becomes 1280x720; 4000x1 would
    // round to a height of 0, hence the minimum of 1.
    if (kind_ == MediaKind::Video && limits_.maxVideoSide > 0 && std::max(w, h) > limits_.maxVideoSide) {
        const double s = static_cast<double>(limits_.maxVideoSide) / std::max(w, h);
        ow = std::max(1, static_cast<int>(std::lround(w * s)));
        oh = std::max(1, static_cast<int>(std::lround(h * s)));
    }
    // Returns the same context while sizes and format stay equal, else frees it and makes another,
    // so the result must replace av_->sws. RGB32 is a native-endian 0xAARRGGBB word, which the
    // alpha mask below depends on.
    av_->sws = ff().sws_getCachedContext(av_->sws, w, h, static_cast<AVPixelFormat>(f->format), ow, oh, AV_PIX_FMT_RGB32,
                                    SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!av_->sws) {
        error = "unsupported pixel format";
        return nullptr;
    }
    // Every pixel is written below, so a picture handed back serves as it is.
    auto pic = reuse && reuse.use_count() == 1 && reuse->width() == ow && reuse->height() == oh ? std::move(reuse)
                                                                                             : Picture::create(ow, oh);
    pic->flush();
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pic->data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {pic->stride(), 0, 0, 0};
    if (ff().sws_scale(av_->sws, f->data, f->linesize, 0, h, dst, dstStride) <= 0) {
        error = "cannot convert the picture";
        return nullptr;
    }
    if (hasAlpha(f->format)) {
        for (int y = 0; y < oh; ++y) {
            // The stride is in bytes and may exceed ow * 4, so the row is found through a byte
            // pointer.
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pic->data()) + static_cast<size_t>(y) * pic->stride());
            for (int x = 0; x < ow; ++x) row[x] = Picture::premultiply(row[x]);
        }
    } else {
        // Pictures without an alpha channel are opaque, whatever the converter left in the fourth byte.
        for (int y = 0; y < oh; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pic->data()) + static_cast<size_t>(y) * pic->stride());
            for (int x = 0; x < ow; ++x) row[x] |= 0xFF000000u;
        }
    }
    pic->changed();
    outW_ = ow;
    outH_ = oh;
    return pic;
}

bool MediaDecoder::rewind(std::string& error) {
    if (!av_ || !av_->fmt) return openInput(error);
    // Aims at the stream's own start, which need not be 0; the backward flag accepts a key frame
    // at or before it.
    const bool seeked = ff().av_seek_frame(av_->fmt, av_->stream, av_->fmt->streams[av_->stream]->start_time == AV_NOPTS_VALUE
                                                                 ? 0
                                                                 : av_->fmt->streams[av_->stream]->start_time,
                                      AVSEEK_FLAG_BACKWARD) >= 0;
    if (seeked) {
        // Drops frames from before the seek and ends draining; without it a codec that had reached
        // EOF would take no more packets.
        ff().avcodec_flush_buffers(av_->codec);
        sentEof_ = false;
        framesThisPass_ = 0;
        lastPtsMs_ = -1;
        return true;
    }
    // Some files cannot seek; reading them again from the start does the same.
    framesThisPass_ = 0;
    lastPtsMs_ = -1;
    return openInput(error);
}

// Takes only the first frame, so an animated GIF yields its opening picture.
PicturePtr decodeImageFile(const std::filesystem::path& file, const MediaLimits& limits, std::string& error) {
    auto d = MediaDecoder::open(file, MediaKind::Image, limits, error);
    if (!d) return nullptr;
    auto f = d->next(error);
    if (!f) {
        // next() reports a plain end of file without a message, so one is supplied here.
        if (error.empty()) error = "no picture in the file";
        return nullptr;
    }
    return f->picture;
}

} // namespace platform::media
