#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/Picture.h"

// What the child made, as one value: the page and its fills, drawing or coloring mode, the brush and the colour,
// and the glow elements of every stroke. The canvas and the coloring page edit it, the kept picture and the saved
// pictures store it, undo goes back to an earlier one; whatever shows it is made from it again.
struct PictureModel {
    enum class Mode : uint8_t { Unchosen = 0, Drawing = 1, Coloring = 2 };
    struct Element {
        uint8_t brush = 0;   // the brush icon's look, 1 to 16
        double x = 0, y = 0; // the centre, in draw-area coordinates
        uint8_t frame = 0;   // the frame it shows, 0 to 31
        uint32_t stroke = 0; // the stroke that placed it (elements of one stroke share the number)
        bool operator==(const Element&) const = default;
    };
    // One touch of the fill: where it landed, in draw-area coordinates, and the colour (opaque 0xAARRGGBB). A fill
    // made while dragging also lays the unfilled page over what is there, as the coloring layer does.
    struct Fill {
        double x = 0, y = 0;
        uint32_t color = 0;
        bool drag = false;
        bool operator==(const Fill&) const = default;
    };

    double drawAreaWidth = 0, drawAreaHeight = 0;
    Mode mode = Mode::Unchosen;
    uint8_t brush = 16;
    uint32_t color = 0;
    int32_t page = 1;
    bool pageAntialias = true;
    std::vector<Element> elements; // in drawing order
    std::vector<Fill> fills;       // in the order they were made, on top of `base`
    // Fills kept by an earlier version of the file as pixels only (the coloring layer at this draw area's size),
    // under `fills`. Absent for a picture whose every fill is in `fills`.
    platform::PicturePtr base;
    // The coloring layer exactly as it showed for `base` and `fills`, at this size, when it is known; made again from
    // them when absent.
    platform::PicturePtr pixels;

    bool Filled() const { return base || !fills.empty(); }
    // The same picture: every field but the cached pixels, the base compared by its pixels.
    bool SameAs(const PictureModel& other) const;

    // The side in whole pixels of a picture of the draw area (as the coloring layer's pictures are made).
    static uint32_t PixelSide(double side) { return side >= 1 ? uint32_t(side) : 1; }
};
