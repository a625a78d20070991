#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/VideoSurface.h"

namespace platform {
class Loop;
}

namespace platform::media {

struct VideoOptions {
    bool loop = true;       // start again from the beginning at the end, without end
    bool startHidden = true; // the surface is invisible until someone shows it
    bool autoPlay = true;   // playback starts by itself once the video has loaded
};

// A queue of local pictures and videos, each under its own key. start() decodes them one after another on a
// worker thread; each result comes back to the loop thread: onItemError for an item that cannot be shown (the
// others still load), then onComplete once for the whole queue, when every item has loaded or failed (also when
// the queue is empty). Loaded items give their display object through content(): a smoothed Bitmap for a
// picture, a VideoSurface for a video.
class MediaQueue {
public:
    explicit MediaQueue(Loop& loop, MediaLimits limits = {});
    ~MediaQueue();
    MediaQueue(const MediaQueue&) = delete;
    MediaQueue& operator=(const MediaQueue&) = delete;

    void appendImage(const std::string& key, const std::filesystem::path& file);
    void appendVideo(const std::string& key, const std::filesystem::path& file, VideoOptions options = {});
    void start();

    std::function<void(const std::string& key, const std::string& error)> onItemError;
    std::function<void()> onComplete;

    // The decoded picture or video of an item; nullptr until it has loaded, and for an item that failed.
    DisplayObjectPtr content(const std::string& key) const;
    std::shared_ptr<VideoSurface> video(const std::string& key) const;
    // A cue point on a video item (see VideoSurface::addCuePoint); false when the key is not a loaded video.
    bool addCuePoint(const std::string& key, const std::string& name, double seconds);

    // Unloads one item: its video stops, its picture is dropped.
    void unload(const std::string& key);
    // Stops loading and unloads every item; no callback comes afterwards.
    void release();
    bool completed() const { return completed_; }

private:
    struct Item {
        std::string key;
        std::filesystem::path file;
        MediaKind kind = MediaKind::Image;
        VideoOptions video;
        DisplayObjectPtr content;
    };
    struct Result;
    void deliver(size_t index, Result& r);
    Item* find(const std::string& key);
    const Item* find(const std::string& key) const;

    Loop& loop_;
    MediaLimits limits_;
    std::vector<Item> items_;
    std::shared_ptr<std::atomic<bool>> alive_;
    std::thread worker_;
    bool started_ = false, completed_ = false;
};

} // namespace platform::media
