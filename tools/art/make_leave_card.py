#!/usr/bin/env python3
"""Writes the leave card that back opens on the main screen, and the ring that fills while "leave" is held.

The card speaks in pictures only: a big green "stay" button with the app's own glowing brush trail, and a small,
quiet "leave" button (a door with an arrow going out) inside a faint ring track. ClassLeaveRing's looks 1 to
RING_STEPS are that ring filled by look/RING_STEPS, drawn over the track while a grown-up holds the button.
"""

import math

from svgart import fmt, glow_filter, star_path, svg_doc, write_look

CARD_W, CARD_H = 640, 780
STAY_C, STAY_R = (320, 300), 200
LEAVE_C, LEAVE_R = (320, 640), 74
RING_R, RING_WIDTH = 100, 16
RING_STEPS = 36
RING_BOX = 2 * (RING_R + RING_WIDTH)  # the ring's own graphic, centred on the leave button

TRAIL = ["#ff4f7b", "#ff9a3d", "#ffd93d", "#7df06a", "#3dd6ff", "#a77bff"]


def card_defs():
    return (
        '<linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#2c2f78"/><stop offset="1" stop-color="#161840"/></linearGradient>\n'
        '<radialGradient id="stay" cx="0.42" cy="0.36" r="0.7">'
        '<stop offset="0" stop-color="#8bf7a3"/><stop offset="0.6" stop-color="#2fd05c"/>'
        '<stop offset="1" stop-color="#159a3c"/></radialGradient>\n'
        '<radialGradient id="leave" cx="0.42" cy="0.36" r="0.75">'
        '<stop offset="0" stop-color="#6f76b0"/><stop offset="1" stop-color="#3a3f73"/></radialGradient>\n'
        + glow_filter("glow", 8)
        + glow_filter("soft", 4)
    )


def panel():
    """The card itself: a deep blue rounded panel with a glowing edge and a few twinkles."""
    sparkles = "".join(
        f'<path d="{star_path(x, y, r, r * 0.32)}" fill="#ffffff" opacity="{o}"/>'
        for x, y, r, o in [(70, 70, 16, 0.8), (580, 110, 12, 0.6), (560, 470, 10, 0.5), (80, 520, 12, 0.55),
                           (110, 720, 9, 0.45), (540, 730, 14, 0.7)]
    )
    return (
        f'<rect x="14" y="14" width="{CARD_W - 28}" height="{CARD_H - 28}" rx="64" fill="url(#panel)" '
        'stroke="#8a8fff" stroke-width="6" filter="url(#soft)"/>\n' + sparkles + "\n"
    )


def brush_with_trail(cx, cy, r):
    """The app's own picture: a brush leaving a trail of glowing dots, in the rainbow of the brushes."""
    dots = []
    n = 9
    for i in range(n):
        t = i / (n - 1)
        # a swinging trail from lower left up to the brush tip
        x = cx - r * 0.62 + t * r * 0.86
        y = cy + r * 0.40 - t * r * 0.52 + math.sin(t * math.pi * 1.6) * r * 0.16
        size = r * (0.06 + 0.05 * t)
        dots.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(size)}" fill="{TRAIL[i % len(TRAIL)]}"/>')
    tip_x, tip_y = cx + r * 0.26, cy - r * 0.14
    brush = (
        f'<g transform="translate({fmt(tip_x)} {fmt(tip_y)}) rotate(-45)">'
        # bristles, ferrule, handle: pointing down-left onto the trail's end
        f'<path d="M0,0 C{fmt(-r*0.1)},{fmt(r*0.02)} {fmt(-r*0.12)},{fmt(r*0.2)} {fmt(-r*0.1)},{fmt(r*0.26)} '
        f'L{fmt(r*0.1)},{fmt(r*0.26)} C{fmt(r*0.12)},{fmt(r*0.2)} {fmt(r*0.1)},{fmt(r*0.02)} 0,0 Z" '
        'fill="#ffd93d" stroke="#1a1c44" stroke-width="5" stroke-linejoin="round"/>'
        f'<rect x="{fmt(-r*0.12)}" y="{fmt(r*0.24)}" width="{fmt(r*0.24)}" height="{fmt(r*0.16)}" rx="6" '
        'fill="#e8ecff" stroke="#1a1c44" stroke-width="5"/>'
        f'<rect x="{fmt(-r*0.09)}" y="{fmt(r*0.38)}" width="{fmt(r*0.18)}" height="{fmt(r*0.52)}" rx="{fmt(r*0.09)}" '
        'fill="#ff4f7b" stroke="#1a1c44" stroke-width="5"/>'
        "</g>"
    )
    stars = (
        f'<path d="{star_path(cx - r * 0.5, cy - r * 0.36, r * 0.17, r * 0.06)}" fill="#ffffff"/>'
        f'<path d="{star_path(cx + r * 0.52, cy + r * 0.42, r * 0.12, r * 0.045)}" fill="#ffffff" opacity="0.9"/>'
    )
    return f'<g filter="url(#soft)">{"".join(dots)}</g>' + brush + stars


def stay_button():
    cx, cy = STAY_C
    r = STAY_R
    return (
        '<g id="ButStay">'
        f'<circle cx="{cx}" cy="{cy + 12}" r="{r}" fill="#0b5a22"/>'
        f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#stay)" stroke="#ffffff" stroke-width="10" filter="url(#glow)"/>'
        f'<ellipse cx="{fmt(cx - r * 0.18)}" cy="{fmt(cy - r * 0.58)}" rx="{fmt(r * 0.46)}" ry="{fmt(r * 0.16)}" '
        'fill="#ffffff" opacity="0.28"/>'
        f'<circle cx="{cx}" cy="{cy}" r="{fmt(r * 0.74)}" fill="#10184a" opacity="0.85"/>'
        + brush_with_trail(cx, cy, r * 0.74)
        + "</g>\n"
    )


def leave_button():
    cx, cy = LEAVE_C
    r = LEAVE_R
    # the faint track the ring fills, part of the button so that a press on it counts
    track = (f'<circle cx="{cx}" cy="{cy}" r="{RING_R}" fill="none" stroke="#ffffff" stroke-opacity="0.16" '
             f'stroke-width="{RING_WIDTH}"/>')
    # an open door with an arrow going out to the right
    dw, dh = r * 0.62, r * 0.98
    dx, dy = cx - r * 0.5, cy - dh / 2
    door = (
        f'<rect x="{fmt(dx)}" y="{fmt(dy)}" width="{fmt(dw)}" height="{fmt(dh)}" rx="6" fill="#1a1c44" '
        'stroke="#e8ecff" stroke-width="6"/>'
        f'<path d="M{fmt(dx)},{fmt(dy)} L{fmt(dx + dw * 0.7)},{fmt(dy + dh * 0.1)} L{fmt(dx + dw * 0.7)},'
        f'{fmt(dy + dh * 1.0)} L{fmt(dx)},{fmt(dy + dh)} Z" fill="#8d94d6" stroke="#e8ecff" stroke-width="5" '
        'stroke-linejoin="round"/>'
        f'<circle cx="{fmt(dx + dw * 0.54)}" cy="{fmt(dy + dh * 0.56)}" r="5" fill="#1a1c44"/>'
    )
    ax, ay = cx + r * 0.06, cy
    arrow = (
        f'<path d="M{fmt(ax)},{fmt(ay - 9)} L{fmt(ax + r * 0.34)},{fmt(ay - 9)} L{fmt(ax + r * 0.34)},{fmt(ay - 24)} '
        f'L{fmt(ax + r * 0.66)},{fmt(ay)} L{fmt(ax + r * 0.34)},{fmt(ay + 24)} L{fmt(ax + r * 0.34)},{fmt(ay + 9)} '
        f'L{fmt(ax)},{fmt(ay + 9)} Z" fill="#ffd93d" stroke="#1a1c44" stroke-width="4" stroke-linejoin="round"/>'
    )
    return (
        '<g id="ButLeave">' + track
        + f'<circle cx="{cx}" cy="{cy + 7}" r="{r}" fill="#15173a"/>'
        + f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#leave)" stroke="#c9ccff" stroke-width="6"/>'
        + door + arrow + "</g>\n"
    )


def card():
    return svg_doc(CARD_W, CARD_H, card_defs(), panel() + stay_button() + leave_button())


def ring(step):
    """The ring filled by step/RING_STEPS, clockwise from the top, in warm glowing colours."""
    c = RING_BOX / 2
    f = step / RING_STEPS
    defs = (
        '<linearGradient id="warm" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#ffe45c"/><stop offset="1" stop-color="#ff7a3d"/></linearGradient>\n'
        + glow_filter("glow", 5)
    )
    style = f'fill="none" stroke="url(#warm)" stroke-width="{RING_WIDTH}" stroke-linecap="round" filter="url(#glow)"'
    if step >= RING_STEPS:
        body = f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{RING_R}" {style}/>\n'
    else:
        a = math.radians(-90 + 360 * f)
        x, y = c + RING_R * math.cos(a), c + RING_R * math.sin(a)
        large = 1 if f > 0.5 else 0
        body = (f'<path d="M{fmt(c)},{fmt(c - RING_R)} A{RING_R},{RING_R} 0 {large} 1 {fmt(x)},{fmt(y)}" '
                f'{style}/>\n')
    # An invisible square as wide as the whole ring, so that every look has the same box and stays in place.
    frame = f'<rect x="0" y="0" width="{RING_BOX}" height="{RING_BOX}" fill="none"/>\n'
    return svg_doc(RING_BOX, RING_BOX, defs, frame + body)


def main():
    write_look("ClassLeaveCard", 1, card())
    for step in range(1, RING_STEPS + 1):
        write_look("ClassLeaveRing", step, ring(step))


if __name__ == "__main__":
    main()
