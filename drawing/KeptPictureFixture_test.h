#pragma once
#include <string>

#include "drawing/KeptPicture.h"

// A small picture with every part: elements of two strokes and two brushes, a mode, a colour, a page, two fills (one
// of a drag) and the coloring layer they made, whose runs cross row ends.
inline PictureModel SmallKeptPicture() {
    PictureModel p;
    p.drawAreaWidth = 40.5;
    p.drawAreaHeight = 30;
    p.mode = PictureModel::Mode::Coloring;
    p.brush = 4;
    p.color = 0xFF20A0E0;
    p.page = 3;
    p.pageAntialias = false;
    p.elements = {{16, 3.25, 4.5, 0, 1}, {16, 10.125, 4.5, 0, 1}, {4, 20.0625, 29.9, 31, 2}};
    p.fills = {{7.5, 8.25, 0xFFFF8800, false}, {30.75, 12, 0xFF00C000, true}};
    p.pixels = platform::Picture::create(40, 30, 0xFF000000);
    p.pixels->fillRect(5, 5, 35, 10, 0xFFFF8800);
    p.pixels->setPixel32(39, 29, 0x80FFFFFF); // half-transparent: kept premultiplied, exactly
    return p;
}

inline std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
