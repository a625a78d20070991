#!/usr/bin/env python3
"""Checks that the coloring pages hold paint: renders every look, treats pixels with alpha > 0 as
line, labels the transparent areas (4-connected, as the app's fill spreads) and reports per look:
  regions  closed areas besides the background; big = at least BIG pixels, tiny = SPECK to TINY
           pixels, specks = under SPECK (single pixels left between anti-aliased lines that nearly
           meet; too small to see or to touch)
  inner    share of the drawing's bounding box that is closed area (low means the body leaks)
  probes   points placed inside areas by the generator; each must lie in its own closed area
Optional: --pictures DIR writes a picture of the areas per look; look numbers limit the run.
It also fails a page whose background is split (an area touching the page edge that is not the
background around pixel (1, 1)). Each page is checked at the design size and at a small draw area,
where lines are thinner; there its crisp form (N.crisp.svg) must draw the same pixels as the page
itself without anti-aliasing. Exit status 1 when any page fails."""
import json
import os
import re
import subprocess
import sys
import struct
import tempfile
import zlib
from array import array

from png_alpha import read_alpha

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "..", "..", "assets", "graphics", "ClassColoringBook")
SIZES = [(1080, 1320), (540, 660)]
BIG, TINY, SPECK = 4000, 300, 30
MIN_BIG, MIN_INNER = 4, 0.25


def label(width, height, alpha):
    """Component number per pixel (0 = line) and component sizes, index 1 is the one at (1, 1)."""
    lab = array("i", [0]) * (width * height)
    sizes = [0]
    order = [width + 1] + list(range(width * height))
    for start in order:
        if alpha[start] or lab[start]:
            continue
        n = len(sizes)
        lab[start] = n
        stack, count = [start], 0
        while stack:
            p = stack.pop()
            count += 1
            x = p % width
            for q in (p - width, p + width, p - 1 if x else -1, p + 1 if x + 1 < width else -1):
                if 0 <= q < len(lab) and not lab[q] and not alpha[q]:
                    lab[q] = n
                    stack.append(q)
        sizes.append(count)
    return lab, sizes


def write_regions(filename, w, h, lab, probes, scale):
    """A picture of the areas for looking at: lines white, background black, each area its own colour,
    probes as red squares."""
    colours = [(255, 255, 255), (0, 0, 0)]
    for n in range(2, max(lab) + 1):
        colours.append(((n * 97) % 200 + 40, (n * 57) % 200 + 40, (n * 173) % 200 + 40))
    rows = []
    marks = set()
    for (px, py) in probes:
        for dy in range(-4, 5):
            for dx in range(-4, 5):
                marks.add((int(px * scale) + dx, int(py * scale) + dy))
    for y in range(h):
        row = bytearray(b"\0")
        for x in range(w):
            row += bytes((255, 0, 0)) if (x, y) in marks else bytes(colours[lab[y * w + x]])
        rows.append(bytes(row))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(filename, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def check(look, svg, probes, width, height, tmp, pictures=None):
    png = os.path.join(tmp, "%d_%d.png" % (look, width))
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), svg, "-o", png], check=True)
    w, h, alpha = read_alpha(png)
    lab, sizes = label(w, h, alpha)
    problems = []
    edge = set(lab[x] for x in range(w)) | set(lab[(h - 1) * w + x] for x in range(w))
    edge |= set(lab[y * w] for y in range(h)) | set(lab[y * w + w - 1] for y in range(h))
    edge.discard(0)
    if edge != {1}:
        problems.append("background split or lines touch the edge")
    xs = [i % w for i in range(w * h) if alpha[i]]
    ys = [i // w for i in range(w * h) if alpha[i]]
    inner = 0.0
    if xs:
        box = (max(xs) - min(xs) + 1) * (max(ys) - min(ys) + 1)
        inner = sum(sizes[2:]) / box
    scale = w / 1080.0
    big = sum(1 for s in sizes[2:] if s * (1 / scale) ** 2 >= BIG)
    tiny = sum(1 for s in sizes[2:] if SPECK <= s * (1 / scale) ** 2 < TINY)
    specks = sum(1 for s in sizes[2:] if s * (1 / scale) ** 2 < SPECK)
    seen = {}
    for (px, py) in probes:
        x, y = int(px * scale), int(py * scale)
        n = lab[y * w + x]
        if n == 0:
            problems.append("probe (%d,%d) on a line" % (px, py))
        elif n == 1:
            problems.append("probe (%d,%d) leaks into the background" % (px, py))
        elif n in seen:
            problems.append("probes (%d,%d) and (%d,%d) share an area" % ((px, py) + tuple(seen[n])))
        else:
            seen[n] = (px, py)
    if pictures:
        write_regions(os.path.join(pictures, "%d_%d.png" % (look, w)), w, h, lab, probes, scale)
    if look > 1:
        if big < MIN_BIG:
            problems.append("only %d big areas" % big)
        if inner < MIN_INNER:
            problems.append("closed areas cover only %.0f%% of the drawing" % (inner * 100))
    return dict(regions=len(sizes) - 2, big=big, tiny=tiny, specks=specks, inner=inner,
                background=sizes[1] / (w * h), probes=len(probes), problems=problems)


def crisp_differs(look, width, height, tmp):
    """Whether the crisp form draws other pixels than the page without anti-aliasing."""
    crisp = os.path.join(PAGES, "%d.crisp.svg" % look)
    if not os.path.exists(crisp):
        return False
    with open(os.path.join(PAGES, "%d.svg" % look)) as f:
        plain = f.read().replace("<svg ", '<svg shape-rendering="crispEdges" ', 1)
    src = os.path.join(tmp, "%d_plain.svg" % look)
    with open(src, "w") as f:
        f.write(plain)
    pictures = []
    for name, svg in (("plain", src), ("crisp", crisp)):
        png = os.path.join(tmp, "%d_%d_%s.png" % (look, width, name))
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), svg, "-o", png], check=True)
        with open(png, "rb") as f:
            pictures.append(f.read())
    return pictures[0] != pictures[1]


def main():
    # optional: a folder for pictures of the areas, and the looks to check
    args = sys.argv[1:]
    pictures = None
    if args[:1] == ["--pictures"]:
        pictures, args = args[1], args[2:]
        os.makedirs(pictures, exist_ok=True)
    with open(os.path.join(HERE, "probes.json")) as f:
        probes = json.load(f)
    looks = sorted(int(n[:-4]) for n in os.listdir(PAGES) if re.fullmatch(r"\d+\.svg", n))
    if args:
        looks = [int(a) for a in args]
    failed = False
    print("%-4s %-10s %5s %7s %4s %4s %6s %5s %6s  %s" %
          ("look", "name", "width", "regions", "big", "tiny", "specks", "inner", "probes", "result"))
    with tempfile.TemporaryDirectory() as tmp:
        for look in looks:
            entry = probes.get(str(look), {"name": "?", "points": []})
            for (width, height) in SIZES:
                r = check(look, os.path.join(PAGES, "%d.svg" % look), entry["points"], width, height, tmp, pictures)
                if crisp_differs(look, width, height, tmp):
                    r["problems"].append("the crisp form draws other pixels")
                failed |= bool(r["problems"])
                print("%-4d %-10s %5d %7d %4d %4d %6d %4.0f%% %6d  %s" % (
                    look, entry["name"], width, r["regions"], r["big"], r["tiny"], r["specks"], r["inner"] * 100,
                    r["probes"], "; ".join(r["problems"]) or "ok"))
                sys.stdout.flush()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
