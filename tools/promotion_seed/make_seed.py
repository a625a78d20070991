#!/usr/bin/env python3
"""Writes the seed promotion folder assets/AND_promotion: for each channel a plain main campaigns file, complete
campaign directories (title file in several languages, screens mark, two or three pictures) and, in "Self", the
all-apps campaign "0000"; a rules file for "Aff".

The apps are invented siblings for children. Pictures are drawn as SVG here (bright, friendly, no text, so they
suit every language) and rendered to PNG with rsvg-convert; some are kept as JPEG or GIF, and the "Self" campaigns
that the promotion form shows carry a short looping video of their motif (media.py, with Debian's ffmpeg). The
output is deterministic: run it again and the files come out the same.
"""

import math
import os
import random
import shutil
import subprocess
import tempfile

import media

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(REPO, "assets", "AND_promotion")
BOM = "\ufeff"

# Picture sizes per channel: the promotion form shows wide pictures, the interstitial tall ones, the banner strips.
SIZES = {"Self": (640, 480), "Aff": (480, 720), "AffBanner": (640, 100)}

LANGS = [("en", "English"), ("de", "Deutsch"), ("fr", "Fran\u00e7ais"), ("es", "Espa\u00f1ol"), ("it", "Italiano"),
         ("zh-cn", "\u4e2d\u6587")]

# Invented sibling apps: number, name, app number, keywords, priority, show limit, motif, palette, titles per language.
APPS = {
    "Self": [
        ("0101", "Bubble Garden", "0021", "kids,garden,bubbles", 30, 5, "bubbles", ("#7fd8ff", "#c9f7ff", "#6fd46a"),
         ["Bubble Garden", "Blasengarten", "Jardin des bulles", "Jard\u00edn de burbujas", "Giardino di bolle", "\u6ce1\u6ce1\u82b1\u56ed"]),
        ("0102", "Little Orchestra", "0022", "kids,music,sounds", 20, 5, "notes", ("#ffb36b", "#ffe7b0", "#f28ab3"),
         ["Little Orchestra", "Kleines Orchester", "Petit orchestre", "Peque\u00f1a orquesta", "Piccola orchestra", "\u5c0f\u5c0f\u4e50\u961f"]),
        ("0103", "Rainbow Train", "0023", "kids,counting,train", 20, 5, "train", ("#9be37a", "#e9ffd2", "#ff6f61"),
         ["Rainbow Train", "Regenbogenzug", "Le train arc-en-ciel", "El tren arco\u00edris", "Il treno arcobaleno", "\u5f69\u8679\u5c0f\u706b\u8f66"]),
        ("0104", "Ocean Friends", "0024", "kids,sea,animals", 10, 5, "fish", ("#3fa9f5", "#9fe0ff", "#ffd23f"),
         ["Ocean Friends", "Meeresfreunde", "Les amis de l'oc\u00e9an", "Amigos del oc\u00e9ano", "Amici dell'oceano", "\u6d77\u6d0b\u670b\u53cb"]),
        ("0000", "All our apps", "0000", "kids,game", 100, 0, "stars", ("#6c5ce7", "#b8b0ff", "#ffe066"),
         ["All our apps for children", "Alle unsere Kinder-Apps", "Toutes nos applis pour enfants", "Todas nuestras apps infantiles",
          "Tutte le nostre app per bambini", "\u6211\u4eec\u6240\u6709\u7684\u513f\u7ae5\u5e94\u7528"]),
    ],
    "Aff": [
        ("0201", "Star Puzzles", "0025", "kids,puzzle,stars", 20, 3, "stars", ("#2b2d6e", "#5b5fc7", "#ffd93d"),
         ["Star Puzzles", "Sternenpuzzle", "Puzzles d'\u00e9toiles", "Puzzles de estrellas", "Puzzle di stelle", "\u661f\u661f\u62fc\u56fe"]),
        ("0202", "Dino Dress-Up", "0026", "kids,dinosaurs,dress", 10, 3, "dino", ("#a6e3a1", "#f4ffe9", "#f78fb3"),
         ["Dino Dress-Up", "Dino-Anziehspa\u00df", "Habille les dinos", "Viste a los dinos", "Vesti i dinosauri", "\u6050\u9f99\u6362\u88c5"]),
        ("0203", "Moon Bakery", "0027", "kids,cooking,cakes", 10, 3, "cakes", ("#ffc8dd", "#fff1f6", "#a07cff"),
         ["Moon Bakery", "Mondb\u00e4ckerei", "La boulangerie de la lune", "La pasteler\u00eda de la luna", "La pasticceria della luna", "\u6708\u4eae\u9762\u5305\u623f"]),
    ],
    "AffBanner": [
        ("0301", "Balloon Zoo", "0028", "kids,animals,balloons", 20, 10, "balloons", ("#8ad7ff", "#e5f7ff", "#ff7aa2"),
         ["Balloon Zoo", "Ballon-Zoo", "Le zoo des ballons", "El zoo de globos", "Lo zoo dei palloncini", "\u6c14\u7403\u52a8\u7269\u56ed"]),
        ("0302", "Rainbow Train", "0023", "kids,counting,train", 10, 10, "train", ("#ffe066", "#fff8d6", "#4dabf7"),
         ["Rainbow Train", "Regenbogenzug", "Le train arc-en-ciel", "El tren arco\u00edris", "Il treno arcobaleno", "\u5f69\u8679\u5c0f\u706b\u8f66"]),
        ("0303", "Ocean Friends", "0024", "kids,sea,animals", 10, 10, "fish", ("#4dd0e1", "#d6fbff", "#ff9f43"),
         ["Ocean Friends", "Meeresfreunde", "Les amis de l'oc\u00e9an", "Amigos del oc\u00e9ano", "Amici dell'oceano", "\u6d77\u6d0b\u670b\u53cb"]),
    ],
}

# Formats of a campaign's pictures, in order (PNG where none is named), and its video, if any.
PICTURE_FORMATS = {
    ("Self", "0101"): ["png", "jpg", "gif"], ("Self", "0102"): ["jpg", "png"], ("Self", "0103"): ["gif", "png", "jpg"],
    ("Self", "0104"): ["jpg", "gif"], ("Aff", "0201"): ["png", "jpg", "png"], ("Aff", "0202"): ["gif", "png"],
}
VIDEOS = {("Self", "0101"): ("video.mp4", "bubbles"), ("Self", "0102"): ("video.avi", "notes"),
          ("Self", "0103"): ("video.flv", "train")}

BRIGHT = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#4dabf7", "#9775fa", "#f783ac", "#3bc9db"]


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def package_of(name):
    return "com.glimmerfriends." + "".join(c for c in name.lower() if c.isalnum())


def percent(text):
    """The server writes store links percent-escaped."""
    out = []
    for ch in text:
        if ch.isalnum() or ch in "-_.~/":
            out.append(ch)
        else:
            out.append("%%%02X" % ord(ch))
    return "".join(out)


# --- pictures ----------------------------------------------------------------------------------------------------

f, smile = media.f, media.smile  # shared with the videos, so pictures and clips draw alike


def star_path(cx, cy, r, points=5):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{f(cx + rr * math.cos(a))},{f(cy + rr * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def motif(kind, rnd, w, h, accent):
    s = min(w, h)
    out = []
    if kind == "bubbles":
        for _ in range(9):
            r = rnd.uniform(0.06, 0.16) * s
            x, y = rnd.uniform(r, w - r), rnd.uniform(r, h * 0.75)
            out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{rnd.choice(BRIGHT)}" fill-opacity="0.55" '
                       f'stroke="#ffffff" stroke-width="{f(r * 0.08)}"/>'
                       f'<circle cx="{f(x - r * 0.35)}" cy="{f(y - r * 0.35)}" r="{f(r * 0.2)}" fill="#ffffff" fill-opacity="0.8"/>')
        for i in range(5):
            x = w * (0.1 + 0.2 * i)
            out.append(f'<rect x="{f(x - s * 0.01)}" y="{f(h * 0.78)}" width="{f(s * 0.02)}" height="{f(h * 0.22)}" fill="#3c9d3c"/>'
                       f'<circle cx="{f(x)}" cy="{f(h * 0.78)}" r="{f(s * 0.05)}" fill="{BRIGHT[i]}"/>'
                       f'<circle cx="{f(x)}" cy="{f(h * 0.78)}" r="{f(s * 0.02)}" fill="#fff3a0"/>')
    elif kind == "notes":
        for i in range(6):
            x, y = rnd.uniform(0.1, 0.9) * w, rnd.uniform(0.15, 0.7) * h
            c = rnd.choice(BRIGHT)
            r = s * rnd.uniform(0.05, 0.08)
            out.append(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r * 1.2)}" ry="{f(r)}" fill="{c}" transform="rotate(-20 {f(x)} {f(y)})"/>'
                       f'<rect x="{f(x + r * 0.9)}" y="{f(y - r * 4)}" width="{f(r * 0.3)}" height="{f(r * 4)}" fill="{c}"/>'
                       f'<path d="M{f(x + r * 1.2)} {f(y - r * 4)} q{f(r * 1.5)} {f(r * 0.8)} {f(r * 1.2)} {f(r * 2.2)}" '
                       f'stroke="{c}" stroke-width="{f(r * 0.3)}" fill="none"/>')
        r = s * 0.2
        out.append(f'<circle cx="{f(w * 0.5)}" cy="{f(h * 0.8)}" r="{f(r)}" fill="{accent}"/>' + smile(w * 0.5, h * 0.8, r))
    elif kind == "train":
        y = h * 0.62
        out.append(f'<rect x="0" y="{f(y + s * 0.17)}" width="{w}" height="{f(s * 0.02)}" fill="#7a5c3e"/>')
        n = 4
        cw = w / (n + 1.2)
        for i in range(n):
            x = w * 0.06 + i * cw * 1.05
            c = BRIGHT[(i * 2 + rnd.randrange(2)) % len(BRIGHT)]
            out.append(f'<rect x="{f(x)}" y="{f(y - s * 0.12)}" width="{f(cw * 0.95)}" height="{f(s * 0.25)}" rx="{f(s * 0.04)}" fill="{c}"/>')
            for k in (0.25, 0.75):
                out.append(f'<circle cx="{f(x + cw * 0.95 * k)}" cy="{f(y + s * 0.14)}" r="{f(s * 0.05)}" fill="#44475a"/>'
                           f'<circle cx="{f(x + cw * 0.95 * k)}" cy="{f(y + s * 0.14)}" r="{f(s * 0.02)}" fill="#ffffff"/>')
            if i == n - 1:
                out.append(smile(x + cw * 0.47, y, s * 0.12))
            else:
                out.append(f'<text x="{f(x + cw * 0.47)}" y="{f(y + s * 0.06)}" font-size="{f(s * 0.16)}" text-anchor="middle" '
                           f'font-family="sans-serif" font-weight="bold" fill="#ffffff">{i + 1}</text>')
        for k, c in enumerate(BRIGHT[:6]):
            out.append(f'<path d="M{f(w * 0.05)} {f(h * 0.45)} A{f(w * 0.45)} {f(h * 0.4)} 0 0 1 {f(w * 0.95)} {f(h * 0.45)}" '
                       f'stroke="{c}" stroke-width="{f(s * 0.025)}" fill="none" transform="translate(0 {f(k * s * 0.025)})" opacity="0.8"/>')
    elif kind == "fish":
        for _ in range(5):
            x, y = rnd.uniform(0.15, 0.85) * w, rnd.uniform(0.2, 0.75) * h
            r = s * rnd.uniform(0.08, 0.14)
            c = rnd.choice(BRIGHT)
            d = rnd.choice((-1, 1))
            out.append(f'<g transform="translate({f(x)} {f(y)}) scale({d} 1)">'
                       f'<path d="M{f(r * 0.8)} 0 L{f(r * 1.6)} {f(-r * 0.6)} L{f(r * 1.6)} {f(r * 0.6)} Z" fill="{c}"/>'
                       f'<ellipse cx="0" cy="0" rx="{f(r)}" ry="{f(r * 0.7)}" fill="{c}"/>'
                       f'<circle cx="{f(-r * 0.45)}" cy="{f(-r * 0.15)}" r="{f(r * 0.12)}" fill="#2d2d4a"/></g>')
        for _ in range(8):
            x, y, r = rnd.uniform(0, w), rnd.uniform(0, h * 0.8), s * rnd.uniform(0.01, 0.03)
            out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="none" stroke="#ffffff" stroke-width="{f(max(1, r * 0.3))}"/>')
        out.append(f'<path d="M0 {f(h)} Q{f(w * 0.25)} {f(h * 0.85)} {f(w * 0.5)} {f(h * 0.92)} T{f(w)} {f(h * 0.88)} L{f(w)} {f(h)} Z" fill="{accent}"/>')
    elif kind == "stars":
        for _ in range(10):
            r = s * rnd.uniform(0.04, 0.12)
            x, y = rnd.uniform(r, w - r), rnd.uniform(r, h - r)
            out.append(f'<path d="{star_path(x, y, r)}" fill="{rnd.choice([accent] + BRIGHT[:3])}" stroke="#ffffff" '
                       f'stroke-width="{f(r * 0.08)}" stroke-linejoin="round"/>')
        r = s * 0.22
        out.append(f'<path d="{star_path(w * 0.5, h * 0.55, r)}" fill="{accent}" stroke="#ffffff" stroke-width="{f(r * 0.06)}" '
                   f'stroke-linejoin="round"/>' + smile(w * 0.5, h * 0.57, r * 0.55))
    elif kind == "dino":
        cx, cy, r = w * 0.5, h * 0.6, s * 0.25
        c = rnd.choice(["#51cf66", "#5c7cfa", "#ff922b"])
        out.append(f'<path d="M{f(cx + r * 0.8)} {f(cy)} Q{f(cx + r * 2)} {f(cy + r * 0.2)} {f(cx + r * 1.9)} {f(cy - r * 0.3)}" '
                   f'stroke="{c}" stroke-width="{f(r * 0.35)}" fill="none" stroke-linecap="round"/>'
                   f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(r)}" ry="{f(r * 0.75)}" fill="{c}"/>'
                   f'<circle cx="{f(cx - r * 0.85)}" cy="{f(cy - r * 0.85)}" r="{f(r * 0.5)}" fill="{c}"/>')
        for k in range(4):
            a = math.pi * (1.1 + k * 0.22)
            out.append(f'<path d="{star_path(cx + r * 0.95 * math.cos(a) + r * 0.2, cy + r * 0.72 * math.sin(a), r * 0.14, 3)}" fill="{BRIGHT[k]}"/>')
        out.append(f'<path d="M{f(cx - r * 1.2)} {f(cy - r * 1.3)} L{f(cx - r * 0.85)} {f(cy - r * 1.9)} L{f(cx - r * 0.5)} {f(cy - r * 1.3)} Z" '
                   f'fill="{accent}"/>' + smile(cx - r * 0.85, cy - r * 0.85, r * 0.45))
        for k in (-0.5, 0.4):
            out.append(f'<rect x="{f(cx + k * r)}" y="{f(cy + r * 0.5)}" width="{f(r * 0.3)}" height="{f(r * 0.5)}" rx="{f(r * 0.1)}" fill="{c}"/>')
    elif kind == "cakes":
        out.append(f'<circle cx="{f(w * 0.8)}" cy="{f(h * 0.2)}" r="{f(s * 0.12)}" fill="#fff3bf"/>'
                   f'<circle cx="{f(w * 0.84)}" cy="{f(h * 0.17)}" r="{f(s * 0.1)}" fill="#ffc8dd"/>')
        for i in range(3):
            x, y, r = w * (0.2 + 0.3 * i), h * 0.7, s * 0.12
            out.append(f'<path d="M{f(x - r)} {f(y)} L{f(x - r * 0.75)} {f(y + r * 1.1)} L{f(x + r * 0.75)} {f(y + r * 1.1)} L{f(x + r)} {f(y)} Z" '
                       f'fill="{BRIGHT[(i + rnd.randrange(3)) % 8]}"/>'
                       f'<ellipse cx="{f(x)}" cy="{f(y - r * 0.1)}" rx="{f(r * 1.1)}" ry="{f(r * 0.6)}" fill="#fff0f6"/>'
                       f'<circle cx="{f(x)}" cy="{f(y - r * 0.75)}" r="{f(r * 0.25)}" fill="#ff6b6b"/>' + smile(x, y + r * 0.55, r * 0.7))
    elif kind == "balloons":
        for i in range(6):
            x = w * (0.08 + 0.17 * i) + rnd.uniform(-4, 4)
            y = h * rnd.uniform(0.3, 0.45)
            r = s * rnd.uniform(0.22, 0.3)
            c = BRIGHT[(i + rnd.randrange(8)) % 8]
            out.append(f'<path d="M{f(x)} {f(y + r)} q{f(r * 0.2)} {f(r * 0.6)} 0 {f(r * 1.4)}" stroke="#555" stroke-width="1.5" fill="none"/>'
                       f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r * 0.8)}" ry="{f(r)}" fill="{c}"/>'
                       f'<ellipse cx="{f(x - r * 0.3)}" cy="{f(y - r * 0.4)}" rx="{f(r * 0.15)}" ry="{f(r * 0.25)}" fill="#ffffff" opacity="0.7"/>')
            if i % 2 == 0:
                out.append(smile(x, y, r * 0.7))
    return "".join(out)


def picture_svg(kind, palette, w, h, seed):
    rnd = random.Random(seed)
    sky, light, accent = palette
    body = [f'<rect width="{w}" height="{h}" fill="url(#sky)"/>']
    # Soft clouds and a sun for warmth, placed differently on each picture.
    sx = rnd.uniform(0.1, 0.3) * w
    body.append(f'<circle cx="{f(sx)}" cy="{f(h * 0.18)}" r="{f(min(w, h) * 0.1)}" fill="#fff59d" opacity="0.9"/>')
    for _ in range(3):
        cx, cy, r = rnd.uniform(0, w), rnd.uniform(0.05, 0.35) * h, min(w, h) * rnd.uniform(0.05, 0.09)
        body.append(f'<g fill="#ffffff" opacity="0.85"><circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"/>'
                    f'<circle cx="{f(cx + r)}" cy="{f(cy + r * 0.2)}" r="{f(r * 0.8)}"/>'
                    f'<circle cx="{f(cx - r)}" cy="{f(cy + r * 0.25)}" r="{f(r * 0.7)}"/></g>')
    body.append(motif(kind, rnd, w, h, accent))
    defs = (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{sky}"/>'
            f'<stop offset="1" stop-color="{light}"/></linearGradient>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{"".join(body)}</svg>\n')


def render(svg_text, path):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as t:
        t.write(svg_text)
        tmp = t.name
    try:
        subprocess.run(["rsvg-convert", tmp, "-o", path], check=True)
    finally:
        os.unlink(tmp)


# --- files -------------------------------------------------------------------------------------------------------

def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as fh:
        fh.write(text)


def title_xml(titles, num):
    rows = []
    for (code, lang_name), title in zip(LANGS, titles):
        rows.append(f'    <{code} Name="{esc(lang_name)}" Font="Droid Sans Fallback">\n'
                    f'      <Title Translation="{esc(title)}"/>\n'
                    f'    </{code}>\n')
    return (BOM + '<?xml version="1.0" encoding="utf-8"?>\n<main>\n'
            f'  <Languages TID="{int(num)}">\n' + "".join(rows) + "  </Languages>\n</main>\n")


def settings_xml(channel, app):
    num, name, app_id, keywords, prior, limit, kind, palette, titles = app
    link = percent(f"market://details?id={package_of(name)}&referrer=utm_source=glimmer")
    w, h = SIZES[channel]
    return (f'  <Settings Num="{num}" Name="{esc(name)}" AppID="{app_id}" Keywords="{keywords}" KeyPriority="" '
            f'Prior="{prior}" Exp="0" Wi="1" TimesShowAd="{limit}" TimesPerSession="1" DelayClose="3000" FlipT="2500" '
            f'Wid="1.00" Rat="{h / w:.2f}" DownBut="1" CloseBut="1" MustKeywords="" NegKeywords="" Kids="1" Sex="0" '
            f'Gambling="0" Dating="0" Util="0" Games="1" Wifi="1" Cell="1" OSver="" ScreenFrom="" ScreenTo="" '
            f'MustAppID="" NegAppID="">\n'
            f'    <Link Name="{esc(name)}" Link="{link}" SendLang="%26hl%3D" SubID="" UDID="" UDIDType="" Countries="" '
            f'ExCountries="" Price="0" Offer="" MaxImpre="0" MaxClicks="0" MaxInstalls="0" MaxMoney="0" MinCtr="0" CtrImpress="0"/>\n'
            f'  </Settings>\n')


RULES = (BOM + '<?xml version="1.0" encoding="utf-8"?>\n<main>\n'
         '  <Rule AppID="0042" EnDis="True" EnDisKeywords="True" KeySearch="2" KeyMinValue="1" Keywords="game,kids" '
         'BetwAds="90" AdsPerDown="1" WaitBetwDown="600" MaxCampaigns="1" RefreshActivated="3600000" '
         'RefreshVersion="43200000" RetryCampaigns="180000"/>\n'
         '  <Rule AppID="0000" EnDis="True" EnDisKeywords="True" KeySearch="4" KeyMinValue="0" KeyToSendNum="3" '
         'Keywords="game,kids,kids_paint,paint" Kids="True" Sex="False" Gamb="False" Dating="False" Util="False" '
         'Games="True" BetwAds="30" AdsPerDown="2" WaitBetwDown="120" MaxCampaigns="3" RefreshActivated="3600000" '
         'RefreshVersion="43200000" RetryCampaigns="180000" ShowEveryX="1" ShowType="0" ShowTime="0" ShowPriority="0"/>\n'
         '</main>\n')


def main():
    if shutil.which("rsvg-convert") is None:
        raise SystemExit("rsvg-convert is needed (Debian package librsvg2-bin)")
    if shutil.which("ffmpeg") is None:
        raise SystemExit("ffmpeg is needed (Debian package ffmpeg)")
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    for channel, apps in APPS.items():
        cdir = os.path.join(OUT, channel)
        body = "".join(settings_xml(channel, a) for a in apps)
        write_text(os.path.join(cdir, "MainCampaigns.xml"), BOM + '<?xml version="1.0" encoding="utf-8"?>\n<main>\n' + body + "</main>\n")
        for app in apps:
            num, name, _, _, _, _, kind, palette, titles = app
            d = os.path.join(cdir, num)
            write_text(os.path.join(d, "title.xml"), title_xml(titles, num))
            w, h = SIZES[channel]
            count = 3 if int(num) % 2 else 2
            formats = PICTURE_FORMATS.get((channel, num), [])
            for i in range(count):
                png = os.path.join(d, f"screen{i + 1}.png")
                render(picture_svg(kind, palette, w, h, f"{channel}/{num}/{i}"), png)
                fmt = formats[i] if i < len(formats) else "png"
                if fmt != "png":
                    media.convert_picture(png, os.path.join(d, f"screen{i + 1}.{fmt}"))
                    os.unlink(png)
            if (channel, num) in VIDEOS:
                name, motion = VIDEOS[(channel, num)]
                media.make_video(os.path.join(d, name), motion, palette, w, h, seed=f"{channel}/{num}/video")
            write_text(os.path.join(d, "screens.txt"), "")
    write_text(os.path.join(OUT, "Aff", "rules.xml"), RULES)


if __name__ == "__main__":
    main()
