#!/usr/bin/env python3
"""Writes the grown-up's gate: a card with a padlock, a bubble for the spelled-out digits, three answer stars and
a keypad of the ten digits, and the answer star's two looks (waiting, answered).

The card's only words are the spelled-out digits (`<text id="GateWords">`, fitted by the app); the keys carry
the digits themselves (`<text id="GateDigitN">`, drawn by the app's text layout), which read the same in every
language. Each key is a named part `GateKeyN`, the close button `GateClose`.
"""

from svgart import cross, fmt, star_path, svg_doc, write_look

W, H = 600, 1040

# One bright colour per key, deep enough that a white digit stands out on it: (face, shade under the face).
KEY_COLOURS = {
    1: ("#EF4B7F", "#B8305C"),
    2: ("#F4772E", "#BC5316"),
    3: ("#E39A00", "#A86F00"),
    4: ("#2FAE62", "#1D7F45"),
    5: ("#16A39B", "#0C746E"),
    6: ("#2B8BE6", "#1A62AB"),
    7: ("#6A5CF0", "#4A3DBA"),
    8: ("#A24DE0", "#7632A9"),
    9: ("#E0485A", "#A82E3D"),
    0: ("#3F7FD9", "#28589F"),
}

KEY_W, KEY_H = 152, 118
COLUMNS = (54, 224, 394)
ROWS = (458, 592, 726, 860)


def key_place(digit):
    if digit == 0:
        return COLUMNS[1], ROWS[3]
    i = digit - 1
    return COLUMNS[i % 3], ROWS[i // 3]


def key(digit):
    x, y = key_place(digit)
    face, shade = KEY_COLOURS[digit]
    r = 34
    return (
        f'<g id="GateKey{digit}">'
        f'<rect x="{x}" y="{y + 10}" width="{KEY_W}" height="{KEY_H}" rx="{r}" fill="{shade}"/>'
        f'<rect x="{x}" y="{y}" width="{KEY_W}" height="{KEY_H}" rx="{r}" fill="{face}"/>'
        f'<rect x="{x + 24}" y="{y + 8}" width="{KEY_W - 48}" height="{fmt(KEY_H * 0.14)}" rx="{fmt(KEY_H * 0.07)}" '
        f'fill="#FFFFFF" opacity="0.28"/>'
        f"</g>\n"
    )


def digit_field(digit):
    x, y = key_place(digit)
    size = 80
    return (
        f'<text id="GateDigit{digit}" x="{fmt(x + KEY_W / 2)}" y="{fmt(y + KEY_H / 2 + size * 0.35)}" '
        f'text-anchor="middle" font-family="Noto Sans" font-weight="bold" font-size="{size}" fill="#FFFFFF" '
        f'data-x="{x}" data-y="{y}" data-width="{KEY_W}" data-height="{KEY_H}">{digit}</text>\n'
    )


def padlock(cx, cy):
    """A round golden padlock with a heart-shaped keyhole: this card is for the grown-ups."""
    bw, bh = 112, 88
    top = cy - 8
    shackle = (
        f'<path d="M{cx - 36},{top} L{cx - 36},{top - 30} A36,36 0 0 1 {cx + 36},{top - 30} L{cx + 36},{top} '
        f'L{cx + 20},{top} L{cx + 20},{top - 30} A20,20 0 0 0 {cx - 20},{top - 30} L{cx - 20},{top} Z" '
        f'fill="#B9C2D6" stroke="#7E88A3" stroke-width="4" stroke-linejoin="round"/>'
    )
    body = (
        f'<rect x="{cx - bw / 2}" y="{top + 6}" width="{bw}" height="{bh}" rx="24" fill="#C98A00"/>'
        f'<rect x="{cx - bw / 2}" y="{top - 2}" width="{bw}" height="{bh}" rx="24" fill="url(#gold)" '
        f'stroke="#C98A00" stroke-width="4"/>'
        f'<rect x="{cx - bw / 2 + 16}" y="{top + 8}" width="{bw - 32}" height="14" rx="7" fill="#FFFFFF" opacity="0.35"/>'
    )
    hole_y = top + bh * 0.42
    keyhole = (
        f'<circle cx="{cx}" cy="{fmt(hole_y)}" r="13" fill="#5A3E00"/>'
        f'<path d="M{cx - 8},{fmt(hole_y + 6)} L{cx + 8},{fmt(hole_y + 6)} L{cx + 5},{fmt(hole_y + 30)} '
        f'L{cx - 5},{fmt(hole_y + 30)} Z" fill="#5A3E00"/>'
    )
    return shackle + body + keyhole


def card():
    defs = (
        '<linearGradient id="rim" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FF5FA2"/>'
        '<stop offset="0.35" stop-color="#FFC93C"/><stop offset="0.7" stop-color="#3DDC84"/>'
        '<stop offset="1" stop-color="#2EA8FF"/></linearGradient>\n'
        '<linearGradient id="paper" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFDF5"/>'
        '<stop offset="1" stop-color="#FFF3D6"/></linearGradient>\n'
        '<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFE27A"/>'
        '<stop offset="1" stop-color="#FFB627"/></linearGradient>\n'
        '<radialGradient id="badge" cx="0.5" cy="0.4" r="0.6"><stop offset="0" stop-color="#FFFFFF"/>'
        '<stop offset="1" stop-color="#E6E0FF"/></radialGradient>\n'
    )
    body = [
        f'<rect x="10" y="18" width="{W - 20}" height="{H - 20}" rx="56" fill="#0B0A24" opacity="0.35"/>\n',
        f'<rect x="0" y="0" width="{W}" height="{H - 10}" rx="56" fill="url(#rim)"/>\n',
        f'<rect x="14" y="14" width="{W - 28}" height="{H - 38}" rx="44" fill="url(#paper)"/>\n',
        # the padlock badge at the top
        '<circle cx="300" cy="112" r="82" fill="url(#badge)" stroke="#B9A6FF" stroke-width="5"/>\n',
        padlock(300, 126) + "\n",
    ]
    # little sparkles around the badge
    for sx, sy, r in ((178, 70, 16), (422, 64, 13), (196, 168, 10), (410, 170, 11)):
        body.append(f'<path d="{star_path(sx, sy, r, r * 0.36)}" fill="#FFC93C"/>\n')
    # the close button, round, in the card's top right corner
    body.append(
        '<g id="GateClose">'
        '<circle cx="528" cy="78" r="50" fill="#B8305C"/>'
        '<circle cx="528" cy="72" r="50" fill="#EF4B7F" stroke="#FFFFFF" stroke-width="6"/>'
        + cross(528, 72, 46, "#FFFFFF").rstrip("\n")
        + "</g>\n"
    )
    # the bubble of the words, and the words' field inside it
    body.append(
        '<g id="GateWordsBubble"><rect x="40" y="222" width="520" height="142" rx="36" fill="#EFE9FF" '
        'stroke="#B9A6FF" stroke-width="5"/></g>\n'
    )
    body.append(
        '<text id="GateWords" x="300" y="307" text-anchor="middle" font-family="Noto Sans" font-weight="bold" '
        'font-size="40" fill="#4A3B8F" data-x="60" data-y="230" data-width="480" data-height="126">'
        + "m" * 18
        + "</text>\n"
    )
    # the row where the answer stars sit
    body.append('<g id="GateProgress"><rect x="170" y="380" width="260" height="62" rx="31" fill="#F3EEDD"/></g>\n')
    for d in range(10):
        body.append(key(d))
    for d in range(10):
        body.append(digit_field(d))
    return svg_doc(W, H, defs, "".join(body))


def answer_star(filled):
    s = 60
    if filled:
        defs = (
            '<radialGradient id="shine" cx="0.45" cy="0.4" r="0.6"><stop offset="0" stop-color="#FFF2A8"/>'
            '<stop offset="1" stop-color="#FFB627"/></radialGradient>\n'
        )
        body = (
            f'<path d="{star_path(30, 31, 28, 13, points=5)}" fill="url(#shine)" stroke="#E08A00" stroke-width="3" '
            f'stroke-linejoin="round"/>\n'
        )
    else:
        defs = ""
        body = f'<circle cx="30" cy="30" r="13" fill="#D9D0F5" stroke="#B9A6FF" stroke-width="3"/>\n'
    return svg_doc(s, s, defs, body)


if __name__ == "__main__":
    write_look("ClassParentalGateGraphics", 1, card())
    write_look("ClassParentalGateStar", 1, answer_star(False))
    write_look("ClassParentalGateStar", 2, answer_star(True))
