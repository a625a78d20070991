"""A coloring page built from outlines drawn back to front.

Only the lines are painted; every area stays transparent so fills can show beneath the outline.
A shape marked `cover` hides the lines of everything drawn before it inside its own area (done with
a mask), which is how a head in front of a body reads as in front without filling it. The mask edge
lies on the covering shape's own line, so the hidden line always ends inside that line and no gap
can open where the two meet.

Masks are slow to draw (each one is a whole-page picture), so every page also gets a crisp form for
drawing without anti-aliasing, as the app draws the page it fills: there each mask becomes nested
clip paths, one per covering shape, cutting that shape out of the whole plane. Without anti-aliasing
a mask of black shapes on white keeps exactly the pixels whose centres lie outside every shape, and
so does the clip, so both forms give the same pixels (check_pages.py compares them)."""
import xml.etree.ElementTree as ET

W, H = 1080, 1320
LINE = "#FFFFFF"
WIDTH = 12


class Page:
    def __init__(self, name):
        self.name = name
        self.items = []
        self.probes = []

    def add(self, shape, cover=False, clip=None, solid=False, width=WIDTH):
        """shape: markup from shapes.py (or a list of them). clip: shape(s) the lines are cut to."""
        shapes = shape if isinstance(shape, list) else [shape]
        clips = clip if isinstance(clip, list) or clip is None else [clip]
        self.items.append(dict(shapes=shapes, cover=cover, clip=clips, solid=solid, width=width))

    def probe(self, x, y):
        """A point that must lie in its own closed area, checked by check_pages.py."""
        self.probes.append((x, y))

    def svg(self, crisp=False):
        """The page; `crisp`: the form for drawing without anti-aliasing, clip paths in place of masks."""
        defs, body = [], []
        covers_after = []
        for i, it in enumerate(self.items):
            covers_after.append([s for later in self.items[i + 1:] if later["cover"] for s in later["shapes"]])
        # neighbours hidden by the same shapes share one mask: fewer masks render faster
        runs = []
        for i, it in enumerate(self.items):
            if runs and covers_after[runs[-1][-1]] == covers_after[i]:
                runs[-1].append(i)
            else:
                runs.append([i])
        for run in runs:
            groups = []
            for i in run:
                it = self.items[i]
                paint = ('fill="%s" stroke="%s"' % (LINE, LINE)) if it["solid"] else ('fill="none" stroke="%s"' % LINE)
                g = '<g %s stroke-width="%d">%s</g>' % (paint, it["width"], "".join(it["shapes"]))
                if it["clip"]:
                    defs.append('<clipPath id="c%d">%s</clipPath>' % (i, "".join(it["clip"])))
                    g = '<g clip-path="url(#c%d)">%s</g>' % (i, g)
                groups.append(g)
            g = "\n".join(groups)
            first = run[0]
            if covers_after[first] and crisp:
                for k, shape in enumerate(covers_after[first]):
                    cid = "k%d_%d" % (first, k)
                    defs.append('<clipPath id="%s">%s</clipPath>' % (cid, outside(shape)))
                    g = '<g clip-path="url(#%s)">%s</g>' % (cid, g)
            elif covers_after[first]:
                defs.append('<mask id="m%d" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
                            '<rect width="%d" height="%d" fill="#FFFFFF"/><g fill="#000000">%s</g></mask>'
                            % (first, W, H, W, H, "".join(covers_after[first])))
                g = '<g mask="url(#m%d)">\n%s\n</g>' % (first, g)
            body.append(g)
        crisp_attr = ' shape-rendering="crispEdges"' if crisp else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"%s>\n'
                '<defs>%s</defs>\n<g stroke-linecap="round" stroke-linejoin="round">\n%s\n</g>\n</svg>\n'
                % (W, H, W, H, crisp_attr, "\n".join(defs), "\n".join(body)))


# Far beyond the page on every side, so that a rotated copy still covers it.
PLANE = "M-100000 -100000 H100000 V100000 H-100000 Z"


def _n(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def outline_path(shape):
    """Path data of a shape's outline (circle, ellipse, rect with round corners, path) and its transform."""
    e = ET.fromstring(shape)
    a = lambda k: float(e.get(k, 0))
    tag = e.tag
    if tag in ("circle", "ellipse"):
        cx, cy = a("cx"), a("cy")
        rx, ry = (a("r"), a("r")) if tag == "circle" else (a("rx"), a("ry"))
        d = "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
            _n(cx - rx), _n(cy), _n(rx), _n(ry), _n(cx + rx), _n(cy), _n(rx), _n(ry), _n(cx - rx), _n(cy))
    elif tag == "rect":
        x, y, w, h = a("x"), a("y"), a("width"), a("height")
        r = min(a("rx"), w / 2, h / 2)
        if r <= 0:
            d = "M%s %s H%s V%s H%s Z" % (_n(x), _n(y), _n(x + w), _n(y + h), _n(x))
        else:
            arc = "A%s %s 0 0 1" % (_n(r), _n(r))
            d = "M%s %s H%s %s %s %s V%s %s %s %s H%s %s %s %s V%s %s %s %s Z" % (
                _n(x + r), _n(y), _n(x + w - r), arc, _n(x + w), _n(y + r), _n(y + h - r), arc, _n(x + w - r),
                _n(y + h), _n(x + r), arc, _n(x), _n(y + h - r), _n(y + r), arc, _n(x + r), _n(y))
    elif tag == "path":
        d = e.get("d")
    else:
        raise ValueError("a covering shape must be a circle, ellipse, rect or path, not %s" % tag)
    return d, e.get("transform")


def outside(shape):
    """A clip path of everything but the shape: the plane with the shape cut out (even-odd)."""
    d, transform = outline_path(shape)
    tr = ' transform="%s"' % transform if transform else ""
    return '<path d="%s %s" clip-rule="evenodd"%s/>' % (PLANE, d, tr)
