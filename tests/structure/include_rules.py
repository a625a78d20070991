#!/usr/bin/env python3
"""Checks that project includes point one way through the folders.

app -> startup -> {drawing, promotion_display, ads, rating, gallery} -> parental_gate -> {localization, promotion} -> core -> platform

A folder may include its own headers and those of any folder on a lower level, never a folder on its own level
(a sibling) or above it. tests/, bench/ and tools/ sit above everything.

Inside platform/ the folders lie on floors of their own, by the same rule (PLATFORM_FLOOR):

  testing                                   test support; only tests and fuzz targets beside the code include it
  sdl, headless, web                        the backends
  platform/*.{h,cpp}                        the runtime's assembly: Runtime, RuntimeSetup, FrameCycle, FrameStats,
                                            SavedPictures (the one floor that sees every part of the machine)
  media, ads, net                           what plays, advertises and fetches, on the parts below
  device, settings, sound, storage          the machine's facts, deployment values, sound and files
  display                                   the display tree and its renderer
  events                                    events and their dispatcher
  raster, text, loop, json                  pictures, text layout, the loop with its timers and workers, JSON

Code below the assembly reaches the installed runtime only through the few accessors its own floor declares
(appLoop(), appStage(), ...), which Runtime.cpp defines. A platform folder missing from the table is an offence,
so that a new one is given its floor. Prints every offending include as file:line and exits 1 when there is one.
"""
import os
import re
import sys

LEVEL = {
    "platform": 0,
    "core": 1,
    "localization": 2, "promotion": 2,
    # The grown-up's gate stands before the openings of the forms above it and speaks the app's language.
    "parental_gate": 3,
    "drawing": 4, "promotion_display": 4, "ads": 4, "rating": 4, "gallery": 4,
    "startup": 5,
    "app": 6,
    "tests": 7, "bench": 7, "tools": 7,
}
# "" is the files directly in platform/.
PLATFORM_FLOOR = {
    "raster": 0, "text": 0, "loop": 0, "json": 0,
    "events": 1,
    "display": 2,
    "device": 3, "settings": 3, "sound": 3, "storage": 3,
    "media": 4, "ads": 4, "net": 4,
    "": 5,
    "sdl": 6, "headless": 6, "web": 6,
    "testing": 7,
}
PLATFORM_PRIVATE = ("sdl", "headless", "web", "testing")
SOURCE = re.compile(r"\.(cpp|h|hpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_test(path):
    """Tests and fuzz targets beside the code: both are harnesses that may use the test support."""
    return re.search(r"_(test|fuzz)\.(cpp|h)$", path) is not None


def platform_part(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def platform_name(part):
    return "platform/" + part if part else "platform/ (the runtime's assembly)"


def platform_offence(src, target):
    """Why a platform file may not include another platform header, or None when it may."""
    s, t = platform_part(src), platform_part(target)
    if s == t:
        return None
    for part in (s, t):
        if part not in PLATFORM_FLOOR:
            return "platform/%s has no floor in PLATFORM_FLOOR" % part
    if t == "testing" and is_test(src):
        return None
    if s not in PLATFORM_PRIVATE and t in PLATFORM_PRIVATE:
        return "the shared runtime includes platform/%s" % t
    if PLATFORM_FLOOR[t] < PLATFORM_FLOOR[s]:
        return None
    if PLATFORM_FLOOR[t] == PLATFORM_FLOOR[s]:
        return "%s includes its sibling %s" % (platform_name(s), platform_name(t))
    return "%s includes %s, which sits above it" % (platform_name(s), platform_name(t))


def offence(src, target):
    """Why `src` (a path relative to the root) may not include `target`, or None when it may."""
    src_top, tgt_top = src.split("/")[0], target.split("/")[0]
    if tgt_top not in LEVEL:
        return None  # a header of a library or a generated file
    if src_top not in LEVEL:
        return None
    if src_top == tgt_top:
        return platform_offence(src, target) if src_top == "platform" else None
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
