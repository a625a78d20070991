#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class ClassElement;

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

    std::string BrushName = "bluelight";
    double PreviousX = -1, PreviousY = -1;
    double ScreenDivider = 20, ScreenDividerX = 0, ScreenDividerY = 0, ScreenDividerXQuant = 0, ScreenDividerYQuant = 0;
    bool MatrixReady = false;
    std::map<std::string, std::vector<std::shared_ptr<ClassElement>>> LocationMatrix;
    platform::TimerHandle PauseResumeTimer;

private:
    platform::SpritePtr inner_;
    Hooks hooks_;
    platform::Connections connections_;
};
