#!/usr/bin/env python3
"""Renders looks of the editor graphics side by side on black, to judge them together at phone size.

Usage: contact_sheet.py OUT.png CLASS[:HEIGHT] ...
Each class is drawn in its own row, every look at HEIGHT pixels high (default 120, a phone's button).
Needs rsvg-convert. Each look is rendered to PNG and embedded, so the sheet itself references no file.
"""

import base64
import os
import re
import subprocess
import sys
import tempfile

from svgart import GRAPHICS

PAD = 16
LABEL = 22


def natural_size(path):
    with open(path, encoding="utf-8") as f:
        head = f.read(400)
    w = float(re.search(r'width="([\d.]+)"', head).group(1))
    h = float(re.search(r'height="([\d.]+)"', head).group(1))
    return w, h


def looks(class_name):
    folder = os.path.join(GRAPHICS, class_name)
    n = 1
    while os.path.exists(os.path.join(folder, f"{n}.svg")):
        yield os.path.join(folder, f"{n}.svg")
        n += 1


def render(svg, height, tmp):
    out = os.path.join(tmp, f"{abs(hash(svg))}.png")
    subprocess.run(["rsvg-convert", "-h", str(height), svg, "-o", out], check=True)
    with open(out, "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    out = argv[1]
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for spec in argv[2:]:
            name, _, h = spec.partition(":")
            height = int(h) if h else 120
            items = []
            for svg in looks(name):
                w, hh = natural_size(svg)
                items.append((round(height * w / hh), render(svg, height, tmp)))
            rows.append((name, height, items))
    width = max(PAD + sum(w + PAD for w, _ in items) for _, _, items in rows)
    parts, y = [], PAD
    for name, height, items in rows:
        parts.append(f'<text x="{PAD}" y="{y + 15}" font-family="Noto Sans" font-size="15" '
                     f'fill="#9aa0c8">{name}</text>')
        x, y = PAD, y + LABEL
        for w, data in items:
            parts.append(f'<image x="{x}" y="{y}" width="{w}" height="{height}" '
                         f'xlink:href="data:image/png;base64,{data}"/>')
            x += w + PAD
        y += height + PAD
    sheet = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{y}"><rect width="{width}" height="{y}" fill="#000"/>'
             + "".join(parts) + "</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(sheet)
    try:
        subprocess.run(["rsvg-convert", f.name, "-o", out], check=True)
    finally:
        os.unlink(f.name)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
