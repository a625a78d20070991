#!/usr/bin/env python3
"""Checks that project includes point one way through the folders.

app -> startup -> {drawing, promotion_display, ads, rating} -> {localization, promotion} -> core -> platform

A folder may include its own headers and those of any folder on a lower level, never a folder on its own level
(a sibling) or above it. Inside platform/ the shared runtime never includes a backend (sdl/, headless/) or the
test support (testing/), which only tests beside the code include, and pictures (raster/) never reach up into the
display tree (display/) that draws them. tests/, bench/ and tools/ sit above everything. Prints every offending include as
file:line and exits 1 when there is one.
"""
import os
import re
import sys

LEVEL = {
    "platform": 0,
    "core": 1,
    "localization": 2, "promotion": 2,
    "drawing": 3, "promotion_display": 3, "ads": 3, "rating": 3,
    "startup": 4,
    "app": 5,
    "tests": 6, "bench": 6, "tools": 6,
}
PLATFORM_PRIVATE = ("sdl", "headless", "testing")
SOURCE = re.compile(r"\.(cpp|h|hpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_test(path):
    return re.search(r"_test\.(cpp|h)$", path) is not None


def platform_part(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def offence(src, target):
    """Why `src` (a path relative to the root) may not include `target`, or None when it may."""
    src_top, tgt_top = src.split("/")[0], target.split("/")[0]
    if tgt_top not in LEVEL:
        return None  # a header of a library or a generated file
    if src_top not in LEVEL:
        return None
    if src_top == tgt_top:
        if src_top == "platform":
            s, t = platform_part(src), platform_part(target)
            if t == "testing" and is_test(src):
                return None
            if s not in PLATFORM_PRIVATE and t in PLATFORM_PRIVATE:
                return "the shared runtime includes platform/%s" % t
            if s == "raster" and t == "display":
                return "platform/raster includes platform/display, which draws with it"
        return None
    if LEVEL[tgt_top] < LEVEL[src_top]:
        return None
    if LEVEL[tgt_top] == LEVEL[src_top]:
        return "%s/ includes its sibling %s/" % (src_top, tgt_top)
    return "%s/ includes %s/, which sits above it" % (src_top, tgt_top)


def check(root):
    found = []
    for top in sorted(LEVEL):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("build"))
            for name in sorted(filenames):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        why = offence(rel, m.group(1))
                        if why:
                            found.append('%s:%d: #include "%s": %s' % (rel, number, m.group(1), why))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = check(os.path.abspath(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
