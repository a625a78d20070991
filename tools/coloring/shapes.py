"""Geometry helpers that return bare SVG shape markup (no paint), so one shape can serve as an
outline, as a mask cut-out and as a clip area."""
import math


def _f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def _tr(rot, cx, cy):
    return ' transform="rotate(%s %s %s)"' % (_f(rot), _f(cx), _f(cy)) if rot else ""


def circle(cx, cy, r):
    return '<circle cx="%s" cy="%s" r="%s"/>' % (_f(cx), _f(cy), _f(r))


def ellipse(cx, cy, rx, ry, rot=0):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
        _f(cx), _f(cy), _f(rx), _f(ry), _tr(rot, cx, cy))


def rect(x, y, w, h, r=0, rot=0):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"%s/>' % (
        _f(x), _f(y), _f(w), _f(h), _f(r), _tr(rot, x + w / 2, y + h / 2))


def path(d, rot=0, cx=0, cy=0):
    return '<path d="%s"%s/>' % (d, _tr(rot, cx, cy))


def poly(points, closed=True):
    d = "M" + " L".join("%s %s" % (_f(x), _f(y)) for x, y in points)
    return path(d + (" Z" if closed else ""))


def line(x1, y1, x2, y2):
    return poly([(x1, y1), (x2, y2)], closed=False)


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def scallop(cx, cy, rx, ry, n, bump, start=-90):
    """A closed ring of n round bumps around an ellipse: clouds, manes, flower heads."""
    pts = []
    for i in range(n):
        a = math.radians(start + i * 360.0 / n)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    d = "M%s %s" % (_f(pts[0][0]), _f(pts[0][1]))
    for i in range(n):
        x2, y2 = pts[(i + 1) % n]
        d += " A%s %s 0 0 1 %s %s" % (_f(bump), _f(bump), _f(x2), _f(y2))
    return path(d + " Z")


def blob(points):
    """A smooth closed curve through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    d = "M%s %s" % (_f(points[0][0]), _f(points[0][1]))
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%s %s %s %s %s %s" % (_f(c1[0]), _f(c1[1]), _f(c2[0]), _f(c2[1]), _f(p2[0]), _f(p2[1]))
    return path(d + " Z")


def curve(points):
    """A smooth open curve through the points."""
    n = len(points)
    d = "M%s %s" % (_f(points[0][0]), _f(points[0][1]))
    for i in range(n - 1):
        p0 = points[i - 1] if i > 0 else points[i]
        p1, p2 = points[i], points[i + 1]
        p3 = points[i + 2] if i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%s %s %s %s %s %s" % (_f(c1[0]), _f(c1[1]), _f(c2[0]), _f(c2[1]), _f(p2[0]), _f(p2[1]))
    return path(d)


def sample(points, steps=12):
    """Points along the smooth curve through `points`, as curve() draws it."""
    out = []
    n = len(points)
    for i in range(n - 1):
        p0 = points[i - 1] if i > 0 else points[i]
        p1, p2 = points[i], points[i + 1]
        p3 = points[i + 2] if i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        for s in range(steps):
            t = s / steps
            u = 1 - t
            out.append((u ** 3 * p1[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * p2[0],
                        u ** 3 * p1[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * p2[1]))
    out.append(points[-1])
    return out


def tube(points, w0, w1=None, cap_start=True, cap_end=True):
    """The closed outline of a thick smooth band along the curve: tails, trunks, stems, necks.
    Its width goes from w0 to w1; the ends are round unless switched off (then cut square)."""
    w1 = w0 if w1 is None else w1
    c = sample(points)
    n = len(c)
    left, right = [], []
    for i, (x, y) in enumerate(c):
        ax, ay = c[max(i - 1, 0)]
        bx, by = c[min(i + 1, n - 1)]
        dx, dy = bx - ax, by - ay
        d = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / d, dx / d
        r = (w0 + (w1 - w0) * i / (n - 1)) / 2
        left.append((x + nx * r, y + ny * r))
        right.append((x - nx * r, y - ny * r))

    def cap(p_from, centre, r, forward):
        a0 = math.atan2(p_from[1] - centre[1], p_from[0] - centre[0])
        return [(centre[0] + r * math.cos(a0 + forward * math.pi * k / 10),
                 centre[1] + r * math.sin(a0 + forward * math.pi * k / 10)) for k in range(1, 10)]

    pts = list(left)
    if cap_end:
        pts += cap(left[-1], c[-1], w1 / 2, -1)
    pts += right[::-1]
    if cap_start:
        pts += cap(right[0], c[0], w0 / 2, -1)
    return poly(pts)
