#!/usr/bin/env python3
"""Writes the three colour strips of the palette.

The app reads the pixel under the finger, so the strip is fully opaque everywhere and each swatch is one
flat colour: no highlights or gradients that would change the colour picked. The thin gaps between
swatches are a dark navy, close enough to black that a touch between two swatches picks nothing odd.
"""

from svgart import fmt, svg_doc, write_look

WIDTH, HEIGHT = 670, 100
FRAME = "#1c1c2e"
BORDER = 5
GAP = 4
RADIUS = 10

STRIPS = [
    # bright hues, then white and black
    ["#ff2a2a", "#ff8c1a", "#ffe01a", "#8ee02a", "#1fbf4a", "#1fd6c8",
     "#2a9dff", "#2a4bff", "#8a3dff", "#e03dff", "#ff5fa8", "#ffffff", "#000000"],
    # pastels
    ["#ffb3c1", "#ffcfa8", "#fff1a8", "#d9f7a8", "#aaf0c4", "#a8f0ec",
     "#b3dcff", "#c4c8ff", "#dcc4ff", "#f5c4ff", "#ffd6ea", "#fff8e8", "#dfe3ee"],
    # skin and earth tones, then greys
    ["#ffe0c7", "#f5c29a", "#e0a072", "#c47f4f", "#8d5530", "#5a3520",
     "#c8642d", "#d9a93d", "#7f8a3a", "#3f6b35", "#d4d4da", "#a0a0aa", "#5e5e68"],
]


def strip(colors):
    n = len(colors)
    inner = WIDTH - 2 * BORDER
    w = (inner - (n - 1) * GAP) / n
    h = HEIGHT - 2 * BORDER
    body = [f'<rect width="{WIDTH}" height="{HEIGHT}" fill="{FRAME}"/>\n']
    for i, c in enumerate(colors):
        x = BORDER + i * (w + GAP)
        # black would vanish into the frame: a grey rim shows where it is
        rim = ' stroke="#6a6a80" stroke-width="2"' if c == "#000000" else ""
        body.append(
            f'<rect x="{fmt(x)}" y="{BORDER}" width="{fmt(w)}" height="{h}" rx="{RADIUS}" fill="{c}"{rim}/>\n'
        )
    return svg_doc(WIDTH, HEIGHT, "", "".join(body))


def main():
    for look, colors in enumerate(STRIPS, start=1):
        print(write_look("ClassColorPicker", look, strip(colors)))


if __name__ == "__main__":
    main()
