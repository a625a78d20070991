#pragma once
#include <string>

#include "drawing/KeptPicture.h"

// A small kept picture with every part: elements of two brushes, a mode, a colour, a page and fills whose runs
// cross row ends.
inline KeptPicture SmallKeptPicture() {
    KeptPicture p;
    p.drawAreaWidth = 40.5;
    p.drawAreaHeight = 30;
    p.mode = KeptPicture::Mode::Coloring;
    p.brush = 4;
    p.color = 0xFF20A0E0;
    p.page = 3;
    p.pageAntialias = false;
    p.elements = {{16, 3.25, 4.5, 0}, {16, 10.125, 4.5, 0}, {4, 20.0625, 29.9, 31}};
    p.fills = platform::Picture::create(40, 30, 0xFF000000);
    p.fills->fillRect(5, 5, 35, 10, 0xFFFF8800);
    p.fills->setPixel32(39, 29, 0x80FFFFFF); // half-transparent: kept premultiplied, exactly
    return p;
}

inline std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
