#!/usr/bin/env python3
"""Writes the loading counter: a glowing pill with a twinkle at each end and the live number field
`effect` in the middle, which the app fills in as the brushes load."""

from svgart import glow_filter, star_path, svg_doc, write_look

WIDTH, HEIGHT = 600, 200


def counter():
    defs = (
        '<linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#2c2266"/><stop offset="1" stop-color="#120d30"/></linearGradient>\n'
        '<linearGradient id="rim" x1="0" y1="0" x2="1" y2="0">'
        '<stop offset="0" stop-color="#ff5fc8"/><stop offset="0.5" stop-color="#ffd84d"/>'
        '<stop offset="1" stop-color="#4de8ff"/></linearGradient>\n'
        + glow_filter("glow", 6, strength=2)
    )
    body = (
        '<rect x="14" y="14" width="572" height="172" rx="86" fill="url(#panel)"/>\n'
        '<rect x="14" y="14" width="572" height="172" rx="86" fill="none" stroke="url(#rim)" '
        'stroke-width="7" filter="url(#glow)"/>\n'
        f'<path d="{star_path(96, 100, 40, 9)}" fill="#ffd84d" filter="url(#glow)"/>\n'
        f'<path d="{star_path(504, 100, 40, 9)}" fill="#4de8ff" filter="url(#glow)"/>\n'
        # the live number; the box leaves the twinkles clear
        '<text id="effect" x="300" y="143" text-anchor="middle" font-family="Noto Sans" '
        'font-weight="bold" font-size="120" fill="#ffffff" '
        'data-x="150" data-y="25" data-width="300" data-height="150">1</text>\n'
    )
    return svg_doc(WIDTH, HEIGHT, defs, body)


def main():
    print(write_look("ClassTextEffect", 1, counter()))


if __name__ == "__main__":
    main()
