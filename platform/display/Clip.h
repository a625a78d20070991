#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class Loop;
class SvgGraphic;

// An editor graphic: numbered looks (from 1), one SVG file each, under graphics/<ClassName>/ of the application
// directory. Elements with an id become named children (ClipPart), <text id=...> elements TextFields.
// Changing the look rebuilds the named children of the new look.
class Clip : public Sprite {
public:
    // Loads the class's looks; an unknown class gives a clip with no looks that draws nothing. Create clips with
    // create(), which also builds the named children of the first look.
    explicit Clip(std::string graphicClass);
    ~Clip() override;
    static std::shared_ptr<Clip> create(const std::string& graphicClass);

    std::string className() const override { return graphicClass_; }
    const std::string& graphicClass() const { return graphicClass_; }
    bool isClip() const override { return true; }

    int currentFrame() const { return look_; }
    int totalFrames() const { return static_cast<int>(looks_.size()); }
    // Shows look n (clamped to the looks there are) and stays there.
    void gotoAndStop(int n);
    // Natural size of the current look (before scaling).
    double naturalWidth() const;
    double naturalHeight() const;

    bool hitsOwnContent(double lx, double ly) const override;
    bool threadSafeToRecord() const override { return false; } // its art is drawn through a cache shared by its looks

protected:
    Rect ownBounds() const override;
    void drawOwn(Recorder& rec, const Matrix& m, double alpha) override;
    void setStage(Stage* s) override;

private:
    friend std::vector<std::future<void>> prepareArtInBackground(const DisplayObject& root, Loop* loop);
    void buildChildren();
    bool built_ = false;
    std::string graphicClass_;
    std::vector<std::shared_ptr<SvgGraphic>> looks_;
    int look_ = 0;
};

using ClipPtr = std::shared_ptr<Clip>;

// Draws the art of every clip and clip part in `root` (shown or not) at the scale it has on the stage now, on the
// background threads, into the art's caches: a screen built behind another (the main screen behind the splash)
// then shows its first frame without drawing its art. A frame that comes sooner waits for a picture being drawn
// and takes the ones already drawn (SvgGraphic::rendered); art not asked for here is drawn as always. The futures
// tell when each graphic's art is done; keep them and wait for them before the screen goes.
// With `loop`, each graphic's drawing counts as the loop's work in flight until done (a headless run's clock then
// waits for it, as the time it takes passes for a user before the art is needed).
std::vector<std::future<void>> prepareArtInBackground(const DisplayObject& root, Loop* loop = nullptr);

// One named element of an editor graphic, drawn from the graphic's SVG.
class ClipPart : public Sprite {
public:
    ClipPart(std::shared_ptr<SvgGraphic> svg, std::string elementId, Rect box);
    ~ClipPart() override;
    std::string className() const override { return "ClipPart"; }
    bool hitsOwnContent(double lx, double ly) const override;
    bool threadSafeToRecord() const override { return false; }

protected:
    Rect ownBounds() const override;
    void drawOwn(Recorder& rec, const Matrix& m, double alpha) override;

private:
    friend std::vector<std::future<void>> prepareArtInBackground(const DisplayObject& root, Loop* loop);
    std::shared_ptr<SvgGraphic> svg_;
    std::string id_;
    Rect box_; // in the graphic's coordinates; the part is placed at box_.x, box_.y
};

} // namespace platform
