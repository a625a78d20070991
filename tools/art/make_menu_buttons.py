#!/usr/bin/env python3
"""Writes the menu buttons that sit beside the palette and the brushes: the colour wheel that changes the
palette strip, the coloring-pages button, and the music button (on and muted).

All of them use the shared dark tile, so they line up with the brush icons in the same rows.
"""

import math

from svgart import fmt, glow_filter, star_path, tile_look, write_look

WHEEL_HUES = ["#ff2a2a", "#ff7a1a", "#ffc21a", "#fff01a", "#9ae02a", "#1fbf4a",
              "#1fd6c8", "#2a9dff", "#2a4bff", "#8a3dff", "#e03dff", "#ff4fa0"]


def colour_wheel():
    cx, cy, r = 50, 50, 33
    n = len(WHEEL_HUES)
    wedges = []
    for i, c in enumerate(WHEEL_HUES):
        a0 = math.radians(-90 + i * 360 / n)
        a1 = math.radians(-90 + (i + 1) * 360 / n)
        x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
        x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
        wedges.append(
            f'<path d="M{cx},{cy} L{fmt(x0)},{fmt(y0)} A{r},{r} 0 0 1 {fmt(x1)},{fmt(y1)} Z" fill="{c}"/>'
        )
    defs = glow_filter("glow", 4)
    body = (
        f'<g filter="url(#glow)">{"".join(wedges)}</g>\n'
        f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.85"/>\n'
        f'<circle cx="{cx}" cy="{cy}" r="11" fill="#ffffff" stroke="#1a1c44" stroke-width="3"/>\n'
    )
    return tile_look(defs, body)


def coloring_page():
    defs = glow_filter("glow", 3)
    page = (
        '<g transform="rotate(-8 44 48)">'
        '<rect x="19" y="17" width="50" height="62" rx="6" fill="#ffffff" filter="url(#glow)"/>'
        f'<path d="{star_path(44, 46, 18, 8, points=5)}" fill="#ffd93d" stroke="#2b2b44" '
        'stroke-width="3" stroke-linejoin="round"/>'
        '<path d="M28,70 H60" stroke="#2b2b44" stroke-width="3" stroke-linecap="round" opacity="0.35"/>'
        "</g>\n"
    )
    # the crayon lies across the page corner, tip towards the star
    crayon = (
        '<g transform="translate(69 71) rotate(-135) scale(1.15)">'
        '<rect x="-20" y="-7" width="32" height="14" rx="3" fill="#ff4f7b" stroke="#1a1c44" stroke-width="2"/>'
        '<rect x="-12" y="-7" width="10" height="14" fill="#c9295a"/>'
        '<path d="M12,-7 L25,0 L12,7 Z" fill="#ff8fab" stroke="#1a1c44" stroke-width="2" '
        'stroke-linejoin="round"/>'
        "</g>\n"
    )
    return tile_look(defs, page + crayon)


def note(colour):
    """Two beamed eighth notes, left of centre so the sound waves fit on the right."""
    return (
        f'<g fill="{colour}">'
        '<ellipse cx="24" cy="70" rx="10" ry="7.5" transform="rotate(-20 24 70)"/>'
        '<ellipse cx="50" cy="64" rx="10" ry="7.5" transform="rotate(-20 50 64)"/>'
        '<rect x="29" y="30" width="5" height="41"/>'
        '<rect x="55" y="24" width="5" height="41"/>'
        '<path d="M29,30 L60,22 L60,33 L29,41 Z"/>'
        "</g>"
    )


def music_on():
    defs = glow_filter("glow", 3, strength=2)
    waves = (
        '<g fill="none" stroke="#5ee0ff" stroke-width="5" stroke-linecap="round" filter="url(#glow)">'
        '<path d="M70,37 Q77,47 70,57"/>'
        '<path d="M79,28 Q91,47 79,66"/>'
        "</g>\n"
    )
    body = f'<g filter="url(#glow)">{note("#ffd93d")}</g>\n' + waves
    return tile_look(defs, body)


def music_off():
    defs = glow_filter("glow", 3)
    cross = (
        # a tile-coloured cut under the red bar keeps the bar readable over the note
        '<path d="M24,24 L78,78" stroke="#141638" stroke-width="15" stroke-linecap="round"/>'
        '<path d="M24,24 L78,78" stroke="#ff3b3b" stroke-width="8" stroke-linecap="round" '
        'filter="url(#glow)"/>\n'
    )
    body = f'<g opacity="0.75">{note("#9aa0c8")}</g>\n' + cross
    return tile_look(defs, body)


def main():
    print(write_look("ClassButColorWheel", 1, colour_wheel()))
    print(write_look("ClassMenuColoringPage", 1, coloring_page()))
    print(write_look("ClassButSound", 1, music_on()))
    print(write_look("ClassButSound", 2, music_off()))


if __name__ == "__main__":
    main()
