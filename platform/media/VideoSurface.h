#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/media/MediaDecoder.h"

namespace platform {
class Loop;
}

namespace platform::media {

// A playing video on the display: a bitmap whose picture is the frame for the current playback time. Playback
// time is the loop clock's time since play(), so a headless run shows the same frame at the same virtual time
// in every run. Frames are decoded ahead on a worker thread into a short queue (a few frames, so memory stays
// bounded); when the frame for the current time is not decoded yet, the surface counts as work in flight, and a
// headless run waits for it before its clock moves on. Always muted: no sound is decoded. Once it has been seen, a
// video that nobody can see (off the stage, inside something hidden, outside the stage's area, or under an opaque
// fill drawn above it) holds its playback time: the worker stops once its short queue is full, and playback goes
// on from the same frame when the video can be seen again. Until it is first seen it plays as loaded, so that a
// video laid out hidden starts with its load and passes the cue that shows it.
class VideoSurface : public Bitmap {
public:
    // `first` is the picture already decoded by the loader; the decoder goes on from there.
    VideoSurface(Loop& loop, std::unique_ptr<MediaDecoder> decoder, DecodedFrame first, bool looping);
    ~VideoSurface() override;
    std::string className() const override { return "VideoSurface"; }

    // Natural size of the frames.
    int naturalWidth() const { return width_; }
    int naturalHeight() const { return height_; }

    // Starts playback from the beginning (again); stop() holds the frame shown.
    void play();
    void stop();
    bool playing() const { return playing_; }
    // Playback time of the frame shown, within the current pass of a looping video (ms).
    int64_t position() const { return shownPts_; }
    // How many times playback has wrapped to the start.
    int64_t passes() const { return shownPass_; }

    // A named cue point at a playback time; `onCuePoint` is called on the loop thread each time playback
    // passes it (once per pass of a looping video).
    void addCuePoint(const std::string& name, double seconds);
    std::function<void(const std::string& name)> onCuePoint;

    // Stops the worker and frees every frame; the surface shows nothing afterwards.
    void unload();

    // Whether the video can be seen now, as the display tree tells.
    bool seen() const;

private:
    struct Shared;
    void startWorker();
    void tick();
    void select(int64_t target);
    void holdWork(bool hold);

    Loop& loop_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    ScopedConnection frameConnection_;
    int width_ = 0, height_ = 0;
    bool playing_ = false;
    int64_t startUptime_ = 0;
    int64_t lastTarget_ = 0;
    int64_t shownPts_ = 0, shownPass_ = 0;
    bool holdingWork_ = false;
    bool everSeen_ = false;
    struct Cue {
        std::string name;
        int64_t ms;
    };
    std::vector<Cue> cues_;
};

} // namespace platform::media
