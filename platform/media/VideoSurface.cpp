#include "platform/media/VideoSurface.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/display/OpaqueCover.h"
#include "platform/display/Stage.h"
#include "platform/loop/Loop.h"

namespace platform::media {

namespace {
// Frames decoded ahead of the one shown: enough to ride over a slow frame, few enough to keep memory small. A
// campaign's frame takes a few milliseconds to decode and shows for tens, so two are plenty.
constexpr size_t kFramesAhead = 2;
// Fills this many levels inside what is drawn above a video are looked at to tell whether they hide it.
constexpr int kCoverDepth = 64;

struct TimedFrame {
    PicturePtr picture;
    int64_t time = 0; // on the playback timeline, passes included
    int64_t pass = 0;
    int64_t pts = 0;  // within its pass
};
} // namespace

struct VideoSurface::Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<TimedFrame> frames;
    bool ended = false;       // the worker has stopped giving frames
    bool stop = false;        // asked to stop
    bool loopWaiting = false; // the loop thread wants word of the next frame
    std::weak_ptr<DisplayObject> owner;
    PicturePtr spare; // a frame's picture that nothing shows any more, for the worker to decode into
    std::unique_ptr<MediaDecoder> decoder;
    bool looping = true;
    int64_t firstEnd = 0; // end of the first frame on the timeline
};

VideoSurface::VideoSurface(Loop& loop, std::unique_ptr<MediaDecoder> decoder, DecodedFrame first, bool looping)
    : Bitmap(first.picture, true), loop_(loop), shared_(std::make_shared<Shared>()) {
    width_ = first.picture ? first.picture->width() : 0;
    height_ = first.picture ? first.picture->height() : 0;
    shownPts_ = first.ptsMs;
    shared_->decoder = std::move(decoder);
    shared_->looping = looping;
    shared_->firstEnd = first.ptsMs + std::max<int64_t>(1, first.durationMs);
}

VideoSurface::~VideoSurface() { unload(); }

void VideoSurface::startWorker() {
    if (worker_.joinable() || !shared_->decoder) return;
    shared_->owner = weak_from_this();
    worker_ = std::thread([sh = shared_, loop = &loop_] {
        // Tells the loop thread that a frame (or the end) it waits for has come.
        auto wake = [&](std::unique_lock<std::mutex>& lock) {
            const bool notify = sh->loopWaiting;
            sh->loopWaiting = false;
            lock.unlock();
            if (notify) {
                loop->post([w = sh->owner] {
                    if (auto self = std::static_pointer_cast<VideoSurface>(w.lock())) self->select(self->lastTarget_);
                });
            }
        };
        MediaDecoder& dec = *sh->decoder;
        int64_t base = 0, pass = 0, passEnd = sh->firstEnd, framesThisPass = 1;
        for (;;) {
            PicturePtr spare;
            {
                // Room in the queue is waited for before decoding, so no decoded frame waits outside it.
                std::unique_lock<std::mutex> lock(sh->mutex);
                sh->cv.wait(lock, [&] { return sh->stop || sh->frames.size() < kFramesAhead; });
                if (sh->stop) break;
                spare = std::move(sh->spare);
            }
            std::string error;
            auto f = dec.next(error, std::move(spare));
            if (!f) {
                if (!error.empty() || !sh->looping || framesThisPass == 0 || !dec.rewind(error)) break;
                base += std::max<int64_t>(1, passEnd);
                ++pass;
                framesThisPass = 0;
                passEnd = 0;
                continue;
            }
            ++framesThisPass;
            passEnd = std::max(passEnd, f->ptsMs + std::max<int64_t>(1, f->durationMs));
            TimedFrame t{std::move(f->picture), base + f->ptsMs, pass, f->ptsMs};
            std::unique_lock<std::mutex> lock(sh->mutex);
            if (sh->stop) break;
            sh->frames.push_back(std::move(t));
            wake(lock);
        }
        std::unique_lock<std::mutex> lock(sh->mutex);
        sh->ended = true;
        wake(lock);
    });
}

void VideoSurface::play() {
    if (playing_ || !shared_->decoder) return;
    playing_ = true;
    startUptime_ = loop_.clock().uptime() - lastTarget_;
    startWorker();
    if (!frameConnection_.connected()) frameConnection_ = loop_.onFrame([this] { tick(); });
}

void VideoSurface::stop() {
    playing_ = false;
    holdWork(false);
}

void VideoSurface::addCuePoint(const std::string& name, double seconds) {
    cues_.push_back(Cue{name, static_cast<int64_t>(std::llround(seconds * 1000))});
}

bool VideoSurface::seen() const {
    const Stage* s = stage();
    if (!s) return false;
    if (!visible()) return false;
    for (auto p = parent(); p; p = p->parent())
        if (!p->visible() || p->alpha() <= 0) return false;
    const Rect box = getBounds();
    if (box.empty() || box.right() <= 0 || box.bottom() <= 0 || box.x >= s->stageWidth() || box.y >= s->stageHeight())
        return false;
    // Whatever is drawn above it, level by level up to the stage.
    const DisplayObject* node = this;
    for (auto p = parent(); p; node = p.get(), p = p->parent()) {
        const auto& siblings = p->children();
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const DisplayObjectPtr& o) { return o.get() == node; });
        if (it == siblings.end()) continue;
        for (++it; it != siblings.end(); ++it)
            if (opaqueFillCovers(**it, (*it)->concatenatedMatrix(), box, kCoverDepth)) return false;
    }
    return true;
}

void VideoSurface::tick() {
    if (!playing_) return;
    const bool seenNow = seen();
    everSeen_ = everSeen_ || seenNow;
    if (everSeen_ && !seenNow) {
        // Nobody sees it: the playback time holds, and with no frame taken the worker stops at a full queue.
        startUptime_ = loop_.clock().uptime() - lastTarget_;
        holdWork(false);
        return;
    }
    lastTarget_ = loop_.clock().uptime() - startUptime_;
    select(lastTarget_);
}

void VideoSurface::select(int64_t target) {
    TimedFrame shown;
    bool changed = false, satisfied = true;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        while (!shared_->frames.empty() && shared_->frames.front().time <= target) {
            shown = std::move(shared_->frames.front());
            shared_->frames.pop_front();
            changed = true;
        }
        // Sure of the frame only once the one after it is known to come later (or nothing comes any more).
        satisfied = !shared_->frames.empty() || shared_->ended || !worker_.joinable();
        if (!satisfied) shared_->loopWaiting = true;
    }
    shared_->cv.notify_all();
    holdWork(!satisfied && playing_);
    if (!changed) return;

    const int64_t fromPass = shownPass_, fromPts = shownPts_;
    shownPass_ = shown.pass;
    shownPts_ = shown.pts;
    PicturePtr previous = picture();
    setPicture(std::move(shown.picture));
    // The frame shown before goes back to the worker once nothing else holds it (a frame being drawn keeps it).
    if (previous && previous.use_count() == 1) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->spare = std::move(previous);
    }
    if (!onCuePoint || cues_.empty()) return;
    std::vector<std::string> passed;
    for (const auto& c : cues_) {
        const bool samePass = shown.pass == fromPass;
        if ((samePass && fromPts < c.ms && c.ms <= shown.pts) ||
            (!samePass && (fromPts < c.ms || c.ms <= shown.pts || shown.pass - fromPass > 1)))
            passed.push_back(c.name);
    }
    // A handler may unload or drop this surface; it is kept alive until every cue has been told.
    auto keep = shared_from_this();
    for (const auto& name : passed) {
        if (!onCuePoint) break;
        auto handler = onCuePoint;
        handler(name);
    }
}

void VideoSurface::holdWork(bool hold) {
    if (hold && !holdingWork_) {
        loop_.beginWork();
        holdingWork_ = true;
    } else if (!hold && holdingWork_) {
        loop_.endWork();
        holdingWork_ = false;
    }
}

void VideoSurface::unload() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->cv.notify_all();
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->frames.clear();
        shared_->spare.reset();
        shared_->ended = true;
    }
    shared_->decoder.reset();
    frameConnection_.disconnect();
    playing_ = false;
    holdWork(false);
    setPicture(nullptr);
}

} // namespace platform::media
