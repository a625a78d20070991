#!/usr/bin/env python3
"""Writes the seventeen menu icons: sixteen brushes in menu order, then the new-page icon.

Plain colour brushes are a glowing bead; the three "light" brushes (blacklight, greenlight, bluelight)
are a twinkling star of light, so each sits apart from its plain cousin (purple, green, blue) by shape
as well as by colour. The eraser is drawn as an eraser, since it paints nothing.
"""

import math

from svgart import fmt, blur_filter, glow_filter, heart_path, star_path, tile_look, write_look

DARK = "#1a1c44"


def mix(colour, other, t):
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def bead_gradient(colour):
    """Glossy fill: light spot up-left, full colour at the rim."""
    return (
        f'<radialGradient id="bead" cx="0.5" cy="0.5" r="0.5" fx="0.36" fy="0.34">'
        f'<stop offset="0" stop-color="{mix(colour, "#ffffff", 0.75)}"/>'
        f'<stop offset="0.55" stop-color="{colour}"/>'
        f'<stop offset="1" stop-color="{mix(colour, "#000000", 0.12)}"/></radialGradient>\n'
    )


def halo(shape, colour, opacity=0.8):
    return f'<g fill="{colour}" opacity="{fmt(opacity)}" filter="url(#halo)">{shape}</g>\n'


def dot(colour, halo_opacity=0.8):
    defs = blur_filter("halo", 7) + bead_gradient(colour)
    body = (
        halo('<circle cx="50" cy="50" r="31"/>', colour, halo_opacity)
        + '<circle cx="50" cy="50" r="23" fill="url(#bead)"/>\n'
    )
    return tile_look(defs, body)


def light(colour):
    defs = blur_filter("halo", 8) + glow_filter("glow", 2.5, strength=2) + bead_gradient(mix(colour, "#ffffff", 0.3))
    star = star_path(50, 50, 40, 7)
    small = star_path(50, 50, 27, 5, rotation=-45)
    body = (
        halo('<circle cx="50" cy="50" r="27"/>', colour, 0.9)
        + f'<path d="{small}" fill="{mix(colour, "#ffffff", 0.35)}" opacity="0.8"/>\n'
        + f'<path d="{star}" fill="{mix(colour, "#ffffff", 0.2)}" filter="url(#glow)"/>\n'
        + '<circle cx="50" cy="50" r="12" fill="url(#bead)"/>\n'
    )
    return tile_look(defs, body)


def heart(colour):
    defs = blur_filter("halo", 6) + bead_gradient(colour)
    shape = heart_path(50, 52, 64)
    body = halo(f'<path d="{shape}"/>', colour) + f'<path d="{shape}" fill="url(#bead)"/>\n'
    return tile_look(defs, body)


def flower(petal, centre):
    defs = blur_filter("halo", 6) + bead_gradient(petal)
    petals = "".join(
        f'<circle cx="{fmt(50 + 16 * math.cos(math.radians(-90 + k * 72)))}" '
        f'cy="{fmt(50 + 16 * math.sin(math.radians(-90 + k * 72)))}" r="13"/>'
        for k in range(5)
    )
    body = (
        halo(petals, petal)
        + f'<g fill="url(#bead)">{petals}</g>\n'
        + f'<circle cx="50" cy="50" r="9.5" fill="{centre}" stroke="#ff9f1a" stroke-width="2"/>\n'
    )
    return tile_look(defs, body)


def eraser():
    """A two-tone eraser block seen slightly from above, with a few rubbed-off crumbs."""
    defs = glow_filter("glow", 2.5)
    top_rubber = "M30,34 H72 Q78,34 78,40 V56 Q78,62 72,62 H30 Z"
    top_sleeve = "M28,34 H48 V62 H28 Q22,62 22,56 V40 Q22,34 28,34 Z"
    side_rubber = "M30,62 H72 Q78,62 78,56 V64 Q78,70 72,70 H30 Z"
    side_sleeve = "M22,56 Q22,62 28,62 H48 V70 H28 Q22,70 22,64 Z"
    outline = "M28,34 H72 Q78,34 78,40 V64 Q78,70 72,70 H28 Q22,70 22,64 V40 Q22,34 28,34 Z"
    body = (
        '<g transform="rotate(-28 50 52)" filter="url(#glow)">'
        f'<path d="{side_rubber}" fill="#d9668a"/><path d="{side_sleeve}" fill="#2458c4"/>'
        f'<path d="{top_rubber}" fill="#ff9fbd"/><path d="{top_sleeve}" fill="#4a9bff"/>'
        '<path d="M28,40 H44" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>'
        f'<path d="{outline}" fill="none" stroke="{DARK}" stroke-width="2.5"/>'
        "</g>\n"
        '<g fill="#ff9fbd"><circle cx="70" cy="80" r="3.5"/><circle cx="79" cy="76" r="2.5"/>'
        '<circle cx="62" cy="84" r="2.5"/></g>\n'
    )
    return tile_look(defs, body)


def new_page():
    """A blank sheet with a green plus and a twinkle: start again."""
    defs = glow_filter("glow", 3) + glow_filter("twinkle", 2, strength=2)
    sheet = "M30,18 H56 L70,32 V78 Q70,82 66,82 H30 Q26,82 26,78 V22 Q26,18 30,18 Z"
    fold = "M56,18 V28 Q56,32 60,32 H70 Z"
    body = (
        f'<path d="{sheet}" fill="#ffffff" filter="url(#glow)"/>\n'
        f'<path d="{fold}" fill="#c8d0ff"/>\n'
        f'<path d="{star_path(22, 24, 11, 3)}" fill="#ffe14d" filter="url(#twinkle)"/>\n'
        f'<circle cx="68" cy="70" r="16" fill="#2fd46a" stroke="{DARK}" stroke-width="3"/>\n'
        '<path d="M68,61 V79 M59,70 H77" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>\n'
    )
    return tile_look(defs, body)


# menu order, which is also the order of the brush table
ICONS = [
    ("blue", lambda: dot("#3a78ff", halo_opacity=0.95)),
    ("green", lambda: dot("#22c94a")),
    ("red", lambda: dot("#ff2b3a")),
    ("heart", lambda: heart("#ff3d7f")),
    ("flower", lambda: flower("#ff6ad5", "#ffe14d")),
    ("yellow", lambda: dot("#ffd81a")),
    ("brown", lambda: dot("#b0662e")),
    ("skin", lambda: dot("#f5c29a")),
    ("purple", lambda: dot("#b04dff")),
    ("black", eraser),
    ("blacklight", lambda: light("#8a3dff")),
    ("white", lambda: dot("#ffffff", halo_opacity=0.55)),
    ("pink", lambda: dot("#ff6ec7")),
    ("greenlight", lambda: light("#b6ff2e")),
    ("orange", lambda: dot("#ff8a1a")),
    ("bluelight", lambda: light("#35e6ff")),
    ("new page", new_page),
]


def main():
    for look, (_, make) in enumerate(ICONS, start=1):
        print(write_look("ClassEffectIcon", look, make()))


if __name__ == "__main__":
    main()
