#!/usr/bin/env python3
"""Writes the coloring book chooser's artwork (assets/graphics/ClassColoringBookGra/1.svg).

Named parts the form finds: CloseBook, HandLeft, HandRight, Book1..Book9 (the thumbnail frames, each
holding only its frame so the group's bounds are the thumbnail area) and the text field Num.
The frames are dark like the canvas: the pages' lines are white and would vanish on a light frame."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "graphics", "ClassColoringBookGra", "1.svg")

W, H = 1000, 1440
THUMB_W, THUMB_H = 260, 318          # the pages' 1080:1320
COLS_X = (70, 370, 670)
ROWS_Y = (196, 554, 912)
FRAME = "#1B1D3F"
CONFETTI = ["#FF5A5F", "#FFB400", "#3DDC84", "#2EA8FF", "#B266FF"]


def arrow(cx, cy, direction):
    """A chunky white arrow pointing left (-1) or right (+1)."""
    pts = [(-40, -10), (2, -10), (2, -36), (44, 0), (2, 36), (2, 10), (-40, 10)]
    return '<path d="M%s Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="14" stroke-linejoin="round"/>' % (
        " L".join("%d %d" % (cx + direction * x, cy + y) for x, y in pts))


def star(cx, cy, r, colour):
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        rr = r if k % 2 == 0 else r * 0.5
        pts.append("%.1f %.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return ('<path d="M%s Z" fill="%s" stroke="#FFFFFF" stroke-width="7" stroke-linejoin="round"/>'
            % (" L".join(pts), colour))


def round_button(name, cx, cy, r, colour, dark, inner):
    return ('<g id="%s">'
            '<circle cx="%d" cy="%d" r="%d" fill="%s"/>'
            '<circle cx="%d" cy="%d" r="%d" fill="%s"/>'
            '<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#FFFFFF" stroke-width="8"/>'
            '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#FFFFFF" opacity="0.35"/>'
            '%s</g>' % (name, cx, cy + 8, r, dark, cx, cy, r, colour, cx, cy, r - 4,
                        cx - r * 0.3, cy - r * 0.45, r * 0.4, r * 0.18, inner))


def main():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H)]
    out.append('<defs>'
               '<linearGradient id="cover" x1="0" y1="0" x2="0" y2="1">'
               '<stop offset="0" stop-color="#9B6BFF"/><stop offset="1" stop-color="#5A7CFF"/></linearGradient>'
               '<linearGradient id="paper" x1="0" y1="0" x2="0" y2="1">'
               '<stop offset="0" stop-color="#FFF8E6"/><stop offset="1" stop-color="#FFEFC7"/></linearGradient>'
               '</defs>')
    # the book: a soft shadow, the cover, a light rim and the paper the thumbnails lie on
    out.append('<rect x="8" y="16" width="%d" height="%d" rx="64" fill="#2B1D6B" opacity="0.25"/>' % (W - 16, H - 16))
    out.append('<rect x="0" y="0" width="%d" height="%d" rx="64" fill="url(#cover)"/>' % (W, H - 12))
    out.append('<rect x="14" y="14" width="%d" height="%d" rx="52" fill="none" stroke="#FFFFFF" '
               'stroke-width="6" opacity="0.5"/>' % (W - 28, H - 40))
    out.append('<rect x="40" y="166" width="920" height="1092" rx="44" fill="url(#paper)"/>')
    # a row of bright stars along the top, for cheer (shapes that do not look like buttons)
    for i, colour in enumerate(CONFETTI):
        out.append(star(95 + i * 118, 90, 46 if i % 2 == 0 else 36, colour))
    # a sunny border behind each thumbnail frame
    for y in ROWS_Y:
        for x in COLS_X:
            out.append('<rect x="%d" y="%d" width="%d" height="%d" rx="30" fill="#FFC93C"/>'
                       % (x - 12, y - 12, THUMB_W + 24, THUMB_H + 24))
    n = 0
    for y in ROWS_Y:
        for x in COLS_X:
            n += 1
            out.append('<g id="Book%d"><rect x="%d" y="%d" width="%d" height="%d" rx="20" fill="%s"/></g>'
                       % (n, x, y, THUMB_W, THUMB_H, FRAME))
    # close: a red button with a white cross
    cross = ('<path d="M873 59 L927 113 M927 59 L873 113" stroke="#FFFFFF" stroke-width="22" '
             'stroke-linecap="round" fill="none"/>')
    out.append(round_button("CloseBook", 900, 86, 70, "#FF4D6D", "#B3123A", cross))
    # paging: green buttons with arrows, the page number between them
    out.append(round_button("HandLeft", 170, 1342, 70, "#3DDC84", "#138A4B", arrow(168, 1344, -1)))
    out.append(round_button("HandRight", 830, 1342, 70, "#3DDC84", "#138A4B", arrow(832, 1344, 1)))
    out.append('<rect x="330" y="1290" width="340" height="104" rx="52" fill="#FFFFFF" opacity="0.25"/>')
    out.append('<text id="Num" x="500" y="1363" text-anchor="middle" font-family="Noto Sans" '
               'font-weight="bold" font-size="60" fill="#FFFFFF" data-x="340" data-y="1290" '
               'data-width="320" data-height="104">1/3</text>')
    out.append('</svg>')
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
