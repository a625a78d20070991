#!/usr/bin/env python3
"""Puts every look of a graphic class side by side on black, numbered, into one PNG for looking at.
Usage: contact_sheet.py CLASS_FOLDER OUT.png [columns]"""
import os
import re
import subprocess
import sys


def main():
    folder, out = sys.argv[1], sys.argv[2]
    cols = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    looks = sorted(int(n[:-4]) for n in os.listdir(folder) if re.fullmatch(r"\d+\.svg", n))
    cells = []
    cw = ch = 0
    for i, look in enumerate(looks):
        text = open(os.path.join(folder, "%d.svg" % look)).read()
        w = float(re.search(r'<svg[^>]*\swidth="([\d.]+)"', text).group(1))
        h = float(re.search(r'<svg[^>]*\sheight="([\d.]+)"', text).group(1))
        cw, ch = max(cw, w), max(ch, h)
        # ids must stay unique once all looks share one document
        text = re.sub(r'id="([^"]+)"', r'id="l%d_\1"' % look, text)
        text = re.sub(r'url\(#([^)]+)\)', r'url(#l%d_\1)' % look, text)
        inner = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S).rsplit("</svg>", 1)[0]
        cells.append((look, w, h, inner))
    pad = 40
    rows = (len(cells) + cols - 1) // cols
    sw, sh = cols * (cw + pad) + pad, rows * (ch + pad + 80) + pad
    parts = []
    for i, (look, w, h, inner) in enumerate(cells):
        x, y = pad + (i % cols) * (cw + pad), pad + (i // cols) * (ch + pad + 80) + 80
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#333" stroke-width="4"/>'
                     % (x, y, w, h))
        parts.append('<text x="%g" y="%g" font-family="Noto Sans" font-weight="bold" font-size="64" '
                     'fill="#FFD24A">%d</text>' % (x, y - 16, look))
        parts.append('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 %g %g">%s</svg>'
                     % (x, y, w, h, w, h, inner))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">'
           '<rect width="100%%" height="100%%" fill="#000"/>%s</svg>' % (sw, sh, sw, sh, "".join(parts)))
    tmp = out + ".svg"
    with open(tmp, "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-w", str(min(2400, int(sw / 3))), tmp, "-o", out], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main()
