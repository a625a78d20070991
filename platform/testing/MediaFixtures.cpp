/*
 * Paints frames in memory, encodes them with FFmpeg and reads a frame's number back from its
 * pixels. Both writers go through encode(), which calls their paint function for each frame,
 * converts the RGBA buffer to the codec's pixel format and hands packets to the muxer.
 * writeTestVideo and frameNumberOf share the bar layout through kBits, so a change to one must be
 * matched in the other.
 */
#include "platform/testing/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/raster/Picture.h"

namespace platform::testing {

namespace {

struct Encoding {
    const char* muxer;
    AVCodecID codec;
    AVPixelFormat pixfmt;
};

// Fills `e` only for a known format name; false leaves it untouched and encode() stops before
// creating anything.
bool encodingFor(const std::string& format, Encoding& e) {
    if (format == "png") e = {"image2", AV_CODEC_ID_PNG, AV_PIX_FMT_RGBA};
    else if (format == "jpg") e = {"image2", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P};
    else if (format == "gif") e = {"gif", AV_CODEC_ID_GIF, AV_PIX_FMT_RGB8};
    else if (format == "mp4") e = {"mp4", AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P};
    else if (format == "avi") e = {"avi", AV_CODEC_ID_MPEG4, AV_PIX_FMT_YUV420P};
    else if (format == "flv") e = {"flv", AV_CODEC_ID_FLV1, AV_PIX_FMT_YUV420P};
    else return false;
    return true;
}

// Encodes `frames` RGBA pictures painted by `paint` into `file`.
bool encode(const std::filesystem::path& file, const std::string& format, int w, int h, int frames, int fps,
            const std::function<void(int frame, std::vector<uint8_t>& rgba)>& paint) {
    av_log_set_level(AV_LOG_QUIET);
    Encoding e{};
    if (!encodingFor(format, e)) return false;
    AVFormatContext* oc = nullptr;
    // Naming the muxer makes `format` decide the container, even when the file's extension says
    // otherwise.
    if (avformat_alloc_output_context2(&oc, nullptr, e.muxer, file.c_str()) < 0 || !oc) return false;
    const AVCodec* codec = avcodec_find_encoder(e.codec);
    AVStream* st = codec ? avformat_new_stream(oc, nullptr) : nullptr;
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    SwsContext* sws = nullptr;
    bool ok = false;
    // Sends one frame and writes each packet that is ready. EAGAIN means the encoder wants more
    // input and AVERROR_EOF that it is empty, so both end the round well. A null frame starts the
    // final flush.
    auto drain = [&](AVFrame* f) {
        if (avcodec_send_frame(c, f) < 0) return false;
        for (;;) {
            int r = avcodec_receive_packet(c, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // Writing the header may change the stream's time base. FLV counts milliseconds, so at
            // 25 fps packet time 1 becomes 40.
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
    };
    // Runs once; a break at a failed step leads to the shared cleanup, where the free functions
    // accept null for what was never made.
    do {
        if (!st || !c || !frame || !pkt) break;
        c->width = w;
        c->height = h;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = e.pixfmt;
        c->gop_size = 10;
        c->max_b_frames = 0;
        c->bit_rate = 400000;
        // Such containers keep the codec's headers in the file header, and the encoder must know
        // this before it is opened.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(c, codec, nullptr) < 0) break;
        if (avcodec_parameters_from_context(st->codecpar, c) < 0) break;
        st->time_base = c->time_base;
        if (!(oc->oformat->flags & AVFMT_NOFILE) && avio_open(&oc->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) break;
        AVDictionary* opts = nullptr;
        // Without this the image muxer expects a numbered file name pattern; with it, it writes to
        // the one name given.
        if (std::string(e.muxer) == "image2") av_dict_set(&opts, "update", "1", 0);
        const int hr = avformat_write_header(oc, &opts);
        av_dict_free(&opts);
        if (hr < 0) break;
        frame->format = c->pix_fmt;
        frame->width = w;
        frame->height = h;
        if (av_frame_get_buffer(frame, 0) < 0) break;
        sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, c->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) break;
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        bool failed = false;
        for (int i = 0; i < frames && !failed; ++i) {
            paint(i, rgba);
            // The encoder may still hold the last frame's buffer; a shared one is replaced before
            // sws_scale writes into it.
            if (av_frame_make_writable(frame) < 0) {
                failed = true;
                break;
            }
            const uint8_t* src[1] = {rgba.data()};
            const int srcStride[1] = {w * 4};
            sws_scale(sws, src, srcStride, 0, h, frame->data, frame->linesize);
            // The time base is 1/fps, so the frame index is its timestamp.
            frame->pts = i;
            failed = !drain(frame);
        }
        // Delayed packets must be out before the trailer closes the container.
        if (failed || !drain(nullptr)) break;
        if (av_write_trailer(oc) < 0) break;
        ok = true;
    } while (false);
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    // The file handle hangs on the format context, so it is closed before the context is freed.
    if (oc && !(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

// Fills an opaque rectangle; x1 and y1 are exclusive. Nothing is clipped, so the corners must lie
// inside the buffer.
void fillRect(std::vector<uint8_t>& rgba, int w, int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = (rgb >> 16) & 255;
            p[1] = (rgb >> 8) & 255;
            p[2] = rgb & 255;
            p[3] = 255;
        }
    }
}

// Six bars count from 0 to 63; frame 64 would read as 0 again.
constexpr int kBits = 6;

} // namespace

bool writeTestImage(const std::filesystem::path& file, const std::string& format, int width, int height, uint32_t rgb) {
    return encode(file, format, width, height, 1, 25,
                  [&](int, std::vector<uint8_t>& rgba) { fillRect(rgba, width, 0, 0, width, height, rgb); });
}

bool writeTestVideo(const std::filesystem::path& file, const std::string& format, int width, int height, int frames,
                    int fps, uint32_t rgb) {
    return encode(file, format, width, height, frames, fps, [&](int i, std::vector<uint8_t>& rgba) {
        fillRect(rgba, width, 0, height / 2, width, height, rgb);
        for (int b = 0; b < kBits; ++b) {
            // Highest bit first: frame 5 is 000101, so the fourth and sixth bars are white.
            const bool on = (i >> (kBits - 1 - b)) & 1;
            // Dividing after multiplying leaves no gaps: at width 100 the edges are 0, 16, 33, 50,
            // 66, 83 and 100.
            fillRect(rgba, width, b * width / kBits, 0, (b + 1) * width / kBits, height / 2, on ? 0xFFFFFF : 0x000000);
        }
    });
}

int frameNumberOf(const Picture& picture) {
    int n = 0;
    for (int b = 0; b < kBits; ++b) {
        // Samples the middle of each bar, away from edges blurred by compression or scaling: at
        // width 100, x runs from 8 to 91.
        const int x = static_cast<int>((b + 0.5) * picture.width() / kBits);
        const uint32_t p = picture.getPixel32(x, picture.height() / 4);
        const int lum = (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
        n = n * 2 + (lum > 128 ? 1 : 0);
    }
    return n;
}

// A `keep` beyond the file's size copies it whole; false means the source did not open or the
// write failed.
bool writeTruncated(const std::filesystem::path& from, const std::filesystem::path& to, size_t keep) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > keep) bytes.resize(keep);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace platform::testing
