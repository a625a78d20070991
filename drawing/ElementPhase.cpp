#include "drawing/ElementPhase.h"

#include <algorithm>

#include "drawing/ClassElement.h"
#include "platform/Runtime.h"

// The one frame listener of all phases, on the running app's loop.
struct ElementPhase::Stepper {
    platform::Loop* loop = nullptr;
    platform::ScopedConnection frame;
    std::vector<ElementPhase*> phases;

    void step() {
        const uint64_t n = loop->frameNumber();
        for (auto* p : phases)
            if (p->advancesIn(n)) p->advance(n);
    }
};

ElementPhase::Stepper& ElementPhase::stepper() {
    static Stepper s;
    return s;
}

size_t ElementPhase::Count() { return stepper().phases.size(); }

ElementPhase::ElementPhase(const std::vector<platform::PicturePtr>& frames, int frame, uint64_t joinedInFrame)
    : frames_(&frames), frame_(frame), joinedInFrame_(joinedInFrame), slot_(std::make_shared<platform::PictureSlot>()) {
    if (frame >= 0 && static_cast<size_t>(frame) < frames.size()) slot_->picture = frames[static_cast<size_t>(frame)];
}

ElementPhase::~ElementPhase() {
    auto& list = stepper().phases;
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
}

std::shared_ptr<ElementPhase> ElementPhase::Join(ClassElement& element, const std::vector<platform::PicturePtr>& frames,
                                                 int frame) {
    auto& s = stepper();
    auto& loop = platform::runtime().loop();
    if (s.loop != &loop || !s.frame.connected()) {
        // A new run (tests start one per case): phases of the last one no longer advance.
        s.phases.clear();
        s.loop = &loop;
        s.frame = loop.onFrame([&s] { s.step(); });
    }
    const uint64_t now = loop.inFrame() ? loop.frameNumber() : 0;
    std::shared_ptr<ElementPhase> phase;
    // Elements in step share a phase: the same frame now, and the same next advance.
    for (auto* p : s.phases) {
        if (p->frames_ == &frames && p->frame_ == frame && (now == 0 || !p->advancesIn(now))) {
            phase = p->shared_from_this();
            break;
        }
    }
    if (!phase) {
        phase = std::shared_ptr<ElementPhase>(new ElementPhase(frames, frame, now));
        s.phases.push_back(phase.get());
    }
    element.phaseSlot_ = phase->members_.size();
    phase->members_.push_back(&element);
    if (element.clipArray) element.clipArray->showSlot(phase->slot_);
    return phase;
}

void ElementPhase::Leave(ClassElement& element) {
    const size_t slot = element.phaseSlot_;
    if (slot >= members_.size() || members_[slot] != &element) return;
    if (element.clipArray) element.clipArray->setPicture(slot_->picture); // it keeps the frame it shows
    members_[slot] = members_.back();
    members_[slot]->phaseSlot_ = slot;
    members_.pop_back();
}

void ElementPhase::advance(uint64_t n) {
    lastFrame_ = n;
    if (frames_->empty()) return;
    if (++frame_ >= static_cast<int>(frames_->size())) frame_ = 0;
    // Only the picture the elements show is swapped, once for all of them; one of them on the stage marks it.
    slot_->picture = (*frames_)[static_cast<size_t>(frame_)];
    bool marked = false;
    for (auto* e : members_) {
        e->CurrentFrame = frame_;
        if (!marked && e->clipArray && e->onStage()) {
            e->clipArray->slotChanged();
            marked = true;
        }
    }
}
