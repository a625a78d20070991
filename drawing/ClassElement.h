#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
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
    // The largest picture sheet read: far above the shipped sheets (1024 x 512 cells).
    static constexpr uint64_t kSheetFileCap = 32u << 20;

    void Pause();
    void Resume();
    void Destroy();
    bool running() const { return phase_ != nullptr; }
    bool Destroyed() const { return destroyed_; }
    // Placed, but its brush has no frames (sheet missing or unusable): it will never finish loading.
    bool LoadFailed() const { return started_ && !DoneLoading && !waiting_; }
    // Placed, waiting for its brush's sheet from a worker.
    bool WaitingForSheet() const { return waiting_; }

    // Starts decoding and cutting the brush's sheet for elements of this size on a worker thread, so that the
    // loop never waits for it: the brush's elements placed before it is ready wait for it, those placed later
    // start at once. Nothing happens for a brush that is known already or on its way.
    static void PrepareSheet(const std::string& type, double elementWidth, double spriteWidth);

    // Cuts the 8 x 4 cells of `sheet` (cell side `spriteWidth`) into pictures of `elementWidth` square, with
    // smoothing, in row order.
    static std::vector<platform::PicturePtr> CreateAsset(const platform::Picture& sheet, double elementWidth,
                                                         double spriteWidth);

    std::string Type;
    double ElementWidth;
    double ElementHeight;
    double SpriteWidth;
    int CurrentFrame = 0;
    // The frame shown when it starts (a kept element goes on where it was).
    int StartFrame = 0;
    bool DoneLoading = false;
    platform::BitmapPtr clipArray;

    // Brush name -> its frames, for the whole run. An entry exists (maybe empty) once the brush is known.
    static std::map<std::string, std::vector<platform::PicturePtr>> Frames;

private:
    void Placed();
    void LoadAssets();
    void ContinueUsualInit();
    // Waits for (or takes) the brush's sheet prepared on a worker; false when there is none to wait for.
    bool waitForPreparedSheet();
    void SheetReady();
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
    bool waiting_ = false;
};

using ClassElementPtr = std::shared_ptr<ClassElement>;
