#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {

// The root of the display tree and the bus of application events.
class Stage : public Container {
public:
    Stage(int width, int height);
    std::string className() const override { return "Stage"; }

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // The backend changes the size; a resize event follows.
    void resize(int w, int h);
    int fullScreenWidth() const { return fullW_; }
    int fullScreenHeight() const { return fullH_; }
    void setFullScreenSize(int w, int h) {
        fullW_ = w;
        fullH_ = h;
    }

    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : 30; }
    // "low" or "high": low draws vector art into pictures without anti-aliasing.
    const std::string& quality() const { return quality_; }
    void setQuality(const std::string& q) { quality_ = q; }
    const std::string& align() const { return align_; }
    void setAlign(const std::string& a) { align_ = a; }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(const std::string& m) { scaleMode_ = m; }
    const std::string& multitouchMode() const { return multitouch_; }
    void setMultitouchMode(const std::string& m) { multitouch_ = m; }

    // Pointer input in stage coordinates, delivered as press, move, release and release-outside.
    void pointerDown(double sx, double sy);
    void pointerMove(double sx, double sy);
    void pointerUp(double sx, double sy);
    bool pointerIsDown() const { return pressed_ != nullptr; }
    // Presses and moves delivered so far: whoever draws the screen tells from it that input came.
    uint64_t pointerInputs() const { return pointerInputs_; }
    // What the backend lays over the display tree (the advertising extension's views) sees pointer input first;
    // what it takes (it returns true) the display tree never hears of.
    enum class PointerPhase { Down, Move, Up };
    void setInputOverlay(std::function<bool(PointerPhase, double, double)> overlay) { inputOverlay_ = std::move(overlay); }
    // The back button reaches that overlay first too: while it covers the app (an interstitial, a consent form),
    // what it takes (it returns true) never reaches the app.
    void setBackOverlay(std::function<bool()> overlay) { backOverlay_ = std::move(overlay); }
    // Topmost object that would take a press at (sx, sy); nullptr when none. `top`, when given, receives the drawn
    // object on top there that does not let presses through (a picture whose container takes the press, say).
    DisplayObjectPtr hitTarget(double sx, double sy, DisplayObjectPtr* top = nullptr);

    void activate();
    void deactivate();
    // The back button: the overlay's first, else the app's notice on the stage. True when either took it. Back never
    // ends the run by itself: leaving is the app's request (Runtime::requestQuit).
    bool back();

    Rect localBounds() const override;
    bool hitsOwnContent(double, double) const override { return true; }

private:
    void dispatchMouse(const DisplayObjectPtr& target, const std::string& type, double sx, double sy);
    int width_, height_, fullW_, fullH_;
    uint32_t color_ = 0x000000;
    double frameRate_ = 30;
    std::string quality_ = "high", align_ = "", scaleMode_ = "showAll", multitouch_ = "none";
    DisplayObjectPtr pressed_;
    uint64_t pointerInputs_ = 0;
    std::function<bool(PointerPhase, double, double)> inputOverlay_;
    std::function<bool()> backOverlay_;
};

using StagePtr = std::shared_ptr<Stage>;

// The installed runtime's stage; null while no runtime is installed. Defined by the runtime's assembly (Runtime.cpp).
StagePtr appStage();

} // namespace platform
