/*
 * Drives the run one pass at a time: step() empties posted work, timers and input, then either
 * returns early or runs a display frame. The early input draw and the regular frame share
 * renderAndPresent(), which draws into the one frame_ and fills the times for the statistics.
 */
#include "platform/FrameCycle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/FrameStats.h"
#include "platform/display/Stage.h"
#include "platform/loop/Loop.h"

namespace platform {

FrameCycle::FrameCycle(Loop& loop, Stage& stage) : loop_(loop), stage_(stage) {}

int64_t FrameCycle::framePeriod() const {
    // At 30 frames a second, 1000 / 30 rounds to 33 ms. Above 2000 the rounding gives 0, and the
    // floor of 1 keeps nextFrame_ advancing.
    return std::max<int64_t>(1, static_cast<int64_t>(std::llround(1000.0 / stage_.frameRate())));
}

bool FrameCycle::step() {
    loop_.runPosted();
    loop_.runTimers();
    // Read after the timers, so a different count below comes from this pass's input.
    const uint64_t pointerBefore = stage_.pointerInputs();
    // Events queued while this pass's input runs wait for the next pass.
    for (auto pending = std::exchange(queued_, {}); !pending.empty(); pending.pop_front()) pending.front()();
    if (input_) input_();

    const int64_t now = loop_.clock().uptime();
    if (now < nextFrame_) {
        if (inputAtOnce_ && (stage_.pointerIsDown() || stage_.touchesDown() > 0) && stage_.pointerInputs() != pointerBefore) {
            FrameTimes times;
            renderAndPresent(times);
            if (stats_ && times.rendered) stats_->frame(times);
        }
        return false;
    }
    // Keep the cadence; after a stall (a slow frame, a suspended process) start again from now rather than
    // running the missed frames back to back.
    nextFrame_ += framePeriod();
    // With a 33 ms period, a frame due at 66 but run at 1000 gets 99, already past, so the next is
    // due at 1033.
    if (nextFrame_ <= now) nextFrame_ = now + framePeriod();
    const auto t0 = std::chrono::steady_clock::now();
    loop_.runFrameHandlers();
    ++frames_;
    FrameTimes times;
    times.step = FrameStats::since(t0);
    renderAndPresent(times);
    if (stats_) stats_->frame(times);
    return true;
}

void FrameCycle::renderAndPresent(FrameTimes& times) {
    const auto t1 = std::chrono::steady_clock::now();
    times.rendered = present_ && renderer_.renderStage(stage_, frame_);
    times.render = FrameStats::since(t1);
    if (times.rendered) {
        // The presenter sets these through reportPresent() during the call; without the reset, one
        // that reports nothing would repeat the previous frame's times.
        uploadMs_ = presentMs_ = 0;
        present_(*frame_);
        times.upload = uploadMs_;
        times.present = presentMs_;
        for (const auto& r : renderer_.damage()) times.drawnPixels += static_cast<int64_t>(r.width()) * r.height();
    }
}

void FrameCycle::note(const std::string& text) {
    if (stats_) stats_->note(text);
}

int64_t FrameCycle::nextWake() {
    int64_t next = nextFrame_;
    if (auto due = loop_.scheduler().nextDue()) next = std::min(next, *due);
    return next;
}

const Picture& FrameCycle::picture() {
    const auto t0 = std::chrono::steady_clock::now();
    renderer_.renderStage(stage_, frame_, true);
    if (stats_) {
        FrameTimes times;
        times.render = FrameStats::since(t0);
        times.rendered = true;
        times.drawnPixels = static_cast<int64_t>(frame_->width()) * frame_->height();
        stats_->frame(times);
    }
    // This is the shared frame_, so a later render may change what the caller holds.
    return *frame_;
}

} // namespace platform
