#!/usr/bin/env python3
"""Compares two screenshots in one region: exit 0 when every pixel there is the same, else 1 with the count.
    same_pixels.py A.png B.png X Y W H"""
import sys

from PIL import Image, ImageChops


def main():
    a_path, b_path = sys.argv[1], sys.argv[2]
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    a = Image.open(a_path).convert("RGBA")
    b = Image.open(b_path).convert("RGBA")
    if a.size != b.size:
        print(f"sizes differ: {a.size} and {b.size}")
        return 1
    box = (x, y, x + w, y + h)
    diff = ImageChops.difference(a.crop(box), b.crop(box))
    differing = sum(1 for p in diff.getdata() if p != (0, 0, 0, 0))
    # The stroke must be there at all: a region left blank in both would compare equal.
    colours = len(set(a.crop(box).getdata()))
    print(f"{differing} of {w * h} pixels differ; {colours} colours in the region")
    if colours < 2:
        print("nothing drawn in the region")
        return 1
    return 0 if differing == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
