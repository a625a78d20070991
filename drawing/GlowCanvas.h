#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class ClassElement;
namespace platform {
struct MouseEvent;
}

// The glow drawing canvas on the drawing layer `Inner`: the brush table, the choice of brush, strokes that
// become glowing elements, the location matrix that bounds how many pile up in one spot, the eraser, clearing
// the page, and pausing all animation while a finger is down. The shell owns it.
class GlowCanvas {
public:
    struct Hooks {
        std::function<void(bool)> SetColoringMode; // coloring pages: drawing mode on a brush choice
        std::function<void()> ResetColoring;       // coloring pages: back to the unfilled page
        std::function<void()> PageCleared;         // shell: the promotion trigger of clearing
    };

    ~GlowCanvas();

    // Takes the drawing layer and starts listening for presses on it.
    void Attach(platform::SpritePtr inner, Hooks hooks);

    void PrepareBrushes();
    void PrepareLocationMatrix();
    // The pressed icon's look: 1 to 16 choose a brush, 17 clears the page.
    void SetBrush(int look);
    void CleanPage();
    // Empties the drawing layer and the matrix (also used when a coloring page is loaded).
    void ClearDrawing();
    void PauseEffects();
    void ResumeEffects();
    // Resumption 1000 ms after a release; a new press cancels it.
    void ScheduleResume();
    void CancelResume();
    static double DistanceTwoPoints(double x1, double x2, double y1, double y2);

    // Stroke handlers of the drawing layer; points are in draw-area coordinates.
    void MouseDown(double x, double y);
    void MouseDown_EnterFrame(double x, double y);
    void MouseUp();
    bool InStroke() const { return inStroke_; }

    // Matrix upkeep at a point in draw-area coordinates.
    void AddToMatrix(double x, double y, const std::shared_ptr<ClassElement>& element);
    void CleanMatrix(double x, double y);
    // The key "c_r" of the point's cell; absent outside the draw area.
    std::optional<std::string> CellKey(double x, double y) const;
    static bool InsideDrawArea(double x, double y);

    std::string BrushName = "bluelight";
    double PreviousX = -1, PreviousY = -1;
    double ScreenDivider = 20, ScreenDividerX = 0, ScreenDividerY = 0, ScreenDividerXQuant = 0, ScreenDividerYQuant = 0;
    bool MatrixReady = false;
    std::map<std::string, std::vector<std::shared_ptr<ClassElement>>> LocationMatrix;
    platform::TimerHandle PauseResumeTimer;

private:
    void listenForPress();
    std::shared_ptr<ClassElement> placeElement(double x, double y);
    void takeOut(const std::shared_ptr<ClassElement>& e);
    template <class Fn>
    void forEachElement(Fn fn);

    // The cell lists column by column, row by row (map nodes never move).
    std::vector<std::vector<std::shared_ptr<ClassElement>>*> cellOrder_;
    platform::SpritePtr inner_;
    Hooks hooks_;
    platform::ScopedConnection press_;
    platform::ScopedConnection up_, outside_, move_;
    bool inStroke_ = false;
};
