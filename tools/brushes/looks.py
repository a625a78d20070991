"""The look of every brush: one function per kind of artwork, and the table of brushes that uses them.

Every look is a function of the phase t in [0, 1); frame k of a sheet is drawn at t = k / 32. All motion is
made of functions with period 1 in t (or rotations by a symmetry angle per cycle), so frame 31 runs on into
frame 0 without a jump.

The pictures are shown over black with plain alpha blending and overlap heavily along a stroke, so halos
stay thin in alpha: a trail then builds up into a saturated glow around a white-hot line, like neon.
"""

import math

import numpy as np

from glow import Cell, R, THETA, X, Y, gauss, heart_distance, ellipse_distance, mix, periodic_bump, rays, \
    rgb, rotated, soft_disc

WHITE = np.array([1.0, 1.0, 1.0])
TAU = 2 * math.pi


def orbiting_sparkles(cell, t, count, radius, colour, size, strength, wobble=0.0):
    """`count` tiny four-ray sparkles circling the centre by one gap per cycle, each twinkling in turn.

    Sparkle i sits at the continuous position s = i + t: after one cycle each has taken its neighbour's
    place and brightness, so the loop is seamless.
    """
    for i in range(count):
        s = i + t
        angle = TAU * s / count - math.pi / 2
        r = radius * (1 + wobble * math.sin(TAU * s * 2 / count))
        cx, cy = r * math.cos(angle), r * math.sin(angle)
        twinkle = 0.5 + 0.5 * math.cos(TAU * s * 2 / count)
        glint = strength * (0.25 + 0.75 * twinkle)
        d = np.hypot(X - cx, Y - cy)
        cell.paint(colour, 0.55 * glint * gauss(d, size * 1.6))
        # the cross turns a quarter turn while the ring goes once round, so the last one lands on the first
        star = rays(4, math.pi / 2 * s / count, size * (2.2 + 1.8 * twinkle), 0.55, cx, cy)
        cell.paint(mix(colour, WHITE, 0.7), glint * np.clip(star + gauss(d, size * 0.55), 0, 1))


def glints(cell, t, colour, long_ray, short_ray, width, strength):
    """Eight rays turning by one eighth of a turn per cycle while long and short rays trade lengths."""
    lengths = [(long_ray + short_ray) / 2 + (long_ray - short_ray) / 2 * math.cos(math.pi * (j + t))
               for j in range(8)]
    star = rays(8, TAU * t / 8 - math.pi / 2, 1.0, width, lengths=lengths)
    cell.paint(mix(colour, WHITE, 0.6), strength * star)


def orb(t, body, halo=None, core="#ffffff", halo_alpha=0.36, halo_sigma=22.0, body_radius=27.0,
        body_alpha=0.8, core_radius=8.0, pulse=0.06, glint=0.0, sparkles=0, sparkle_colour=None):
    """A glowing bead: a white-hot core in a coloured body inside a wide, faint halo, breathing once a cycle."""
    body, core = rgb(body), rgb(core)
    halo = rgb(halo) if halo else body
    breathe = math.sin(TAU * t)
    s = 1 + pulse * breathe
    cell = Cell()
    cell.paint(halo, halo_alpha * (0.9 + 0.1 * breathe) * gauss(R, halo_sigma * s))
    heat = gauss(R, core_radius * s * 1.3)
    cell.paint(mix(body, core, heat), body_alpha * np.exp(-(R / (body_radius * s)) ** 2.5))
    cell.paint(core, soft_disc(R, core_radius * s, 3.0))
    if glint:
        glints(cell, t, body, 38 * s, 22 * s, 1.1, glint * (0.8 + 0.2 * breathe))
    if sparkles:
        orbiting_sparkles(cell, t, sparkles, 33, rgb(sparkle_colour) if sparkle_colour else body, 1.6, 0.9)
    return cell


def light_star(t, colour, core="#ffffff"):
    """A star of light: a small hot core, eight slowly turning rays and a halo of the light's colour."""
    colour, core = rgb(colour), rgb(core)
    breathe = math.sin(TAU * t)
    s = 1 + 0.05 * breathe
    cell = Cell()
    cell.paint(colour, 0.36 * gauss(R, 21 * s))
    cell.paint(colour, 0.7 * gauss(R, 11 * s))
    glints(cell, t, colour, 46 * s, 26 * s, 1.8, 1.0)
    cell.paint(mix(colour, core, gauss(R, 5 * s)), soft_disc(R, 7 * s, 3))
    orbiting_sparkles(cell, t, 3, 33, colour, 1.4, 0.7, wobble=0.08)
    return cell


def heart(t, colour="#ff3d7f", rim="#ff1f4f"):
    """A heart beating once a cycle (a strong beat and a softer echo), white-hot inside, with a rosy halo."""
    colour, rim = rgb(colour), rgb(rim)
    beat = periodic_bump(t, 0.15, 0.06) + 0.55 * periodic_bump(t, 0.35, 0.06)
    size = 60 * (1 + 0.07 * beat)
    d = heart_distance(0, 2, size)
    cell = Cell()
    outside = np.maximum(d, 0)
    cell.paint(rim, (0.45 + 0.1 * beat) * np.exp(-outside / 7.5))
    cell.paint(colour, 0.2 * np.exp(-outside / 9))
    # colour deepens to the rim; the white-hot glow inside is a soft oval, so no seams follow the outline
    rim_to_body = np.clip(-d / 6, 0, 1)
    hot = gauss(np.hypot(X / 1.25, Y + size * 0.06), size * 0.17)
    body = mix(mix(rim, colour, rim_to_body), WHITE, 0.88 * hot)
    cell.paint(body, soft_disc(d, 0, 1.4) * 0.95)
    # a glossy highlight on the left lobe that twinkles with the beat
    hx, hy = -size * 0.22, 2 - size * 0.2
    dh = np.hypot(X - hx, Y - hy)
    cell.paint(WHITE, (0.55 + 0.35 * beat) * gauss(dh, 3.2))
    cell.paint(WHITE, (0.35 + 0.65 * beat) * rays(4, math.pi / 2 * t, 11 + 6 * beat, 0.7, hx, hy))
    return cell


def flower(t, petal="#ff6ad5", centre="#ffe14d"):
    """Five glowing petals round a golden centre, swaying and opening a little, with a twinkle on top."""
    petal, centre_c = rgb(petal), rgb(centre)
    sway = math.radians(9) * math.sin(TAU * t)
    open_ = 1 + 0.05 * math.sin(TAU * t + 1.0)
    cell = Cell()
    d = np.full_like(R, 1e9)
    for k in range(5):
        a = sway - math.pi / 2 + TAU * k / 5
        px, py = rotated(X, Y, a)
        d = np.minimum(d, ellipse_distance(px - 17 * open_, py, 14 * open_, 10.5))
    outside = np.maximum(d, 0)
    cell.paint(petal, 0.45 * np.exp(-outside / 6.5))
    cell.paint(petal, 0.2 * np.exp(-outside / 9))
    depth = np.clip(-d / 9, 0, 1)
    shade = mix(petal * 0.92, mix(petal, WHITE, 0.75), depth ** 1.2)
    cell.paint(shade, soft_disc(d, 0, 1.3) * 0.95)
    # a darker vein between petals keeps them apart when they glow
    cell.paint(petal * 0.55, 0.35 * soft_disc(R, 9.5, 1.5) * (1 - soft_disc(R, 7.5, 1.5)))
    cell.paint(rgb("#ff9f1a"), soft_disc(R, 8.6, 1.2))
    cell.paint(mix(centre_c, WHITE, gauss(R, 3.5) * 0.8), soft_disc(R, 7.0, 1.2))
    orbiting_sparkles(cell, t, 2, 38, mix(petal, WHITE, 0.4), 1.3, 0.8)
    return cell


def eraser(t):
    """Never shown: the eraser places no elements. A dim grey disc keeps its sheet like the others."""
    cell = Cell()
    cell.paint(rgb("#606060"), 0.6 * soft_disc(R, 22, 6))
    return cell


# brush name -> look; the order of the brush table
BRUSHES = {
    "blue": lambda t: orb(t, "#3f82ff", halo="#2a5cff", core="#dfeaff", glint=0.35),
    "green": lambda t: orb(t, "#1fd14a", halo="#10c040", core="#e4ffe8", glint=0.35),
    "red": lambda t: orb(t, "#ff2b3a", halo="#ff1830", core="#ffe6dc", halo_alpha=0.3, body_alpha=0.72,
                         glint=0.3),
    "heart": heart,
    "flower": flower,
    "yellow": lambda t: orb(t, "#ffd21a", halo="#ffc400", core="#fffbe6", sparkles=3,
                            sparkle_colour="#fff2a0"),
    "brown": lambda t: orb(t, "#b8612a", halo="#a04c14", core="#ffdcaa", halo_alpha=0.36, glint=0.25),
    "skin": lambda t: orb(t, "#ffbe94", halo="#ff9a6e", core="#fff4ea", halo_alpha=0.26, body_alpha=0.62,
                          glint=0.25),
    "purple": lambda t: orb(t, "#b04dff", halo="#9a35ff", core="#f4e6ff", glint=0.35),
    "black": eraser,
    "blacklight": lambda t: light_star(t, "#8a3dff", core="#efe0ff"),
    "white": lambda t: orb(t, "#eef1ff", halo="#c8d2ff", core="#ffffff", halo_alpha=0.22, glint=0.45,
                           body_alpha=0.5),
    "pink": lambda t: orb(t, "#ff5ec4", halo="#ff3fb4", core="#ffe8f7", halo_alpha=0.3, body_alpha=0.7, sparkles=3,
                          sparkle_colour="#ffc8ec"),
    "greenlight": lambda t: light_star(t, "#b6ff2e", core="#f8ffe0"),
    "orange": lambda t: orb(t, "#ff8a1a", halo="#ff7000", core="#fff0d8", halo_alpha=0.3, body_alpha=0.68,
                            glint=0.3),
    "bluelight": lambda t: light_star(t, "#35e6ff", core="#eaffff"),
}
