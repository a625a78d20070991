#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/raster/Picture.h"

class ClassElement;

// One frame counter shared by the brush elements that animate in step: those of one brush that show the same
// frame when they start or resume (the elements of one stroke, resumed together). Once per display frame a
// single listener advances every phase by one frame; its elements' pictures show the phase's picture slot, so
// the new frame is shown by all of them at once: thousands of elements cost one listener call and one picture
// change, not one each. Elements of other strokes sit in phases of their own and keep their own timing.
class ElementPhase : public std::enable_shared_from_this<ElementPhase> {
public:
    ~ElementPhase();
    ElementPhase(const ElementPhase&) = delete;
    ElementPhase& operator=(const ElementPhase&) = delete;

    // The phase that `element`, showing `frame` of `frames`, joins when it starts or resumes now. Like a frame
    // listener added now, it first advances at the next display frame, not at one whose handlers are running.
    static std::shared_ptr<ElementPhase> Join(ClassElement& element, const std::vector<platform::PicturePtr>& frames,
                                              int frame);
    // The element stops advancing; it keeps the frame it shows.
    void Leave(ClassElement& element);

    int frame() const { return frame_; }
    size_t size() const { return members_.size(); }
    // Phases advancing now (all brushes), for tests and benchmarks.
    static size_t Count();

private:
    ElementPhase(const std::vector<platform::PicturePtr>& frames, int frame, uint64_t joinedInFrame);
    struct Stepper;
    static Stepper& stepper();
    // Whether this phase advances in the display frame `n`, whose handlers run now.
    bool advancesIn(uint64_t n) const { return n != joinedInFrame_ && n != lastFrame_; }
    void advance(uint64_t n);

    const std::vector<platform::PicturePtr>* frames_;
    int frame_;
    uint64_t joinedInFrame_; // the display frame during whose handlers it was made (0: none)
    uint64_t lastFrame_ = 0; // the display frame it last advanced in
    std::vector<ClassElement*> members_;
    std::shared_ptr<platform::PictureSlot> slot_; // the frame shown now
};
