#!/usr/bin/env python3
"""Writes the picture tools that stand in the strip above the canvas: undo and redo (each bright, and dimmed for
when there is nothing to take back or bring again), save and the gallery; and the gallery's own controls: its close
button, the delete button on each picture, and the empty gallery's picture.

The four tools sit on the menu tile, so they read as one set with the brushes below.
"""

from svgart import cross, fmt, glow_filter, star_path, svg_doc, tile_look, write_look

INK = "#1a1c44"


def arrow(colour, mirrored):
    """A fat arrow back to the left (undo); mirrored, on to the right (redo)."""
    # a head pointing left, its shaft turning round below it: back to what was before
    shaft = "M32,42 H60 A20,20 0 0 1 60,82 H42"
    body = (
        f'<path d="{shaft}" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round" '
        'stroke-linejoin="round"/>'
        f'<path d="{shaft}" fill="none" stroke="{colour}" stroke-width="12" stroke-linecap="round" '
        'stroke-linejoin="round"/>'
        f'<path d="M10,42 L38,20 L38,64 Z" fill="{colour}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
    )
    if mirrored:
        body = f'<g transform="translate(100 0) scale(-1 1)">{body}</g>'
    return body


def undo_redo(mirrored, dimmed):
    defs = glow_filter("glow", 3, strength=2)
    if dimmed:
        return tile_look("", f'<g opacity="0.38">{arrow("#8a8fb8", mirrored)}</g>\n')
    colour = "#ffb23d" if not mirrored else "#4fd8ff"
    return tile_look(defs, f'<g filter="url(#glow)">{arrow(colour, mirrored)}</g>\n')


def little_picture(x, y, w, h, rotate=0, sky="#6fd0ff"):
    """A framed picture: sky, a sun, a green hill, in a white frame."""
    sun_r = h * 0.16
    return (
        f'<g transform="rotate({fmt(rotate)} {fmt(x + w / 2)} {fmt(y + h / 2)})">'
        f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="5" fill="#ffffff" '
        f'stroke="{INK}" stroke-width="3"/>'
        f'<rect x="{fmt(x + 5)}" y="{fmt(y + 5)}" width="{fmt(w - 10)}" height="{fmt(h - 10)}" rx="2" fill="{sky}"/>'
        f'<circle cx="{fmt(x + w * 0.7)}" cy="{fmt(y + h * 0.33)}" r="{fmt(sun_r)}" fill="#ffd93d"/>'
        f'<path d="M{fmt(x + 5)},{fmt(y + h - 5)} Q{fmt(x + w * 0.35)},{fmt(y + h * 0.42)} '
        f'{fmt(x + w - 5)},{fmt(y + h - 5)} Z" fill="#4cd964"/>'
        "</g>"
    )


def save():
    defs = glow_filter("glow", 3)
    picture = f'<g filter="url(#glow)">{little_picture(16, 18, 56, 46)}</g>'
    # a green badge with a white arrow down: the picture goes in and is kept
    badge = (
        f'<circle cx="68" cy="66" r="19" fill="#22c55e" stroke="{INK}" stroke-width="3"/>'
        '<path d="M68,53 L68,73" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>'
        '<path d="M58,65 L68,77 L78,65" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" '
        'stroke-linejoin="round"/>'
    )
    return tile_look(defs, picture + "\n" + badge + "\n")


def gallery():
    defs = glow_filter("glow", 3)
    stack = (
        little_picture(14, 24, 48, 40, rotate=-14, sky="#ff8fc8")
        + little_picture(38, 22, 48, 40, rotate=12, sky="#b58cff")
        + little_picture(24, 38, 52, 42, rotate=0)
    )
    return tile_look(defs, f'<g filter="url(#glow)">{stack}</g>\n')


def close_button():
    """A big round pink button with a white X, as the other forms' close buttons read."""
    defs = glow_filter("glow", 4)
    body = (
        f'<circle cx="60" cy="60" r="50" fill="#ff4f7b" stroke="#ffffff" stroke-width="6" filter="url(#glow)"/>\n'
        + cross(60, 60, 52, "#ffffff")
    )
    return svg_doc(120, 120, defs, body)


def delete_button():
    """A small red round button with a white bin: it asks the grown-up first."""
    body = (
        f'<circle cx="40" cy="40" r="36" fill="#e5484d" stroke="#ffffff" stroke-width="5"/>\n'
        '<rect x="24" y="24" width="32" height="6" rx="3" fill="#ffffff"/>'
        '<rect x="34" y="18" width="12" height="7" rx="3" fill="#ffffff"/>'
        '<path d="M27,33 L53,33 L50,60 Q49.5,63 46,63 L34,63 Q30.5,63 30,60 Z" fill="#ffffff"/>'
        '<path d="M35,38 L36,57 M40,38 L40,57 M45,38 L44,57" stroke="#e5484d" stroke-width="3" '
        'stroke-linecap="round"/>\n'
    )
    return svg_doc(80, 80, "", body)


def empty_gallery():
    """No picture yet: an empty dashed frame with twinkles, and the save button's badge inside it."""
    defs = glow_filter("glow", 5, strength=2)
    body = (
        '<rect x="30" y="30" width="340" height="280" rx="26" fill="#1b1d48" stroke="#7f86ff" stroke-width="8" '
        'stroke-dasharray="26 18" stroke-linecap="round"/>\n'
        f'<g filter="url(#glow)">{little_picture(135, 95, 130, 105, sky="#6fd0ff")}</g>\n'
        f'<circle cx="252" cy="206" r="36" fill="#22c55e" stroke="{INK}" stroke-width="4"/>'
        '<path d="M252,182 L252,220" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>'
        '<path d="M234,204 L252,226 L270,204" fill="none" stroke="#ffffff" stroke-width="12" '
        'stroke-linecap="round" stroke-linejoin="round"/>\n'
        f'<g filter="url(#glow)" fill="#ffd93d">'
        f'<path d="{star_path(78, 78, 22, 6)}"/><path d="{star_path(330, 96, 16, 5)}"/>'
        f'<path d="{star_path(86, 262, 14, 4)}"/></g>\n'
    )
    return svg_doc(400, 340, defs, body)


def main():
    print(write_look("ClassButUndo", 1, undo_redo(False, False)))
    print(write_look("ClassButUndo", 2, undo_redo(False, True)))
    print(write_look("ClassButRedo", 1, undo_redo(True, False)))
    print(write_look("ClassButRedo", 2, undo_redo(True, True)))
    print(write_look("ClassButSave", 1, save()))
    print(write_look("ClassButGallery", 1, gallery()))
    print(write_look("ClassGalleryClose", 1, close_button()))
    print(write_look("ClassGalleryDelete", 1, delete_button()))
    print(write_look("ClassGalleryEmpty", 1, empty_gallery()))


if __name__ == "__main__":
    main()
