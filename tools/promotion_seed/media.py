#!/usr/bin/env python3
"""Short looping campaign videos and JPEG/GIF pictures, made with Debian's ffmpeg.

A video is a few seconds of one of the seed motifs in motion (bubbles rising, a train going round, fish swimming,
notes hopping), drawn frame by frame as SVG, rendered with rsvg-convert and encoded with ffmpeg. Every motion is
periodic over the clip, so the last frame leads smoothly into the first and the clip loops without a jump. The
container follows the file's extension: .mp4 (H.264), .avi (MPEG-4 part 2) or .flv (Sorenson H.263); there is
no sound. Encoding is single-threaded and bit-exact, so the same call gives the same bytes.

Use from Python (the seed folder and the local promotion server's sample tree both do):

    import media
    media.make_video("clip.mp4", "bubbles", ("#7fd8ff", "#c9f7ff", "#6fd46a"), 640, 480)
    media.convert_picture("screen1.png", "screen1.jpg")

or from the command line:

    media.py video OUT.{mp4,avi,flv} --motif bubbles --size 640x480 [--seconds 3] [--fps 15] [--palette A,B,C]
    media.py picture IN.png OUT.{jpg,gif}
"""

import argparse
import math
import os
import random
import shutil
import subprocess
import tempfile

MOTIFS = ("bubbles", "train", "fish", "notes")
BRIGHT = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#4dabf7", "#9775fa", "#f783ac", "#3bc9db"]

ENCODERS = {
    ".mp4": ["-c:v", "libx264", "-preset", "slow", "-tune", "animation", "-crf", "30", "-pix_fmt", "yuv420p",
             "-movflags", "+faststart"],
    ".avi": ["-c:v", "mpeg4", "-q:v", "9", "-pix_fmt", "yuv420p"],
    ".flv": ["-c:v", "flv1", "-q:v", "9", "-pix_fmt", "yuv420p"],
}
BITEXACT = ["-threads", "1", "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1"]


def f(v):
    s = f"{v:.1f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def smile(cx, cy, r):
    e = r * 0.28
    return (f'<circle cx="{f(cx - e)}" cy="{f(cy - e * 0.6)}" r="{f(r * 0.09)}" fill="#2d2d4a"/>'
            f'<circle cx="{f(cx + e)}" cy="{f(cy - e * 0.6)}" r="{f(r * 0.09)}" fill="#2d2d4a"/>'
            f'<path d="M{f(cx - e)} {f(cy + e * 0.4)} Q{f(cx)} {f(cy + e * 1.4)} {f(cx + e)} {f(cy + e * 0.4)}" '
            f'stroke="#2d2d4a" stroke-width="{f(max(1.5, r * 0.07))}" fill="none" stroke-linecap="round"/>')


# --- motifs in motion: each takes the phase t in [0, 1) of the loop ------------------------------------------------

def bubbles(rnd, w, h, accent, t):
    s = min(w, h)
    out = []
    for k in range(10):
        r = rnd.uniform(0.05, 0.13) * s
        x0 = rnd.uniform(r, w - r)
        phase = rnd.random()
        laps = rnd.choice((1, 2))
        travel = h + 2 * r
        y = h + r - ((phase + laps * t) % 1.0) * travel
        x = x0 + math.sin(2 * math.pi * (t * laps * 2 + phase)) * r * 0.4
        c = BRIGHT[k % len(BRIGHT)]
        out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{c}" fill-opacity="0.55" stroke="#ffffff" '
                   f'stroke-width="{f(r * 0.08)}"/><circle cx="{f(x - r * 0.35)}" cy="{f(y - r * 0.35)}" r="{f(r * 0.2)}" '
                   f'fill="#ffffff" fill-opacity="0.8"/>')
    for i in range(5):
        x = w * (0.1 + 0.2 * i)
        sway = math.sin(2 * math.pi * (t + i * 0.2)) * s * 0.02
        out.append(f'<path d="M{f(x)} {f(h)} Q{f(x)} {f(h * 0.88)} {f(x + sway)} {f(h * 0.78)}" stroke="#3c9d3c" '
                   f'stroke-width="{f(s * 0.02)}" fill="none"/>'
                   f'<circle cx="{f(x + sway)}" cy="{f(h * 0.78)}" r="{f(s * 0.05)}" fill="{BRIGHT[i]}"/>'
                   f'<circle cx="{f(x + sway)}" cy="{f(h * 0.78)}" r="{f(s * 0.02)}" fill="#fff3a0"/>')
    return "".join(out)


def train(rnd, w, h, accent, t):
    s = min(w, h)
    y = h * 0.62
    out = []
    for k, c in enumerate(BRIGHT[:6]):
        out.append(f'<path d="M{f(w * 0.05)} {f(h * 0.45)} A{f(w * 0.45)} {f(h * 0.4)} 0 0 1 {f(w * 0.95)} {f(h * 0.45)}" '
                   f'stroke="{c}" stroke-width="{f(s * 0.025)}" fill="none" transform="translate(0 {f(k * s * 0.025)})" '
                   f'opacity="0.8"/>')
    out.append(f'<rect x="0" y="{f(y + s * 0.17)}" width="{w}" height="{f(s * 0.02)}" fill="#7a5c3e"/>')
    n, cw = 4, w / 5.2
    length = n * cw * 1.05
    span = w + length
    # the whole train goes once across per loop; a second copy follows so the track is never empty for long
    for lead in (t * span - length, t * span - length - span):
        for i in range(n):
            x = lead + i * cw * 1.05
            if x > w or x + cw < 0:
                continue
            c = BRIGHT[(i * 2) % len(BRIGHT)]
            bob = math.sin(2 * math.pi * (t * 6 + i * 0.25)) * s * 0.006
            out.append(f'<rect x="{f(x)}" y="{f(y - s * 0.12 + bob)}" width="{f(cw * 0.95)}" height="{f(s * 0.25)}" '
                       f'rx="{f(s * 0.04)}" fill="{c}"/>')
            for k in (0.25, 0.75):
                cx, cy, r = x + cw * 0.95 * k, y + s * 0.14, s * 0.05
                a = -2 * math.pi * t * 6
                out.append(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="#44475a"/>'
                           f'<circle cx="{f(cx + r * 0.55 * math.cos(a))}" cy="{f(cy + r * 0.55 * math.sin(a))}" '
                           f'r="{f(r * 0.25)}" fill="#ffffff"/>')
            if i == n - 1:
                out.append(smile(x + cw * 0.47, y + bob, s * 0.12))
    return "".join(out)


def fish(rnd, w, h, accent, t):
    s = min(w, h)
    out = []
    for k in range(6):
        r = s * rnd.uniform(0.07, 0.12)
        d = 1 if k % 2 else -1
        y = rnd.uniform(0.18, 0.72) * h + math.sin(2 * math.pi * (2 * t + k * 0.3)) * s * 0.03
        span = w + 4 * r
        x = (rnd.random() + t * rnd.choice((1, 2))) % 1.0 * span - 2 * r
        if d > 0:
            x = w - x
        c = BRIGHT[(k * 3) % len(BRIGHT)]
        tail = 1 + 0.18 * math.sin(2 * math.pi * t * 8 + k)
        out.append(f'<g transform="translate({f(x)} {f(y)}) scale({d} 1)">'
                   f'<path d="M{f(r * 0.8)} 0 L{f(r * 1.6)} {f(-r * 0.6 * tail)} L{f(r * 1.6)} {f(r * 0.6 * tail)} Z" fill="{c}"/>'
                   f'<ellipse cx="0" cy="0" rx="{f(r)}" ry="{f(r * 0.7)}" fill="{c}"/>'
                   f'<circle cx="{f(-r * 0.45)}" cy="{f(-r * 0.15)}" r="{f(r * 0.12)}" fill="#2d2d4a"/></g>')
    for k in range(8):
        x0, r = rnd.uniform(0, w), s * rnd.uniform(0.01, 0.03)
        y = h - ((rnd.random() + t) % 1.0) * h * 1.1
        out.append(f'<circle cx="{f(x0 + math.sin(2 * math.pi * (t * 3 + k)) * r)}" cy="{f(y)}" r="{f(r)}" fill="none" '
                   f'stroke="#ffffff" stroke-width="{f(max(1, r * 0.3))}"/>')
    out.append(f'<path d="M0 {f(h)} Q{f(w * 0.25)} {f(h * 0.85)} {f(w * 0.5)} {f(h * 0.92)} T{f(w)} {f(h * 0.88)} '
               f'L{f(w)} {f(h)} Z" fill="{accent}"/>')
    return "".join(out)


def notes(rnd, w, h, accent, t):
    s = min(w, h)
    out = []
    for i in range(6):
        x, y0 = (0.1 + 0.16 * i) * w, rnd.uniform(0.25, 0.55) * h
        hop = abs(math.sin(2 * math.pi * (t * 2) + i * 0.8)) * s * 0.12
        y = y0 - hop
        c = BRIGHT[(i * 3) % len(BRIGHT)]
        r = s * 0.06
        out.append(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r * 1.2)}" ry="{f(r)}" fill="{c}" transform="rotate(-20 {f(x)} {f(y)})"/>'
                   f'<rect x="{f(x + r * 0.9)}" y="{f(y - r * 4)}" width="{f(r * 0.3)}" height="{f(r * 4)}" fill="{c}"/>'
                   f'<path d="M{f(x + r * 1.2)} {f(y - r * 4)} q{f(r * 1.5)} {f(r * 0.8)} {f(r * 1.2)} {f(r * 2.2)}" '
                   f'stroke="{c}" stroke-width="{f(r * 0.3)}" fill="none"/>')
    r = s * 0.2 * (1 + 0.05 * math.sin(2 * math.pi * t * 4))
    out.append(f'<circle cx="{f(w * 0.5)}" cy="{f(h * 0.82)}" r="{f(r)}" fill="{accent}"/>' + smile(w * 0.5, h * 0.82, r))
    return "".join(out)


DRAW = {"bubbles": bubbles, "train": train, "fish": fish, "notes": notes}


def frame_svg(motif, palette, w, h, t, seed):
    rnd = random.Random(seed)  # the same layout in every frame; only the phase moves
    sky, light, accent = palette
    body = [f'<rect width="{w}" height="{h}" fill="url(#sky)"/>']
    s = min(w, h)
    body.append(f'<circle cx="{f(w * 0.18)}" cy="{f(h * 0.18)}" r="{f(s * (0.1 + 0.008 * math.sin(2 * math.pi * t)))}" '
                f'fill="#fff59d" opacity="0.9"/>')
    for k in range(3):
        r = s * (0.05 + 0.015 * k)
        cx = ((0.2 + 0.33 * k + t) % 1.0) * (w + 4 * r) - 2 * r
        cy = (0.08 + 0.1 * k) * h
        body.append(f'<g fill="#ffffff" opacity="0.85"><circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"/>'
                    f'<circle cx="{f(cx + r)}" cy="{f(cy + r * 0.2)}" r="{f(r * 0.8)}"/>'
                    f'<circle cx="{f(cx - r)}" cy="{f(cy + r * 0.25)}" r="{f(r * 0.7)}"/></g>')
    body.append(DRAW[motif](rnd, w, h, accent, t))
    defs = (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{sky}"/>'
            f'<stop offset="1" stop-color="{light}"/></linearGradient>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{"".join(body)}</svg>\n')


def need(tool, package):
    if shutil.which(tool) is None:
        raise SystemExit(f"{tool} is needed (Debian package {package})")


def make_video(path, motif, palette, width, height, seconds=3.0, fps=15, seed=None):
    """Writes a looping clip of `motif` to `path` (.mp4, .avi or .flv)."""
    need("ffmpeg", "ffmpeg")
    need("rsvg-convert", "librsvg2-bin")
    ext = os.path.splitext(path)[1].lower()
    if ext not in ENCODERS:
        raise ValueError(f"no video format for {ext!r}: use .mp4, .avi or .flv")
    if motif not in DRAW:
        raise ValueError(f"unknown motif {motif!r}: one of {', '.join(MOTIFS)}")
    frames = max(2, int(round(seconds * fps)))
    with tempfile.TemporaryDirectory() as tmp:
        for i in range(frames):
            svg = os.path.join(tmp, "frame.svg")
            with open(svg, "w", encoding="utf-8") as fh:
                fh.write(frame_svg(motif, palette, width, height, i / frames, seed if seed is not None else path))
            subprocess.run(["rsvg-convert", svg, "-o", os.path.join(tmp, f"f{i:04d}.png")], check=True)
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-framerate", str(fps), "-i", os.path.join(tmp, "f%04d.png"),
                        "-an", *ENCODERS[ext], *BITEXACT, path], check=True)


def convert_picture(src_png, dest):
    """A PNG as JPEG or GIF (by the extension of `dest`); GIFs get a palette made for the picture."""
    need("ffmpeg", "ffmpeg")
    ext = os.path.splitext(dest)[1].lower()
    if ext == ".jpg":
        args = ["-q:v", "3", "-pix_fmt", "yuvj420p"]
    elif ext == ".gif":
        args = ["-vf", "split[a][b];[a]palettegen=max_colors=128[p];[b][p]paletteuse=dither=bayer:bayer_scale=3"]
    else:
        raise ValueError(f"no picture format for {ext!r}: use .jpg or .gif")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", src_png, *args, *BITEXACT, "-frames:v", "1", dest],
                   check=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = p.add_subparsers(dest="cmd", required=True)
    v = sub.add_parser("video", help="a looping clip")
    v.add_argument("out")
    v.add_argument("--motif", choices=MOTIFS, default="bubbles")
    v.add_argument("--size", default="640x480")
    v.add_argument("--seconds", type=float, default=3.0)
    v.add_argument("--fps", type=int, default=15)
    v.add_argument("--palette", default="#7fd8ff,#c9f7ff,#6fd46a", help="sky top, sky bottom, accent")
    c = sub.add_parser("picture", help="a PNG as JPEG or GIF")
    c.add_argument("src")
    c.add_argument("out")
    a = p.parse_args()
    if a.cmd == "video":
        w, h = (int(x) for x in a.size.lower().split("x"))
        make_video(a.out, a.motif, tuple(a.palette.split(",")), w, h, a.seconds, a.fps)
    else:
        convert_picture(a.src, a.out)


if __name__ == "__main__":
    main()
