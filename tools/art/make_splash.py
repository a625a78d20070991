#!/usr/bin/env python3
"""Writes the start-up splash: the name in neon tube letters over a dark starry sky, a trail of glowing
dots like the ones a finger leaves on the canvas, and the waiting animation `Animation` (three glowing
dots), which the app shows only while it waits for the network.

The letters are drawn as round-capped strokes rather than text, so the splash needs no font.

The splash is the first thing on screen, so the look the app reads is cheap to draw: the sky, title,
sparkles and trail (dozens of blurred shapes) are rendered here once with rsvg-convert and embedded as
one picture. The waiting dots are a named part the app draws on its own: their blurred halos are
embedded as a small picture too (the app measures and draws a part when the splash is made, and a
live blur there would cost more than the rest of the splash), their cores stay vector art.
"""

import base64
import math
import os
import random
import subprocess
import tempfile

from svgart import blur_filter, fmt, glow_filter, star_path, svg_doc, write_look

WIDTH, HEIGHT = 1080, 1920
TUBE = 40  # stroke width of a letter, in letter units

# "Glimmer" in letter units: baseline at y = 0, x-height 170, ascender 270; one colour per letter.
LETTERS = [
    ("#ff5fc8", "M218,-218 A125,125 0 1 0 255,-130 H165"),          # G
    ("#ff9a3d", "M322,-270 V-44 Q322,0 356,0"),                        # l
    ("#ffe04d", "M412,-170 V0"),                                       # i (its dot is a star)
    ("#8cff4d", "M490,-170 V0 M490,-110 A55,55 0 0 1 600,-110 V0 "
                "M600,-110 A55,55 0 0 1 710,-110 V0"),                 # m
    ("#4dffd2", "M780,-170 V0 M780,-110 A55,55 0 0 1 890,-110 V0 "
                "M890,-110 A55,55 0 0 1 1000,-110 V0"),                # m
    ("#4dbaff", "M1060,-88 H1225 A83,83 0 1 0 1198,-27"),              # e
    ("#b36bff", "M1290,-170 V0 M1290,-92 Q1300,-172 1378,-166"),       # r
]
I_DOT = (412, -250)
WORD_LEFT, WORD_RIGHT, WORD_TOP = -10, 1395, -270


def lighter(colour, t=0.6):
    c = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (255 - x) * t):02x}" for x in c)


def title(centre_y, width):
    """The word scaled to `width`, centred on the page, with its x-height centred on `centre_y`."""
    scale = width / (WORD_RIGHT - WORD_LEFT)
    tx = (WIDTH - width) / 2 - WORD_LEFT * scale
    ty = centre_y + 110 * scale
    tubes, cores = [], []
    for colour, d in LETTERS:
        tubes.append(f'<path d="{d}" stroke="{colour}"/>')
        cores.append(f'<path d="{d}" stroke="{lighter(colour)}"/>')
    dot = star_path(I_DOT[0], I_DOT[1], 46, 11)
    return (
        f'<g transform="translate({fmt(tx)} {fmt(ty)}) scale({fmt(scale)})">\n'
        # wide soft haze, the coloured tube, then a pale hot core: how neon reads
        f'<g fill="none" stroke-width="{TUBE * 2.2}" stroke-linecap="round" stroke-linejoin="round" '
        f'opacity="0.55" filter="url(#haze)">{"".join(tubes)}</g>\n'
        f'<g fill="none" stroke-width="{TUBE}" stroke-linecap="round" stroke-linejoin="round" '
        f'filter="url(#neon)">{"".join(tubes)}</g>\n'
        f'<g fill="none" stroke-width="{TUBE * 0.38}" stroke-linecap="round" stroke-linejoin="round">'
        f'{"".join(cores)}</g>\n'
        f'<path d="{dot}" fill="#fff3a0" filter="url(#neon)"/>\n'
        "</g>\n"
    )


def trail(y, count=15):
    """A wavy row of glowing dots in rainbow order, the way a stroke looks on the canvas."""
    colours = ["#ff5fc8", "#ff9a3d", "#ffe04d", "#8cff4d", "#4dffd2", "#4dbaff", "#b36bff"]
    left, right = 170, 910
    out = []
    for k in range(count):
        t = k / (count - 1)
        x = left + t * (right - left)
        cy = y + 34 * math.sin(t * math.pi * 2)
        r = 13 + 5 * math.sin(t * math.pi)
        c = colours[k % len(colours)]
        out.append(f'<circle cx="{fmt(x)}" cy="{fmt(cy)}" r="{fmt(r * 1.9)}" fill="{c}" opacity="0.65" '
                   f'filter="url(#haze)"/>'
                   f'<circle cx="{fmt(x)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{lighter(c, 0.35)}"/>')
    return "<g>" + "".join(out) + "</g>\n"


def sky(seed=11, count=120):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        r = rng.choice([1.5, 2, 2.5, 3])
        # fill-opacity, not opacity: the same look without a layer of its own per star
        out.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="#ffffff" '
                   f'fill-opacity="{fmt(rng.uniform(0.15, 0.5))}"/>')
    return "<g>" + "".join(out) + "</g>\n"


def sparkles():
    spots = [(150, 560, 34, "#ffe04d"), (930, 600, 26, "#4dffd2"), (930, 1090, 34, "#ff5fc8"),
             (210, 1090, 24, "#4dbaff"), (560, 470, 20, "#ffffff"), (760, 1130, 18, "#ffffff"),
             (110, 820, 16, "#b36bff"), (990, 830, 20, "#ffe04d")]
    return "".join(
        f'<path d="{star_path(x, y, r, r * 0.22)}" fill="{c}" filter="url(#neon)"/>\n' for x, y, r, c in spots
    )


def waiting_dots(y):
    colours = ["#ff5fc8", "#ffe04d", "#4dffd2"]
    halos, cores = [], []
    for k, c in enumerate(colours):
        x = WIDTH / 2 + (k - 1) * 90
        halos.append(f'<circle cx="{fmt(x)}" cy="{y}" r="38" fill="{c}"/>')
        cores.append(f'<circle cx="{fmt(x)}" cy="{y}" r="22" fill="{lighter(c, 0.3)}"/>')
    # One blur for the three halos, drawn here at the page's own pixels, in a box that holds the whole filter
    # region (60 % of the halos' extent beyond each side, whole pixels).
    left, right, top, bottom = WIDTH / 2 - 90 - 38, WIDTH / 2 + 90 + 38, y - 38, y + 38
    mx, my = 0.6 * (right - left), 0.6 * (bottom - top)
    bx, by = math.floor(left - mx) - 2, math.floor(top - my) - 2
    bw, bh = math.ceil(right + mx) + 2 - bx, math.ceil(bottom + my) + 2 - by
    halo_svg = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{bw}" height="{bh}" viewBox="{bx} {by} {bw} {bh}">\n'
        f'<defs>\n{blur_filter("haze", 18)}</defs>\n'
        f'<g opacity="0.5" filter="url(#haze)">{"".join(halos)}</g>\n</svg>\n'
    )
    picture = base64.b64encode(rendered(halo_svg)).decode("ascii")
    return (f'<g id="Animation"><image x="{bx}" y="{by}" width="{bw}" height="{bh}" '
            f'href="data:image/png;base64,{picture}"/>{"".join(cores)}</g>\n')


def defs():
    return (
        '<radialGradient id="night" cx="0.5" cy="0.42" r="0.7">'
        '<stop offset="0" stop-color="#1a1450"/><stop offset="0.5" stop-color="#0a0826"/>'
        '<stop offset="1" stop-color="#000000"/></radialGradient>\n'
        + glow_filter("neon", 9, strength=2)
        + blur_filter("haze", 18)
    )


def backdrop():
    """Everything but the waiting dots, as vector art."""
    body = (
        f'<rect width="{WIDTH}" height="{HEIGHT}" fill="url(#night)"/>\n'
        + sky()
        + sparkles()
        + title(centre_y=780, width=900)
        + trail(1000)
    )
    return svg_doc(WIDTH, HEIGHT, defs(), body)


def rendered(svg):
    """PNG bytes of the SVG at its own size."""
    with tempfile.TemporaryDirectory() as tmp:
        src, png = os.path.join(tmp, "splash.svg"), os.path.join(tmp, "splash.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "--format", "png", "-o", png, src], check=True)
        with open(png, "rb") as f:
            return f.read()


def splash():
    picture = base64.b64encode(rendered(backdrop())).decode("ascii")
    body = (
        f'<image width="{WIDTH}" height="{HEIGHT}" href="data:image/png;base64,{picture}"/>\n'
        + waiting_dots(1300)
    )
    return svg_doc(WIDTH, HEIGHT, "", body)


def main():
    print(write_look("preloadmovie", 1, splash()))


if __name__ == "__main__":
    main()
