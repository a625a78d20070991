#!/usr/bin/python3
"""Writes the sixteen brush picture sheets, assets/<brush>.png.

A sheet is 8 x 4 cells of 128 pixels: 32 frames of one animation cycle, left to right, top to bottom,
as straight-alpha RGBA. Usage: make_sheets.py [brush ...] (default: all).
"""

import os
import sys

import numpy as np
from PIL import Image

from glow import CELL
from looks import BRUSHES

COLUMNS, ROWS = 8, 4
FRAMES = COLUMNS * ROWS
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(REPO, "assets")


def sheet(look):
    pixels = np.zeros((ROWS * CELL, COLUMNS * CELL, 4), dtype=np.uint8)
    for k in range(FRAMES):
        row, col = divmod(k, COLUMNS)
        pixels[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL] = look(k / FRAMES).to_rgba8()
    return pixels


def main(names):
    for name in names or BRUSHES:
        path = os.path.join(ASSETS, name + ".png")
        Image.fromarray(sheet(BRUSHES[name]), "RGBA").save(path, optimize=True)
        print(path)


if __name__ == "__main__":
    main(sys.argv[1:])
