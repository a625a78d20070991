#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/PictureModel.h"
#include "drawing/StrokeTool.h"
#include "platform/display/DisplayObject.h"

class ClassElement;

// The glow drawing canvas on the drawing layer `Inner`: the brush table, the choice of brush, strokes that
// become glowing elements, the location matrix that bounds how many pile up in one spot, the eraser and clearing
// the page. The shell owns it; its strokes come through StrokeInput, which also pauses every element while a
// finger is down.
//
// It holds the picture's elements (each with a number that orders them, oldest first, for the whole run) and shows
// each as a brush element on the drawing layer, in that order. A stroke edits the list through the matrix's rule;
// undo and a reopened picture give it a list to show, and only what differs is placed or taken away.
class GlowCanvas : public StrokeTool {
public:
    struct Hooks {
        std::function<void(bool)> SetColoringMode; // coloring pages: drawing mode on a brush choice
        std::function<void()> ResetColoring;       // coloring pages: back to the unfilled page
        std::function<void()> PageCleared;         // shell: the promotion trigger of clearing
    };
    // An element of the picture with its number.
    struct Item {
        uint32_t id = 0;
        PictureModel::Element element;
    };
    using Items = std::vector<Item>; // in drawing order, numbers rising

    GlowCanvas();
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
    // Places an element of a picture as a stroke would have: through the matrix with its brush's cell limit, paused,
    // showing its frame when it starts. The current brush stays. False when it has no place (outside the draw area,
    // the eraser, an unknown look).
    // With `holdBack` (the picture was made on a screen of another size), the elements the cell limits push out
    // are held back instead of gone: not shown here, but still the picture's (ElementsShowing() gives them first).
    bool PlaceKept(const PictureModel::Element& element, bool holdBack = false);
    bool PlaceKept(int look, double x, double y, int frame) { return PlaceKept({uint8_t(look), x, y, uint8_t(frame)}); }

    // The picture's elements now; the same list (shared) until the next change.
    std::shared_ptr<const Items> Elements() const;
    // Shows `items` (a list Elements() gave): elements not in it go, those missing are placed again where they were.
    void Show(const std::shared_ptr<const Items>& items);
    // The picture's elements with the frames they show now, in drawing order: first those held back, which this
    // screen has no room for, then those shown.
    std::vector<PictureModel::Element> ElementsShowing() const;
    using HeldBack = std::vector<PictureModel::Element>;
    std::shared_ptr<const HeldBack> HeldBackElements() const { return heldBack_; }
    void SetHeldBack(std::shared_ptr<const HeldBack> held) { heldBack_ = held ? std::move(held) : std::make_shared<const HeldBack>(); }
    // The brush elements on the drawing layer, in drawing order.
    std::vector<std::shared_ptr<ClassElement>> ElementsInDrawingOrder() const;
    size_t ElementCount() const { return items_.size(); }
    // Whether the elements animate now (not paused for a finger or the app in the background).
    bool Running() const { return running_; }

    // A stroke on the drawing layer, in draw-area coordinates: the press places an element (or erases), each move
    // places elements at the brush's spacing from the anchor.
    bool Press(StrokeAnchor& anchor, double x, double y) override;
    void Move(StrokeAnchor& anchor, double x, double y) override;
    void Release(StrokeAnchor&) override {}

    // The key "c_r" of the point's cell; absent outside the draw area.
    std::optional<std::string> CellKey(double x, double y) const;
    // The brush elements in the cell of `key`, oldest first.
    std::vector<std::shared_ptr<ClassElement>> Cell(const std::string& key) const;
    size_t CellCount() const { return cells_.size(); }

    std::string BrushName = "bluelight";
    double ScreenDivider = 20, ScreenDividerX = 0, ScreenDividerY = 0, ScreenDividerXQuant = 0, ScreenDividerYQuant = 0;
    bool MatrixReady = false;

private:
    struct Placed {
        PictureModel::Element element;
        int cell = -1;
        std::shared_ptr<ClassElement> view;
    };
    int cellOf(double x, double y) const;
    // Adds an element with the number `id` and shows it at its place in the drawing order.
    void add(uint32_t id, const PictureModel::Element& element);
    void remove(uint32_t id);
    // The cell's rule: a new element beyond the brush's depth pushes out the oldest of the cell.
    void placeInCell(uint32_t id, const std::string& depthBrush, bool holdBack = false);
    void eraseCell(int cell);
    uint32_t placeElement(double x, double y, uint32_t stroke, const std::string& depthBrush);
    void changed() { snapshot_.reset(); }

    std::map<uint32_t, Placed> items_;
    std::vector<std::vector<uint32_t>> cells_; // column by column, row by row; numbers rising
    uint32_t nextId_ = 1, nextStroke_ = 1;
    bool running_ = true;
    mutable std::shared_ptr<const Items> snapshot_;
    std::shared_ptr<const HeldBack> heldBack_ = std::make_shared<const HeldBack>();
    platform::SpritePtr inner_;
    Hooks hooks_;
};
