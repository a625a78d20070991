#!/usr/bin/env python3
"""Writes the sample tree that tools/promo-server serves (tools/promo-server/sample): for each channel a version
file, a main campaigns file and, per campaign, a title file, a screens list and its media; the newest app version;
the country answer.

The campaigns are a realistic update of the seed folder (tools/promotion_seed): some seed campaigns stay listed
(a device that has the seed keeps them without downloading), others are gone (their folders are pruned), and new
ones come to download. Pictures are drawn as SVG in the seed's friendly style, rendered with rsvg-convert and
stored as PNG or JPEG. Run it with Debian's python3 (Pillow): /usr/bin/python3 tools/promo-server/make_sample.py

To add a kind of media, write a maker `make_<kind>(campaign, index, path)` and register it in MEDIA_MAKERS; a
campaign lists its media as (file name, kind) pairs. The output is deterministic.
"""

import io
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "promotion_seed"))
import make_seed as seed  # noqa: E402  (the seed's pictures, titles and settings rows)

from PIL import Image  # noqa: E402

OUT = os.path.join(HERE, "sample")
STORE = "Google"
APP_ID = "0017"
NEWEST_APP_VERSION = "202"
COUNTRY = "us"
MAIN_VERSION = {"Self": "2", "Aff": "2", "AffBanner": "2"}


def f(v):
    return seed.f(v)


# --- motifs beyond the seed's ------------------------------------------------------------------------------------

def rocket(rnd, w, h, accent):
    s = min(w, h)
    out = []
    for _ in range(14):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), s * rnd.uniform(0.01, 0.025)
        out.append(f'<path d="{seed.star_path(x, y, r * 2, 4)}" fill="#ffffff" opacity="0.9"/>')
    out.append(f'<circle cx="{f(w * 0.82)}" cy="{f(h * 0.78)}" r="{f(s * 0.16)}" fill="{accent}"/>'
               f'<ellipse cx="{f(w * 0.82)}" cy="{f(h * 0.78)}" rx="{f(s * 0.26)}" ry="{f(s * 0.05)}" fill="none" '
               f'stroke="#ffffff" stroke-width="{f(s * 0.015)}" opacity="0.8"/>')
    cx, cy, r = w * 0.4, h * 0.5, s * 0.18
    body = seed.BRIGHT[rnd.randrange(8)]
    out.append(f'<g transform="rotate(-30 {f(cx)} {f(cy)})">'
               f'<path d="M{f(cx - r * 0.55)} {f(cy + r * 1.2)} Q{f(cx - r * 0.9)} {f(cy + r * 1.9)} {f(cx)} {f(cy + r * 2.3)} '
               f'Q{f(cx + r * 0.9)} {f(cy + r * 1.9)} {f(cx + r * 0.55)} {f(cy + r * 1.2)} Z" fill="#ffd43b"/>'
               f'<path d="M{f(cx - r * 0.3)} {f(cy + r * 1.2)} Q{f(cx)} {f(cy + r * 1.9)} {f(cx + r * 0.3)} {f(cy + r * 1.2)} Z" fill="#ff6b6b"/>'
               f'<path d="M{f(cx)} {f(cy - r * 1.6)} C{f(cx + r * 0.9)} {f(cy - r * 0.8)} {f(cx + r * 0.7)} {f(cy + r * 0.8)} '
               f'{f(cx + r * 0.55)} {f(cy + r * 1.2)} L{f(cx - r * 0.55)} {f(cy + r * 1.2)} C{f(cx - r * 0.7)} {f(cy + r * 0.8)} '
               f'{f(cx - r * 0.9)} {f(cy - r * 0.8)} {f(cx)} {f(cy - r * 1.6)} Z" fill="{body}" stroke="#ffffff" stroke-width="{f(r * 0.06)}"/>'
               f'<path d="M{f(cx - r * 0.6)} {f(cy + r * 0.4)} L{f(cx - r * 1.1)} {f(cy + r * 1.3)} L{f(cx - r * 0.55)} {f(cy + r * 1.1)} Z" fill="#4dabf7"/>'
               f'<path d="M{f(cx + r * 0.6)} {f(cy + r * 0.4)} L{f(cx + r * 1.1)} {f(cy + r * 1.3)} L{f(cx + r * 0.55)} {f(cy + r * 1.1)} Z" fill="#4dabf7"/>'
               f'<circle cx="{f(cx)}" cy="{f(cy - r * 0.35)}" r="{f(r * 0.42)}" fill="#e7f5ff" stroke="#ffffff" stroke-width="{f(r * 0.08)}"/>'
               + seed.smile(cx, cy - r * 0.35, r * 0.36) + '</g>')
    return "".join(out)


def butterflies(rnd, w, h, accent):
    s = min(w, h)
    out = [f'<path d="M0 {f(h * 0.8)} Q{f(w * 0.3)} {f(h * 0.7)} {f(w * 0.6)} {f(h * 0.8)} T{f(w)} {f(h * 0.78)} L{f(w)} {f(h)} L0 {f(h)} Z" fill="#8ce99a"/>']
    for i in range(7):
        x = w * (0.07 + 0.145 * i)
        out.append(f'<rect x="{f(x - s * 0.008)}" y="{f(h * 0.8)}" width="{f(s * 0.016)}" height="{f(h * 0.2)}" fill="#2f9e44"/>'
                   f'<circle cx="{f(x)}" cy="{f(h * 0.8)}" r="{f(s * 0.04)}" fill="{seed.BRIGHT[(i * 3) % 8]}"/>'
                   f'<circle cx="{f(x)}" cy="{f(h * 0.8)}" r="{f(s * 0.016)}" fill="#fff3bf"/>')
    for i in range(4):
        # One butterfly in each quarter, so that none hides another.
        x, y, r = (0.14 + 0.24 * i + rnd.uniform(-0.03, 0.03)) * w, rnd.uniform(0.3, 0.6) * h, s * rnd.uniform(0.07, 0.1)
        c1, c2 = rnd.choice(seed.BRIGHT), rnd.choice(seed.BRIGHT)
        tilt = rnd.uniform(-20, 20)
        out.append(f'<g transform="rotate({f(tilt)} {f(x)} {f(y)})">'
                   f'<ellipse cx="{f(x - r * 0.7)}" cy="{f(y - r * 0.35)}" rx="{f(r * 0.75)}" ry="{f(r * 0.6)}" fill="{c1}"/>'
                   f'<ellipse cx="{f(x + r * 0.7)}" cy="{f(y - r * 0.35)}" rx="{f(r * 0.75)}" ry="{f(r * 0.6)}" fill="{c1}"/>'
                   f'<ellipse cx="{f(x - r * 0.55)}" cy="{f(y + r * 0.45)}" rx="{f(r * 0.5)}" ry="{f(r * 0.42)}" fill="{c2}"/>'
                   f'<ellipse cx="{f(x + r * 0.55)}" cy="{f(y + r * 0.45)}" rx="{f(r * 0.5)}" ry="{f(r * 0.42)}" fill="{c2}"/>'
                   f'<circle cx="{f(x - r * 0.7)}" cy="{f(y - r * 0.35)}" r="{f(r * 0.22)}" fill="#ffffff" opacity="0.7"/>'
                   f'<circle cx="{f(x + r * 0.7)}" cy="{f(y - r * 0.35)}" r="{f(r * 0.22)}" fill="#ffffff" opacity="0.7"/>'
                   f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r * 0.14)}" ry="{f(r * 0.75)}" fill="#5f3dc4"/>'
                   f'<path d="M{f(x)} {f(y - r * 0.7)} q{f(-r * 0.2)} {f(-r * 0.5)} {f(-r * 0.45)} {f(-r * 0.55)} M{f(x)} {f(y - r * 0.7)} '
                   f'q{f(r * 0.2)} {f(-r * 0.5)} {f(r * 0.45)} {f(-r * 0.55)}" stroke="#5f3dc4" stroke-width="{f(r * 0.06)}" fill="none"/></g>')
    return "".join(out)


def farm(rnd, w, h, accent):
    s = min(w, h)
    out = [f'<path d="M0 {f(h * 0.62)} Q{f(w * 0.5)} {f(h * 0.52)} {f(w)} {f(h * 0.62)} L{f(w)} {f(h)} L0 {f(h)} Z" fill="#94d82d"/>']
    # A red barn with a friendly window.
    bx, by, bw = w * 0.08, h * 0.38, s * 0.42
    out.append(f'<rect x="{f(bx)}" y="{f(by)}" width="{f(bw)}" height="{f(bw * 0.7)}" fill="#e03131"/>'
               f'<path d="M{f(bx - bw * 0.08)} {f(by)} L{f(bx + bw / 2)} {f(by - bw * 0.4)} L{f(bx + bw * 1.08)} {f(by)} Z" fill="#c92a2a"/>'
               f'<rect x="{f(bx + bw * 0.35)}" y="{f(by + bw * 0.3)}" width="{f(bw * 0.3)}" height="{f(bw * 0.4)}" fill="#ffe8cc"/>'
               f'<path d="M{f(bx + bw * 0.35)} {f(by + bw * 0.3)} L{f(bx + bw * 0.65)} {f(by + bw * 0.7)} M{f(bx + bw * 0.65)} {f(by + bw * 0.3)} '
               f'L{f(bx + bw * 0.35)} {f(by + bw * 0.7)}" stroke="#c92a2a" stroke-width="{f(bw * 0.03)}"/>')
    # Two woolly sheep.
    for k, (x, y) in enumerate(((w * 0.62, h * 0.74), (w * 0.84, h * 0.82))):
        r = s * (0.11 if k == 0 else 0.09)
        wool = "".join(f'<circle cx="{f(x + r * dx)}" cy="{f(y + r * dy)}" r="{f(r * 0.5)}" fill="#ffffff"/>'
                       for dx, dy in ((-0.6, 0), (0, -0.3), (0.6, 0), (0, 0.3), (-0.3, -0.2), (0.3, 0.2)))
        out.append(f'<rect x="{f(x - r * 0.5)}" y="{f(y + r * 0.4)}" width="{f(r * 0.15)}" height="{f(r * 0.5)}" fill="#495057"/>'
                   f'<rect x="{f(x + r * 0.35)}" y="{f(y + r * 0.4)}" width="{f(r * 0.15)}" height="{f(r * 0.5)}" fill="#495057"/>'
                   + wool + f'<ellipse cx="{f(x - r * 1.0)}" cy="{f(y - r * 0.1)}" rx="{f(r * 0.42)}" ry="{f(r * 0.36)}" fill="#495057"/>'
                   + seed.smile(x - r * 1.0, y - r * 0.1, r * 0.45).replace("#2d2d4a", "#ffffff"))
    return "".join(out)


EXTRA_MOTIFS = {"rocket": rocket, "butterflies": butterflies, "farm": farm}


def picture_svg(kind, palette, w, h, seed_text):
    if kind not in EXTRA_MOTIFS:
        return seed.picture_svg(kind, palette, w, h, seed_text)
    # The seed's sky, sun and clouds, with one of the motifs above.
    base = seed.picture_svg("none", palette, w, h, seed_text)
    rnd = random.Random(seed_text + "/motif")
    return base.replace("</svg>", EXTRA_MOTIFS[kind](rnd, w, h, palette[2]) + "</svg>")


# --- campaigns ---------------------------------------------------------------------------------------------------

# Per channel: (campaign row as the seed writes it, media as (file name, kind)). Seed rows are reused by number.
def seed_app(channel, num):
    return next(a for a in seed.APPS[channel] if a[0] == num)


NEW_APPS = {
    "Self": [
        ("0105", "Rocket Friends", "0031", "kids,space,rockets", 25, 5, "rocket", ("#1c1f4a", "#4c5fd5", "#ffa94d"),
         ["Rocket Friends", "Raketenfreunde", "Les amis fus\u00e9es", "Amigos cohete", "Amici razzo", "\u706b\u7bad\u670b\u53cb"]),
        ("0106", "Butterfly Meadow", "0032", "kids,nature,colors", 20, 5, "butterflies", ("#a5d8ff", "#e7f5ff", "#f783ac"),
         ["Butterfly Meadow", "Schmetterlingswiese", "La prairie des papillons", "El prado de mariposas",
          "Il prato delle farfalle", "\u8774\u8776\u8349\u5730"]),
        ("0107", "Farm Sing-Along", "0033", "kids,music,animals", 15, 5, "farm", ("#74c0fc", "#d0ebff", "#ffd43b"),
         ["Farm Sing-Along", "Bauernhof-Lieder", "Chansons de la ferme", "Canciones de la granja", "Canzoni della fattoria",
          "\u519c\u573a\u6b4c\u5531"]),
    ],
    "Aff": [
        ("0204", "Space Puzzles", "0034", "kids,puzzle,space", 20, 3, "rocket", ("#212529", "#364fc7", "#ffd43b"),
         ["Space Puzzles", "Weltraumpuzzle", "Puzzles de l'espace", "Puzzles del espacio", "Puzzle dello spazio", "\u592a\u7a7a\u62fc\u56fe"]),
        ("0205", "Garden Painter", "0035", "kids,paint,flowers", 15, 3, "butterflies", ("#b2f2bb", "#ebfbee", "#ff8787"),
         ["Garden Painter", "Gartenmaler", "Le peintre du jardin", "El pintor del jard\u00edn", "Il pittore del giardino",
          "\u82b1\u56ed\u5c0f\u753b\u5bb6"]),
    ],
}


def same_app(app, num, prior, limit):
    """Another channel's campaign for an app: its own number, priority and show limit, the same art and titles."""
    return (num, app[1], app[2], app[3], prior, limit) + tuple(app[6:])


# The banner channel promotes the same apps in strips: three of the new ones and two from the seed's Aff channel.
NEW_APPS["AffBanner"] = [same_app(NEW_APPS["Self"][0], "0304", 20, 10), same_app(NEW_APPS["Self"][1], "0305", 15, 10),
                         same_app(NEW_APPS["Self"][2], "0306", 15, 10), same_app(seed_app("Aff", "0201"), "0307", 10, 10),
                         same_app(seed_app("Aff", "0203"), "0308", 10, 10)]

# What each channel's list holds, in the server's order: seed campaigns that stay, then the new ones. Aff lists two,
# as many as its list holds by default, so that a device ends up with nothing left to fetch.
KEPT_FROM_SEED = {"Self": ["0101", "0000"], "Aff": [], "AffBanner": ["0301"]}


def campaigns(channel):
    rows = [seed_app(channel, n) for n in KEPT_FROM_SEED[channel] if n != "0000"]
    rows += NEW_APPS[channel]
    rows += [seed_app(channel, n) for n in KEPT_FROM_SEED[channel] if n == "0000"]
    out = []
    for app in rows:
        num = app[0]
        count = 3 if int(num) % 2 else 2
        # Pictures alternate between JPEG and PNG, as a server's would.
        media = [(f"screen{i + 1}.{'jpg' if (int(num) + i) % 2 else 'png'}", "picture") for i in range(count)]
        out.append((app, media))
    return out


# How a campaign's screens list is written: most with CR LF between lines, one with LF only, one ending in two
# empty lines (CR LF CR LF), as servers send them.
def screens_text(num, media):
    lines = [f"{num}/{name}" for name, _ in media]
    if num == "0105":
        return "\r\n".join(lines) + "\r\n\r\n"
    if num == "0106":
        return "\n".join(lines) + "\n"
    return "\r\n".join(lines)


# --- media makers ------------------------------------------------------------------------------------------------

def make_picture(channel, app, index, path):
    num, _, _, _, _, _, kind, palette, _ = app
    w, h = seed.SIZES[channel]
    svg = picture_svg(kind, palette, w, h, f"sample/{channel}/{num}/{index}")
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "p.png")
        seed.render(svg, png)
        if path.endswith(".png"):
            shutil.copyfile(png, path)
        else:
            with Image.open(png) as im:
                buf = io.BytesIO()
                im.convert("RGB").save(buf, "JPEG", quality=88, optimize=True)
            with open(path, "wb") as fh:
                fh.write(buf.getvalue())


MEDIA_MAKERS = {"picture": make_picture}


def main():
    if shutil.which("rsvg-convert") is None:
        raise SystemExit("rsvg-convert is needed (Debian package librsvg2-bin)")
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    seed.write_text(os.path.join(OUT, "NewGeo", "country.txt"), COUNTRY)
    store = os.path.join(OUT, "apps", "promotionNew", STORE)
    seed.write_text(os.path.join(store, f"version{APP_ID}.txt"), NEWEST_APP_VERSION)
    for channel in ("Self", "Aff", "AffBanner"):
        cdir = os.path.join(store, channel)
        listed = campaigns(channel)
        body = "".join(seed.settings_xml(channel, app) for app, _ in listed)
        seed.write_text(os.path.join(cdir, "MainCampaigns.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<main>\n' + body + "</main>\n")
        seed.write_text(os.path.join(cdir, "MainCampaignsVer.txt"), MAIN_VERSION[channel])
        for app, media in listed:
            num, titles_ = app[0], app[8]
            d = os.path.join(cdir, num)
            seed.write_text(os.path.join(d, "title.xml"), seed.title_xml(titles_, num))
            seed.write_text(os.path.join(d, "screens.txt"), screens_text(num, media))
            for index, (name, kind) in enumerate(media):
                MEDIA_MAKERS[kind](channel, app, index, os.path.join(d, name))


if __name__ == "__main__":
    main()
