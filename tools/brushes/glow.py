"""Light-painting primitives for one 128-pixel brush cell.

A cell is drawn as premultiplied floating-point RGBA at SS-times resolution, from soft analytic shapes
(radial profiles, signed distances, thin rays), then averaged down and turned into straight-alpha bytes.
Coordinates are cell pixels with (0, 0) at the cell centre and y pointing down.
"""

import math

import numpy as np

CELL = 128
SS = 3  # supersampling: thin sparkle rays stay smooth after averaging
FADE_START = 44.0  # radius where the safety fade towards the cell border begins
FADE_END = 54.0  # nothing is left beyond this radius, so scaled neighbours never bleed in


def _axis():
    return (np.arange(CELL * SS, dtype=np.float64) + 0.5) / SS - CELL / 2


X, Y = np.meshgrid(_axis(), _axis())
R = np.hypot(X, Y)
THETA = np.arctan2(Y, X)


def smoothstep(edge0, edge1, v):
    t = np.clip((v - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def mix(a, b, t):
    """Per-pixel blend of two colours; t may be a field."""
    t = np.asarray(t)[..., None]
    return np.asarray(a) * (1 - t) + np.asarray(b) * t


class Cell:
    def __init__(self):
        self.premul = np.zeros((CELL * SS, CELL * SS, 4))

    def paint(self, colour, alpha):
        """Lays a layer of straight colour (one colour or a field of them) with the given alpha over the cell."""
        alpha = np.clip(alpha, 0.0, 1.0)
        colour = np.broadcast_to(np.asarray(colour, dtype=np.float64), alpha.shape + (3,))
        src = np.concatenate([colour * alpha[..., None], alpha[..., None]], axis=-1)
        self.premul = src + self.premul * (1 - alpha[..., None])

    def to_rgba8(self):
        """Averages the supersamples, fades the rim to nothing and returns straight-alpha bytes."""
        p = self.premul * (1 - smoothstep(FADE_START, FADE_END, R))[..., None]
        p = p.reshape(CELL, SS, CELL, SS, 4).mean(axis=(1, 3))
        a = p[..., 3:4]
        colour = np.where(a > 1e-6, p[..., :3] / np.maximum(a, 1e-6), 0.0)
        out = np.concatenate([np.clip(colour, 0, 1), np.clip(a, 0, 1)], axis=-1)
        out = np.round(out * 255).astype(np.uint8)
        out[out[..., 3] == 0] = 0  # fully clear pixels carry no stray colour
        return out


def gauss(r, sigma):
    return np.exp(-0.5 * (r / sigma) ** 2)


def soft_disc(r, radius, softness):
    """1 inside the radius, rolling off smoothly over `softness` pixels."""
    return 1 - smoothstep(radius - softness, radius + softness, r)


def rotated(x, y, angle):
    c, s = math.cos(angle), math.sin(angle)
    return c * x + s * y, -s * x + c * y


def rays(count, angle, length, width, cx=0.0, cy=0.0, lengths=None):
    """Brightness of `count` thin rays leaving (cx, cy), evenly spaced from `angle`.

    Each ray is bright at its root and thins and fades to its tip, like a glint on glass.
    `lengths` may give each ray its own length.
    """
    x, y = X - cx, Y - cy
    total = np.zeros_like(X)
    for j in range(count):
        a = angle + 2 * math.pi * j / count
        along, across = rotated(x, y, a)
        ln = lengths[j] if lengths is not None else length
        reach = np.clip(1 - along / ln, 0, 1) * (along > 0)
        thin = width * (0.35 + 0.65 * reach)
        total = np.maximum(total, reach ** 2 * np.exp(-0.5 * (across / np.maximum(thin, 1e-3)) ** 2))
    return total


def heart_distance(cx, cy, size, x=None, y=None):
    """Signed distance to a heart of about `size` pixels across, centred on (cx, cy); negative inside."""
    x = X if x is None else x
    y = Y if y is None else y
    scale = size / 1.21
    # the unit heart runs from its tip at v = 0 up to about v = 1.1; centre it on its box
    px = np.abs((x - cx) / scale)
    py = -(y - cy) / scale + 0.55
    upper = (px + py) > 1.0
    d_lobe = np.hypot(px - 0.25, py - 0.75) - math.sqrt(2) / 4
    m = 0.5 * np.maximum(px + py, 0.0)
    d_low = np.sqrt(np.minimum(px ** 2 + (py - 1.0) ** 2, (px - m) ** 2 + (py - m) ** 2)) * np.sign(px - py)
    return np.where(upper, d_lobe, d_low) * scale


def ellipse_distance(x, y, a, b):
    """Approximate signed distance to an axis-aligned ellipse with half-axes a (along x) and b."""
    k = np.hypot(x / a, y / b)
    return (k - 1) * min(a, b)


def periodic_bump(t, centre, width):
    """A bump at phase `centre` on the unit circle of phases, so that t and t + 1 look the same."""
    d = (t - centre + 0.5) % 1.0 - 0.5
    return math.exp(-0.5 * (d / width) ** 2)
