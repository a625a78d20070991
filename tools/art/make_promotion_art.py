#!/usr/bin/env python3
"""Writes the controls of the promotion form: the close, open and update buttons with their localized words,
the loading dots, the heading ribbon with three little app tiles, and the two round arrows.

Words are `<text id="Key">` fields whose design text (a row of "m") and design size give the room the
translation is fitted into; the app draws them, never the SVG renderer. The heading and the loading label speak
in pictures only, so they read the same in every language and to children who cannot read yet.
"""

from svgart import blur_filter, cross, fmt, star_path, svg_doc, write_look


def pill_button(w, h, top, bottom, shade):
    """A fat rounded button with a darker base under it and a soft shine on top."""
    r = (h - 10) / 2
    return (
        f'<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
        f'<stop offset="1" stop-color="{bottom}"/></linearGradient>\n',
        f'<rect x="0" y="10" width="{w}" height="{h - 10}" rx="{fmt(r)}" fill="{shade}"/>\n'
        f'<rect x="0" y="0" width="{w}" height="{h - 10}" rx="{fmt(r)}" fill="url(#face)"/>\n'
        f'<rect x="{fmt(r * 0.7)}" y="{fmt((h - 10) * 0.1)}" width="{fmt(w - r * 1.4)}" height="{fmt((h - 10) * 0.22)}" '
        f'rx="{fmt((h - 10) * 0.11)}" fill="#ffffff" opacity="0.28"/>\n',
    )


def text_field(key, x, y, w, h, chars, fill, bold=True, size=36):
    weight = ' font-weight="bold"' if bold else ""
    return (
        f'<text id="{key}" x="{fmt(x + w / 2)}" y="{fmt(y + h / 2 + size * 0.35)}" text-anchor="middle" '
        f'font-family="Noto Sans"{weight} font-size="{size}" fill="{fill}" data-x="{fmt(x)}" data-y="{fmt(y)}" '
        f'data-width="{fmt(w)}" data-height="{fmt(h)}">{"m" * chars}</text>\n'
    )


def icon_disc(cx, cy, r):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="#ffffff"/>\n'


def play_triangle(cx, cy, size, fill):
    a = size * 0.5
    return (
        f'<path d="M{fmt(cx - a * 0.7)},{fmt(cy - a)} L{fmt(cx + a)},{fmt(cy)} L{fmt(cx - a * 0.7)},{fmt(cy + a)} Z" '
        f'fill="{fill}" stroke="{fill}" stroke-width="8" stroke-linejoin="round"/>\n'
    )


def up_arrow(cx, cy, size, fill):
    a = size * 0.5
    pts = [(0, -a), (a, -a * 0.05), (a * 0.38, -a * 0.05), (a * 0.38, a), (-a * 0.38, a), (-a * 0.38, -a * 0.05),
           (-a, -a * 0.05)]
    p = " L".join(f"{fmt(cx + x)},{fmt(cy + y)}" for x, y in pts)
    return f'<path d="M{p} Z" fill="{fill}" stroke="{fill}" stroke-width="6" stroke-linejoin="round"/>\n'


def word_button(key, top, bottom, shade, icon):
    """A one-word button: a round white icon at the left, the word beside it."""
    w, h = 420, 120
    defs, body = pill_button(w, h, top, bottom, shade)
    cy = (h - 10) / 2
    body += icon_disc(58, cy, 38) + icon(cy)
    body += text_field(key, 108, 8, 292, 94, 8, "#ffffff")
    return svg_doc(w, h, defs, body)


def close_button():
    return word_button("Close", "#ff7396", "#e23a63", "#b01f45", lambda cy: cross(58, cy, 40, "#e23a63"))


def open_label():
    return word_button("Open", "#3fd68a", "#14a053", "#0c7a3c", lambda cy: play_triangle(62, cy, 38, "#14a053"))


def update_button():
    """Two rows beside an up arrow: the new-version notice over the word that asks for the update."""
    w, h = 600, 124
    defs, body = pill_button(w, h, "#ffc94a", "#f28c00", "#c56a00")
    cy = (h - 10) / 2
    body += icon_disc(60, cy, 42) + up_arrow(60, cy + 2, 48, "#22b863")
    body += f'<path d="{star_path(100, 18, 15, 4.5)}" fill="#ffffff"/>\n'
    body += text_field("NewVersion", 112, 4, 464, 50, 16, "#5a2a00", bold=False)
    body += text_field("Update", 112, 50, 464, 60, 9, "#ffffff")
    return svg_doc(w, h, defs, body)


def loading_dots():
    w, h = 300, 100
    defs = blur_filter("soft", 7)
    body = ""
    for x, c in ((60, "#ff5fa2"), (150, "#ffd93d"), (240, "#3ee0ff")):
        body += f'<circle cx="{x}" cy="50" r="30" fill="{c}" opacity="0.55" filter="url(#soft)"/>\n'
        body += f'<circle cx="{x}" cy="50" r="20" fill="{c}"/>\n'
        body += f'<circle cx="{x - 7}" cy="43" r="6" fill="#ffffff" opacity="0.7"/>\n'
    return svg_doc(w, h, defs, body)


def app_tile(x, y, s, picture):
    return (
        f'<rect x="{fmt(x + 3)}" y="{fmt(y + 6)}" width="{s}" height="{s}" rx="{fmt(s * 0.24)}" fill="#000000" opacity="0.18"/>\n'
        f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{s}" height="{s}" rx="{fmt(s * 0.24)}" fill="#ffffff"/>\n' + picture
    )


def heading():
    w, h = 900, 130
    defs = (
        '<linearGradient id="band" x1="0" y1="0" x2="1" y2="0">'
        '<stop offset="0" stop-color="#ff5fa2"/><stop offset="0.3" stop-color="#ffb627"/>'
        '<stop offset="0.55" stop-color="#ffe04d"/><stop offset="0.78" stop-color="#3ddc84"/>'
        '<stop offset="1" stop-color="#2ea8ff"/></linearGradient>\n'
        '<radialGradient id="sun" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffe680"/>'
        '<stop offset="1" stop-color="#ffb627"/></radialGradient>\n'
    )
    body = ""
    # ribbon tails folded behind the band
    body += '<path d="M20,40 L130,40 L130,110 L20,110 L50,75 Z" fill="#d93f83"/>\n'
    body += '<path d="M880,40 L770,40 L770,110 L880,110 L850,75 Z" fill="#1f7fd1"/>\n'
    body += '<path d="M110,110 L130,110 L130,124 Z" fill="#8e2456"/><path d="M790,110 L770,110 L770,124 Z" fill="#155a96"/>\n'
    body += '<rect x="110" y="14" width="680" height="96" rx="30" fill="url(#band)"/>\n'
    body += '<rect x="140" y="22" width="620" height="18" rx="9" fill="#ffffff" opacity="0.3"/>\n'
    s = 78
    y = 24
    # a paint palette, a smiling star and a heart: three of the maker's apps
    palette = (
        f'<ellipse cx="{310}" cy="{y + 39}" rx="28" ry="24" fill="#ffb627"/>'
        f'<circle cx="298" cy="{y + 28}" r="6" fill="#ff5fa2"/><circle cx="316" cy="{y + 24}" r="6" fill="#3ddc84"/>'
        f'<circle cx="328" cy="{y + 38}" r="6" fill="#2ea8ff"/><circle cx="304" cy="{y + 50}" r="7" fill="#ffffff"/>\n'
    )
    body += app_tile(271, y, s, palette)
    star = (
        f'<path d="{star_path(450, y + 41, 30, 13, points=5)}" fill="url(#sun)" stroke="#f29b00" stroke-width="3" '
        'stroke-linejoin="round"/>'
        f'<circle cx="443" cy="{y + 39}" r="3" fill="#4a3b8f"/><circle cx="457" cy="{y + 39}" r="3" fill="#4a3b8f"/>\n'
    )
    body += app_tile(411, y, s, star)
    heart = (
        f'<path d="M590,{y + 62} C582,{y + 55} 563,{y + 44} 563,{y + 31} C563,{y + 21} 571,{y + 16} 578,{y + 16} '
        f'C584,{y + 16} 588,{y + 20} 590,{y + 25} C592,{y + 20} 596,{y + 16} 602,{y + 16} '
        f'C609,{y + 16} 617,{y + 21} 617,{y + 31} C617,{y + 44} 598,{y + 55} 590,{y + 62} Z" fill="#ff4f7b"/>\n'
    )
    body += app_tile(551, y, s, heart)
    for cx, cy, r, c in ((205, 62, 20, "#ffffff"), (700, 60, 18, "#ffffff"), (238, 34, 9, "#fff3a0"),
                         (668, 92, 10, "#fff3a0"), (60, 20, 12, "#ffe04d"), (842, 22, 12, "#ff8fab")):
        body += f'<path d="{star_path(cx, cy, r, r * 0.3)}" fill="{c}"/>\n'
    return svg_doc(w, h, defs, body)


def arrow(pointing_right):
    w = h = 140
    cx, cy = 70, 66
    defs = (
        '<radialGradient id="ball" cx="0.38" cy="0.32" r="0.75"><stop offset="0" stop-color="#fff09a"/>'
        '<stop offset="1" stop-color="#ffb020"/></radialGradient>\n'
    )
    body = f'<circle cx="{cx}" cy="{cy + 6}" r="62" fill="#000000" opacity="0.22"/>\n'
    body += f'<circle cx="{cx}" cy="{cy}" r="62" fill="#ffffff"/>\n'
    body += f'<circle cx="{cx}" cy="{cy}" r="55" fill="url(#ball)"/>\n'
    # a filled chevron, nudged towards where it points
    d = 1 if pointing_right else -1
    pts = [(-14, -34), (8, -34), (30, 0), (8, 34), (-14, 34), (8, 0)]
    p = " L".join(f"{fmt(cx + 4 * d + x * d)},{fmt(cy + y)}" for x, y in pts)
    body += f'<path d="M{p} Z" fill="#ffffff" stroke="#f28c00" stroke-width="5" stroke-linejoin="round"/>\n'
    return svg_doc(w, h, defs, body)


def main():
    write_look("ClassAffButClose", 1, close_button())
    write_look("ClassAffButOpen", 1, open_label())
    write_look("ClassAffButUpdate", 1, update_button())
    write_look("ClassAffLoadingText", 1, loading_dots())
    write_look("ClassAffTitleOurNewApps", 1, heading())
    write_look("ClassAffPromoArrow", 1, arrow(True))
    write_look("ClassAffPromoArrowLeft", 1, arrow(False))


if __name__ == "__main__":
    main()
