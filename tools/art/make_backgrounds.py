#!/usr/bin/env python3
"""Writes the two screen backgrounds: the plain black backdrop and the dark canvas background.

The canvas background is stretched to the draw area (about 1080x1320), so it stays quiet: a deep navy
centre fading to black at the edges and a scatter of faint stars, leaving the glowing strokes the
brightest thing on screen.
"""

import random

from svgart import fmt, svg_doc, write_look


def background_black():
    return svg_doc(100, 100, "", '<rect width="100" height="100" fill="#000000"/>\n')


def canvas_background(width=1080, height=1320, stars=70, seed=7):
    defs = (
        f'<radialGradient id="vignette" cx="0.5" cy="0.45" r="0.75">'
        f'<stop offset="0" stop-color="#0d1034"/>'
        f'<stop offset="0.55" stop-color="#080a22"/>'
        f'<stop offset="1" stop-color="#020208"/></radialGradient>\n'
    )
    body = [f'<rect width="{width}" height="{height}" fill="url(#vignette)"/>\n']
    rng = random.Random(seed)
    tints = ["#ffffff", "#c9d4ff", "#ffe9c9", "#d9c9ff"]
    for _ in range(stars):
        x = rng.uniform(10, width - 10)
        y = rng.uniform(10, height - 10)
        r = rng.choice([1.2, 1.5, 1.8, 2.2, 2.8])
        op = rng.uniform(0.18, 0.42)
        body.append(
            f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="{rng.choice(tints)}" '
            f'opacity="{fmt(op)}"/>\n'
        )
    return svg_doc(width, height, defs, "".join(body))


def main():
    print(write_look("ClassBackgroundBlack", 1, background_black()))
    print(write_look("ClassBackground", 1, canvas_background()))


if __name__ == "__main__":
    main()
