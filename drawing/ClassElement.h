#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Picture.h"

class ElementPhase;

// One glowing brush element: a square animated picture that loops through its brush's 32 frames, one per
// display frame. All elements of a brush share one frame list, cut from the brush's sheet the first time an
// element of that brush is placed on the display. A running element advances through the frame counter it
// shares with the elements in step with it (ElementPhase).
class ClassElement : public platform::Container {
public:
    ClassElement(std::string type, double elementWidth, double spriteWidth);
    ~ClassElement() override;
    std::string className() const override { return "ClassElement"; }

    void Pause();
    void Resume();
    void Destroy();
    bool running() const { return phase_ != nullptr; }
    // Placed, but its brush has no frames (sheet missing or unusable): it will never finish loading.
    bool LoadFailed() const { return started_ && !DoneLoading; }

    // Cuts the 8 x 4 cells of `sheet` (cell side `spriteWidth`) into pictures of `elementWidth` square, with
    // smoothing, in row order.
    static std::vector<platform::PicturePtr> CreateAsset(const platform::Picture& sheet, double elementWidth,
                                                         double spriteWidth);

    std::string Type;
    double ElementWidth;
    double ElementHeight;
    double SpriteWidth;
    int CurrentFrame = 0;
    bool DoneLoading = false;
    platform::BitmapPtr clipArray;

    // Brush name -> its frames, for the whole run. An entry exists (maybe empty) once the brush is known.
    static std::map<std::string, std::vector<platform::PicturePtr>> Frames;

private:
    void Placed();
    void LoadAssets();
    void ContinueUsualInit();
    // The frame step: joins the phase of the elements in step with it, which advances it once per display frame.
    void run();
    void stop();

    friend class ElementPhase;
    const std::vector<platform::PicturePtr>* frames_ = nullptr;
    platform::Connections connections_;
    std::shared_ptr<ElementPhase> phase_;
    size_t phaseSlot_ = 0;
    bool started_ = false;
    bool destroyed_ = false;
};

using ClassElementPtr = std::shared_ptr<ClassElement>;
