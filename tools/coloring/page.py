"""A coloring page built from outlines drawn back to front.

Only the lines are painted; every area stays transparent so fills can show beneath the outline.
A shape marked `cover` hides the lines of everything drawn before it inside its own area (done with
a mask), which is how a head in front of a body reads as in front without filling it. The mask edge
lies on the covering shape's own line, so the hidden line always ends inside that line and no gap
can open where the two meet."""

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

    def svg(self):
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
            if covers_after[first]:
                defs.append('<mask id="m%d" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
                            '<rect width="%d" height="%d" fill="#FFFFFF"/><g fill="#000000">%s</g></mask>'
                            % (first, W, H, W, H, "".join(covers_after[first])))
                g = '<g mask="url(#m%d)">\n%s\n</g>' % (first, g)
            body.append(g)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<defs>%s</defs>\n<g stroke-linecap="round" stroke-linejoin="round">\n%s\n</g>\n</svg>\n'
                % (W, H, W, H, "\n".join(defs), "\n".join(body)))
