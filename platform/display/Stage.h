#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // "touchPoint" sends every finger's touch events (see touchBegin); "none" and "gesture" make the first finger
    // the one pointer. Fingers already down keep what they were given.
    const std::string& multitouchMode() const { return multitouch_; }
    void setMultitouchMode(const std::string& m) { multitouch_ = m; }

    // Pointer input in stage coordinates, delivered as press, move, release and release-outside.
    void pointerDown(double sx, double sy);
    void pointerMove(double sx, double sy);
    void pointerUp(double sx, double sy);
    bool pointerIsDown() const { return pressed_ != nullptr; }
    // Fingers in stage coordinates, each with the backend's number for it. The first finger down while no other
    // finger and no pointer is (the primary touch point) acts as the pointer, with its press, moves and release.
    // In the "touchPoint" mode every finger also sends touch events (begin, move, end, release outside) to what it
    // lies on, hit as a press is; in the other modes the other fingers do nothing. A begin of a number that is down
    // ends that finger first; a move or end of a number that is not down does nothing.
    void touchBegin(int64_t id, double sx, double sy);
    void touchMove(int64_t id, double sx, double sy);
    void touchEnd(int64_t id, double sx, double sy);
    size_t touchesDown() const { return touches_.size(); }
    // Presses and moves delivered so far, of the pointer and of every finger: whoever draws the screen tells from it
    // that input came.
    uint64_t pointerInputs() const { return pointerInputs_; }
    // What the backend lays over the display tree (the advertising extension's views) sees pointer input first;
    // what it takes (it returns true) the display tree never hears of.
    enum class PointerPhase { Down, Move, Up };
    void setInputOverlay(std::function<bool(PointerPhase, double, double)> overlay) { inputOverlay_ = std::move(overlay); }
    // Whether that overlay covers a point for a finger that is not the pointer: a finger put down there goes to the
    // overlay's view, never to the display tree, for as long as it is down.
    void setTouchOverlay(std::function<bool(double, double)> covers) { touchOverlay_ = std::move(covers); }
    // The back button reaches that overlay first too: while it covers the app (an interstitial, a consent form),
    // what it takes (it returns true) never reaches the app.
    void setBackOverlay(std::function<bool()> overlay) { backOverlay_ = std::move(overlay); }
    // Topmost object that would take a press at (sx, sy); nullptr when none. `top`, when given, receives the drawn
    // object on top there that does not let presses through (a picture whose container takes the press, say).
    DisplayObjectPtr hitTarget(double sx, double sy, DisplayObjectPtr* top = nullptr);

    void activate();
    // Lifts every finger still down first.
    void deactivate();
    // The back button: the overlay's first, else the app's notice on the stage. True when either took it. Back never
    // ends the run by itself: leaving is the app's request (Runtime::requestQuit).
    bool back();

    Rect localBounds() const override;
    bool hitsOwnContent(double, double) const override { return true; }

private:
    struct Touch {
        int64_t id = 0;
        bool primary = false;
        bool events = false; // sends touch events: the mode was "touchPoint" and no overlay took it
        DisplayObjectPtr pressed;
        double x = 0, y = 0;
    };
    void dispatchMouse(const DisplayObjectPtr& target, const std::string& type, double sx, double sy);
    void dispatchPath(const DisplayObjectPtr& target, MouseEvent& e);
    // The pointer's press and release at an object already hit, past the overlay.
    void pressAt(const DisplayObjectPtr& target, double sx, double sy);
    void releaseAt(const DisplayObjectPtr& target, double sx, double sy);
    void dispatchTouch(const DisplayObjectPtr& target, const std::string& type, const Touch& t, double sx, double sy);
    Touch* findTouch(int64_t id);
    int width_, height_, fullW_, fullH_;
    uint32_t color_ = 0x000000;
    double frameRate_ = 30;
    std::string quality_ = "high", align_ = "", scaleMode_ = "showAll", multitouch_ = "none";
    DisplayObjectPtr pressed_;
    uint64_t pointerInputs_ = 0;
    std::function<bool(PointerPhase, double, double)> inputOverlay_;
    std::function<bool(double, double)> touchOverlay_;
    std::vector<Touch> touches_;
    std::function<bool()> backOverlay_;
};

using StagePtr = std::shared_ptr<Stage>;

// The installed runtime's stage; null while no runtime is installed. Defined by the runtime's assembly (Runtime.cpp).
StagePtr appStage();

} // namespace platform
