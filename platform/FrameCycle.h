#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Renderer.h"

namespace platform {

class Loop;
class Stage;
class Picture;
class FrameStats;
struct FrameTimes;

// The one frame cycle of both backends. A pass runs, in this order: completions posted by workers, due timers,
// input, and, when a display frame is due, the frame handlers followed by a render if anything changed. How time
// passes between passes belongs to the backend: the desktop waits on the real clock, a headless run moves its
// virtual clock straight to nextWake().
class FrameCycle {
public:
    FrameCycle(Loop& loop, Stage& stage);
    FrameCycle(const FrameCycle&) = delete;
    FrameCycle& operator=(const FrameCycle&) = delete;

    // Called once a pass for the input step (the desktop drains its window's events here).
    void setInputSource(std::function<void()> poll) { input_ = std::move(poll); }
    // An input event for the next pass's input step (a headless script's pointer and focus events).
    void queueInput(std::function<void()> event) { queued_.push_back(std::move(event)); }
    // Where a rendered frame goes. Without a presenter there is no screen, so frames draw nothing and picture()
    // draws on demand.
    void setPresenter(std::function<void(const Picture&)> present) { present_ = std::move(present); }
    // The parts of the frame drawn since the last one was presented: all a presenter needs to hand on.
    const std::vector<PixelRect>& damage() const { return renderer_.damage(); }
    // The presenter tells how long handing the frame on and showing it took.
    void reportPresent(double uploadMs, double presentMs) {
        uploadMs_ = uploadMs;
        presentMs_ = presentMs;
    }
    // Every frame's times go here (none: not measured).
    void setStats(FrameStats* stats) { stats_ = stats; }
    // A remark among the measured frames (what draws the window, for one).
    void note(const std::string& text);
    // Threads that draw the stage (0: the machine's).
    void setRenderThreads(int n) { renderer_.setThreads(n); }
    int renderThreads() const { return renderer_.threads(); }
    // Runs fn(0) .. fn(n - 1) on the threads that draw the stage (Renderer::runOnBands).
    void runOnRenderThreads(int n, const std::function<void(int)>& fn) { renderer_.runOnBands(n, fn); }

    // Frame pixels a stage pixel (Renderer::setFrameScale): a window smaller than the device screen draws the
    // stage at its own size. Headless runs keep 1.
    void setFrameScale(double s) { renderer_.setFrameScale(s); }
    double frameScale() const { return renderer_.frameScale(); }

    // While a finger is down, what its press or moves changed (a stroke's new elements, a fill) is drawn and
    // presented in the same pass instead of at the next display frame. The frame handlers, the cadence and the
    // timers are untouched: the extra frame shows the tree as input left it. Moves that came together in one pass
    // are drawn once. Off by default (headless runs draw at their display frames only).
    void setDrawInputAtOnce(bool on) { inputAtOnce_ = on; }

    // One pass of the cycle at the clock's current time; true when a display frame ran.
    bool step();
    // The uptime at which the next pass has work: the next display frame or the earliest timer.
    int64_t nextWake();
    int64_t framesRun() const { return frames_; }

    // The stage as it looks now, drawn whether or not anything changed.
    const Picture& picture();
    // The frame last presented, as it was drawn (none before the first).
    const Picture* lastFrame() const { return frame_.get(); }

private:
    int64_t framePeriod() const;
    // Renders what changed and hands it to the presenter, timing both.
    void renderAndPresent(FrameTimes& times);
    Loop& loop_;
    Stage& stage_;
    std::function<void()> input_;
    std::deque<std::function<void()>> queued_;
    std::function<void(const Picture&)> present_;
    Renderer renderer_;
    std::shared_ptr<Picture> frame_;
    FrameStats* stats_ = nullptr;
    double uploadMs_ = 0, presentMs_ = 0;
    int64_t nextFrame_ = 0; // the first frame is due at once
    int64_t frames_ = 0;
    bool inputAtOnce_ = false;
};

} // namespace platform
