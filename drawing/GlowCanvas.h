#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/StrokeTool.h"
#include "platform/display/DisplayObject.h"

class ClassElement;

// The glow drawing canvas on the drawing layer `Inner`: the brush table, the choice of brush, strokes that
// become glowing elements, the location matrix that bounds how many pile up in one spot, the eraser and clearing
// the page. The shell owns it; its strokes come through StrokeInput, which also pauses every element while a
// finger is down.
class GlowCanvas : public StrokeTool {
public:
    struct Hooks {
        std::function<void(bool)> SetColoringMode; // coloring pages: drawing mode on a brush choice
        std::function<void()> ResetColoring;       // coloring pages: back to the unfilled page
        std::function<void()> PageCleared;         // shell: the promotion trigger of clearing
    };

    ~GlowCanvas() override;

    // Takes the drawing layer, on which the elements are placed.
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
    static double DistanceTwoPoints(double x1, double x2, double y1, double y2);

    // The brush of an icon look (1 to 16), and the look of a brush name (0 for none).
    static const char* BrushOfLook(int look);
    static int LookOfBrush(const std::string& name);
    // Places a kept element as a stroke would have: through the matrix with its brush's cell limit, paused, showing
    // `frame` when it starts. The current brush stays. False when it has no place (outside the draw area, the
    // eraser, an unknown look).
    bool PlaceKept(int look, double x, double y, int frame);
    // The elements on the drawing layer, in drawing order.
    std::vector<std::shared_ptr<ClassElement>> ElementsInDrawingOrder() const;

    // A stroke on the drawing layer, in draw-area coordinates: the press places an element (or erases), each move
    // places elements at the brush's spacing from the anchor.
    bool Press(StrokeAnchor& anchor, double x, double y) override;
    void Move(StrokeAnchor& anchor, double x, double y) override;
    void Release(StrokeAnchor&) override {}

    // Matrix upkeep at a point in draw-area coordinates.
    void AddToMatrix(double x, double y, const std::shared_ptr<ClassElement>& element);
    void CleanMatrix(double x, double y);
    // The key "c_r" of the point's cell; absent outside the draw area.
    std::optional<std::string> CellKey(double x, double y) const;

    std::string BrushName = "bluelight";
    double ScreenDivider = 20, ScreenDividerX = 0, ScreenDividerY = 0, ScreenDividerXQuant = 0, ScreenDividerYQuant = 0;
    bool MatrixReady = false;
    std::map<std::string, std::vector<std::shared_ptr<ClassElement>>> LocationMatrix;

private:
    std::shared_ptr<ClassElement> placeElement(double x, double y, int frame = 0);
    void takeOut(const std::shared_ptr<ClassElement>& e);
    template <class Fn>
    void forEachElement(Fn fn);

    // The cell lists column by column, row by row (map nodes never move).
    std::vector<std::vector<std::shared_ptr<ClassElement>>*> cellOrder_;
    platform::SpritePtr inner_;
    Hooks hooks_;
};
