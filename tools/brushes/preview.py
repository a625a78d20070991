#!/usr/bin/python3
"""Renders how the brush sheets look in use and checks the properties the canvas relies on.

Writes, into the folder given (default /tmp/brush-preview):
  strokes.png  every brush as a wavy stroke of overlapping frame-0 elements on black, at the sizes and
               spacings of a 1080-pixel-wide stage
  sheets.png   all sheets over black, to judge every frame
and prints, for every sheet, whether the cell borders are clear, whether the look one whole cycle on is
frame 0 again, and how far frame 31 is from frame 0 compared with the ordinary step between neighbours.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

from make_sheets import ASSETS, COLUMNS, FRAMES
from glow import CELL
from looks import BRUSHES

STAGE = 1080
# size and spacing divisors of the brush table
TABLE = {
    "blue": (11, 2), "green": (11, 2), "red": (11, 3), "heart": (7, 1), "flower": (7, 1),
    "yellow": (10, 1.5), "brown": (10, 2), "skin": (10, 3), "purple": (11, 2), "black": (11, 3),
    "blacklight": (11, 3), "white": (11, 3), "pink": (11, 3), "greenlight": (11, 2), "orange": (10, 3),
    "bluelight": (11, 3),
}
BORDER = 4  # pixels at each cell edge that must be fully transparent


def frames(name):
    pixels = np.asarray(Image.open(os.path.join(ASSETS, name + ".png")).convert("RGBA")).astype(np.float64) / 255
    out = []
    for k in range(FRAMES):
        row, col = divmod(k, COLUMNS)
        out.append(pixels[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL])
    return out


def premultiplied(rgba):
    p = rgba.copy()
    p[..., :3] *= p[..., 3:4]
    return p


def scaled(premul, size):
    chans = [np.asarray(Image.fromarray(premul[..., c].astype(np.float32), "F").resize((size, size),
                                                                                          Image.BILINEAR))
             for c in range(4)]
    return np.stack(chans, axis=-1)


def over(canvas, sprite, cx, cy):
    h, w = sprite.shape[:2]
    x0, y0 = int(round(cx - w / 2)), int(round(cy - h / 2))
    region = canvas[y0:y0 + h, x0:x0 + w]
    region[...] = sprite + region * (1 - sprite[..., 3:4])


def stroke_points(x0, x1, y, amplitude, spacing):
    """Points `spacing` apart along a gentle wave, the way the canvas lays a stroke."""
    pts = [(x0, y)]
    ax, ay = pts[0]
    for i in range(1, 4000):
        x = x0 + (x1 - x0) * i / 3999
        py = y + amplitude * math.sin((x - x0) / (x1 - x0) * 2 * math.pi)
        d = math.hypot(x - ax, py - ay)
        if d > spacing:
            n = int(d // spacing)
            ux, uy = (x - ax) / d, (py - ay) / d
            for k in range(1, n + 1):
                pts.append((ax + k * spacing * ux, ay + k * spacing * uy))
            ax, ay = pts[-1]
    return pts


def strokes(out):
    names = list(BRUSHES)
    row_h, col_w = 200, 1100
    canvas = np.zeros((8 * row_h + 40, 2 * col_w, 4))
    canvas[..., 3] = 1
    labels = []
    for i, name in enumerate(names):
        col, row = divmod(i, 8)
        size_div, dist_div = TABLE[name]
        size = STAGE // size_div
        spacing = math.floor(size / dist_div)
        sprite = scaled(premultiplied(frames(name)[0]), size)
        y = 40 + row * row_h + row_h / 2
        for cx, cy in stroke_points(col * col_w + 140, col * col_w + col_w - 90, y, 35, spacing):
            over(canvas, sprite, cx, cy)
        labels.append((col * col_w + 10, y - 8, name))
    img = Image.fromarray(np.round(np.clip(canvas[..., :3], 0, 1) * 255).astype(np.uint8), "RGB")
    draw = ImageDraw.Draw(img)
    for x, y, name in labels:
        draw.text((x, y), name, fill=(160, 160, 160))
    img.save(os.path.join(out, "strokes.png"))


def sheets(out):
    names = list(BRUSHES)
    img = Image.new("RGB", (2 * 1024 + 16, 8 * 512 + 56), (0, 0, 0))
    for i, name in enumerate(names):
        col, row = divmod(i, 8)
        sheet = Image.open(os.path.join(ASSETS, name + ".png")).convert("RGBA")
        img.paste(sheet, (col * 1040, row * 519), sheet)
    img.save(os.path.join(out, "sheets.png"))


def checks():
    ok = True
    for name in BRUSHES:
        f = frames(name)
        alpha = np.stack([fr[..., 3] for fr in f])
        rim = max(alpha[:, :BORDER].max(), alpha[:, -BORDER:].max(), alpha[:, :, :BORDER].max(),
                  alpha[:, :, -BORDER:].max())
        p = [premultiplied(fr) for fr in f]
        steps = [np.abs(p[(k + 1) % FRAMES] - p[k]).mean() for k in range(FRAMES)]
        wrap, typical = steps[-1], float(np.median(steps[:-1]))
        # a whole cycle on must be frame 0 again, or the loop would jump
        again = BRUSHES[name](1.0).to_rgba8().astype(np.int16)
        cycle = int(np.abs(again - np.round(f[0] * 255).astype(np.int16)).max())
        good = rim == 0 and cycle <= 1 and wrap <= 2.0 * max(steps[:-1])
        ok &= good
        print(f"{name:11s} border alpha max {rim:.3f}  peak alpha {alpha.max():.2f}  "
              f"step 31->0 {wrap * 255:.2f}  median step {typical * 255:.2f}  max step {max(steps[:-1]) * 255:.2f}"
              f"  cycle {cycle}  {'ok' if good else 'FAULT'}")
    return ok


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/brush-preview"
    os.makedirs(out, exist_ok=True)
    strokes(out)
    sheets(out)
    sys.exit(0 if checks() else 1)


if __name__ == "__main__":
    main()
