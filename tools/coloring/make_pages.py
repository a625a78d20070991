#!/usr/bin/env python3
"""Writes the coloring page looks (assets/graphics/ClassColoringBook/N.svg, with the crisp form of each
drawing in N.crisp.svg) and the probe points the checker uses. Look 1 is the blank page, labelled BLANK
for the chooser's thumbnail."""
import json
import os

from drawings import PAGES
from page import W, H

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "graphics", "ClassColoringBook")

BLANK = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
         '<text x="%d" y="%d" text-anchor="middle" font-family="Noto Sans" font-weight="bold" '
         'font-size="110" fill="#A9AEC4">BLANK</text>\n</svg>\n' % (W, H, W, H, W // 2, H // 2 + 38))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith(".svg"):
            os.remove(os.path.join(OUT, name))
    with open(os.path.join(OUT, "1.svg"), "w") as f:
        f.write(BLANK)
    probes = {"1": {"name": "blank", "points": []}}
    for look, draw in enumerate(PAGES, start=2):
        page = draw()
        with open(os.path.join(OUT, "%d.svg" % look), "w") as f:
            f.write(page.svg())
        with open(os.path.join(OUT, "%d.crisp.svg" % look), "w") as f:
            f.write(page.svg(crisp=True))
        probes[str(look)] = {"name": page.name, "points": page.probes}
    with open(os.path.join(HERE, "probes.json"), "w") as f:
        json.dump(probes, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
