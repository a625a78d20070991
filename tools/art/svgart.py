"""Small helpers shared by the art generators: writing looks, glow filters, the menu tile, sparkles.

Every look is a plain SVG file with width/height and a matching viewBox, rendered by librsvg.
Only shapes, gradients, clip paths and blur/merge filters are used, so the runtime draws them as drawn here.
"""

import math
import os

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GRAPHICS = os.path.join(REPO, "assets", "graphics")

# The menu tile every 100x100 button and brush icon sits on, so the rows read as one set.
TILE = 100
TILE_INSET = 5
TILE_RADIUS = 20
TILE_TOP = "#25263f"
TILE_BOTTOM = "#0c0c1a"
TILE_EDGE = "#565a9e"
TILE_EDGE_WIDTH = 3


def fmt(v):
    """Numbers without trailing zeros keep the files small and diffable."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return "0" if s == "-0" else s
    return str(v)


def svg_doc(width, height, defs, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n'
        f"<defs>\n{defs}</defs>\n{body}</svg>\n"
    )


def write_look(class_name, look, text):
    folder = os.path.join(GRAPHICS, class_name)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{look}.svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def glow_filter(fid, blur, strength=1):
    """Soft halo under the source: the blurred copy is stacked `strength` times for a brighter glow."""
    merges = "".join('<feMergeNode in="b"/>' for _ in range(strength))
    return (
        f'<filter id="{fid}" x="-60%" y="-60%" width="220%" height="220%">'
        f'<feGaussianBlur in="SourceGraphic" stdDeviation="{fmt(blur)}" result="b"/>'
        f'<feMerge>{merges}<feMergeNode in="SourceGraphic"/></feMerge></filter>\n'
    )


def blur_filter(fid, blur):
    return (
        f'<filter id="{fid}" x="-60%" y="-60%" width="220%" height="220%">'
        f'<feGaussianBlur stdDeviation="{fmt(blur)}"/></filter>\n'
    )


def tile_defs():
    return (
        f'<linearGradient id="tileFill" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{TILE_TOP}"/><stop offset="1" stop-color="{TILE_BOTTOM}"/>'
        f"</linearGradient>\n"
    )


def tile_body():
    size = TILE - 2 * TILE_INSET
    return (
        f'<rect x="{TILE_INSET}" y="{TILE_INSET}" width="{size}" height="{size}" rx="{TILE_RADIUS}" '
        f'fill="url(#tileFill)" stroke="{TILE_EDGE}" stroke-width="{TILE_EDGE_WIDTH}"/>\n'
    )


def tile_look(defs, body):
    """A 100x100 menu button: the shared tile with the picture on top."""
    return svg_doc(TILE, TILE, tile_defs() + defs, tile_body() + body)


def star_path(cx, cy, outer, inner, points=4, rotation=-90.0):
    """A pointed sparkle star; four points with a thin waist reads as a twinkle."""
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(rotation + k * 180.0 / points)
        pts.append(f"{fmt(cx + r * math.cos(a))},{fmt(cy + r * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def heart_path(cx, cy, size):
    """A plump heart, `size` wide, centred on (cx, cy)."""
    s = size / 100.0

    def p(x, y):
        return f"{fmt(cx + x * s)},{fmt(cy + y * s)}"

    return (
        f"M{p(0, 38)} C{p(-8, 30)} {p(-50, 6)} {p(-50, -18)} "
        f"C{p(-50, -38)} {p(-36, -48)} {p(-24, -48)} "
        f"C{p(-12, -48)} {p(-4, -40)} {p(0, -30)} "
        f"C{p(4, -40)} {p(12, -48)} {p(24, -48)} "
        f"C{p(36, -48)} {p(50, -38)} {p(50, -18)} "
        f"C{p(50, 6)} {p(8, 30)} {p(0, 38)} Z"
    )


def cross(cx, cy, size, fill):
    """A plump X drawn as one filled shape (librsvg measures a bare stroked line from the origin)."""
    d, t = size * 0.5, size * 0.16
    pts = [(-t, -d), (t, -d), (t, -t), (d, -t), (d, t), (t, t), (t, d), (-t, d), (-t, t), (-d, t), (-d, -t), (-t, -t)]
    c = s = math.cos(math.pi / 4)
    p = " L".join(f"{fmt(cx + x * c - y * s)},{fmt(cy + x * s + y * c)}" for x, y in pts)
    return f'<path d="M{p} Z" fill="{fill}" stroke="{fill}" stroke-width="4" stroke-linejoin="round"/>\n'
