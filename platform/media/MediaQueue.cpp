/*
 * Loads a list of pictures and videos in order on one worker thread and turns them into display
 * objects. Items are added before start(), which gives the worker its own copy of the paths. Each
 * result goes back through the loop to deliver(), which fills the item or reports its error, and
 * onComplete follows the last one. The shared alive_ flag makes closures still waiting in the loop
 * do nothing after release().
 */
#include "platform/media/MediaQueue.h"

#include "platform/loop/Loop.h"

namespace platform::media {

// Passed on in a shared_ptr, since the decoder inside can only be moved while the closure carrying
// it stays copyable.
struct MediaQueue::Result {
    std::string error;
    PicturePtr picture;                      // a picture item
    std::unique_ptr<MediaDecoder> decoder;   // a video item, after its first frame
    DecodedFrame first;
};

MediaQueue::MediaQueue(Loop& loop, MediaLimits limits)
    : loop_(loop), limits_(limits), alive_(std::make_shared<std::atomic<bool>>(true)) {}

MediaQueue::~MediaQueue() { release(); }

void MediaQueue::appendImage(const std::string& key, const std::filesystem::path& file) {
    // Later additions are ignored, because the worker's job list is fixed by then and would not
    // include them.
    if (started_) return;
    items_.push_back(Item{key, file, MediaKind::Image, {}, nullptr});
}

void MediaQueue::appendVideo(const std::string& key, const std::filesystem::path& file, VideoOptions options) {
    if (started_) return;
    items_.push_back(Item{key, file, MediaKind::Video, options, nullptr});
}

void MediaQueue::start() {
    if (started_) return;
    started_ = true;
    auto alive = alive_;
    if (items_.empty()) {
        loop_.post([this, alive] {
            if (!*alive) return;
            completed_ = true;
            // The callback is copied first, so it stays alive even if it replaces onComplete or
            // destroys the queue.
            if (auto cb = onComplete) cb();
        });
        return;
    }
    struct Job {
        std::filesystem::path file;
        MediaKind kind;
    };
    std::vector<Job> jobs;
    for (const auto& it : items_) jobs.push_back(Job{it.file, it.kind});
    loop_.beginWork();
    worker_ = std::thread([this, alive, jobs = std::move(jobs), limits = limits_, loop = &loop_] {
        // The flag is checked between files, so a release waits for the file in progress at most.
        for (size_t i = 0; i < jobs.size() && *alive; ++i) {
            auto r = std::make_shared<Result>();
            if (jobs[i].kind == MediaKind::Image) {
                r->picture = decodeImageFile(jobs[i].file, limits, r->error);
            } else if (auto d = MediaDecoder::open(jobs[i].file, MediaKind::Video, limits, r->error)) {
                if (auto f = d->next(r->error)) {
                    r->first = std::move(*f);
                    r->decoder = std::move(d);
                } else if (r->error.empty()) {
                    r->error = "no picture in the video";
                }
            }
            // deliver() takes a result with neither error nor picture for a video, so one without
            // a decoder must carry an error.
            if (!r->picture && !r->decoder && r->error.empty()) r->error = "cannot load";
            loop->post([this, alive, i, r] {
                if (*alive) deliver(i, *r);
            });
        }
        // The completion is posted before the work ends, so a headless run that waits for the work sees it.
        loop->post([this, alive] {
            if (!*alive) return;
            completed_ = true;
            if (auto cb = onComplete) cb();
        });
        loop->endWork();
    });
}

// A failed item keeps null content and does not stop the others.
void MediaQueue::deliver(size_t index, Result& r) {
    if (index >= items_.size()) return;
    Item& it = items_[index];
    if (!r.error.empty()) {
        if (auto cb = onItemError) cb(it.key, r.error);
        return;
    }
    if (r.picture) {
        it.content = std::make_shared<Bitmap>(std::move(r.picture), true);
        return;
    }
    auto surface = std::make_shared<VideoSurface>(loop_, std::move(r.decoder), std::move(r.first), it.video.loop);
    if (it.video.startHidden) surface->setVisible(false);
    if (it.video.autoPlay) surface->play();
    it.content = surface;
}

// With duplicate keys the first item added wins.
MediaQueue::Item* MediaQueue::find(const std::string& key) {
    for (auto& it : items_)
        if (it.key == key) return &it;
    return nullptr;
}

const MediaQueue::Item* MediaQueue::find(const std::string& key) const {
    for (const auto& it : items_)
        if (it.key == key) return &it;
    return nullptr;
}

// Null for an unknown key and for an item that is not yet loaded, failed or was unloaded.
DisplayObjectPtr MediaQueue::content(const std::string& key) const {
    const Item* it = find(key);
    return it ? it->content : nullptr;
}

std::shared_ptr<VideoSurface> MediaQueue::video(const std::string& key) const {
    return std::dynamic_pointer_cast<VideoSurface>(content(key));
}

// Works only once the video has been delivered; before that it returns false and the cue point is
// not kept.
bool MediaQueue::addCuePoint(const std::string& key, const std::string& name, double seconds) {
    auto v = video(key);
    if (!v) return false;
    v->addCuePoint(name, seconds);
    return true;
}

// Others may still hold the object, so it is emptied before the queue drops its own reference.
void MediaQueue::unload(const std::string& key) {
    Item* it = find(key);
    if (!it || !it->content) return;
    if (auto v = std::dynamic_pointer_cast<VideoSurface>(it->content)) v->unload();
    else if (auto b = std::dynamic_pointer_cast<Bitmap>(it->content)) b->setPicture(nullptr);
    it->content.reset();
}

// The flag is cleared before the join so that the worker stops early, and the join comes before
// the items are touched. A second call finds nothing left to do, which lets the destructor follow
// an explicit release.
void MediaQueue::release() {
    *alive_ = false;
    if (worker_.joinable()) worker_.join();
    for (auto& it : items_) {
        if (!it.content) continue;
        if (auto v = std::dynamic_pointer_cast<VideoSurface>(it.content)) v->unload();
        it.content.reset();
    }
}

} // namespace platform::media
