# Generates the rating prompt panel and its text holder graphics (SVG) under assets/graphics/.
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import math
def star(cx, cy, R, r=None, fill="#FFC93C", stroke="#FFFFFF", sw=6):
    r = r or R*0.48
    pts=[]
    for i in range(10):
        a = -math.pi/2 + i*math.pi/5
        rad = R if i%2==0 else r
        pts.append(f"{cx+rad*math.cos(a):.1f} {cy+rad*math.sin(a):.1f}")
    return f'<path d="M{" L".join(pts)} Z" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>'

def button(id_, x, y, w, h, top, shade, icon):
    r = h/2
    s = f'<g id="{id_}">'
    s += f'<rect x="{x}" y="{y+8}" width="{w}" height="{h}" rx="{r}" fill="{shade}"/>'
    s += f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{top}"/>'
    s += f'<rect x="{x+r*0.6}" y="{y+h*0.12}" width="{w-r*1.2}" height="{h*0.22}" rx="{h*0.11}" fill="#FFFFFF" opacity="0.25"/>'
    cx, cy, cr = x + h/2, y + h/2, h*0.36
    s += f'<circle cx="{cx}" cy="{cy}" r="{cr}" fill="#FFFFFF"/>'
    s += icon(cx, cy, cr)
    s += '</g>'
    return s

def star_icon(cx, cy, cr):
    return star(cx, cy+2, cr*0.82, fill="#FFC93C", stroke="#F29B00", sw=4)
def clock_icon(cx, cy, cr):
    return (f'<circle cx="{cx}" cy="{cy}" r="{cr*0.72}" fill="none" stroke="#1F7FD1" stroke-width="7"/>'
            f'<path d="M{cx} {cy-cr*0.45} L{cx} {cy} L{cx+cr*0.35} {cy+cr*0.2}" fill="none" stroke="#1F7FD1" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
def no_icon(cx, cy, cr):
    # a filled cross: librsvg measures a two-point stroked line from the origin, so no bare line segments
    d, t = cr*0.45, cr*0.15
    pts = [(-t, -d), (t, -d), (t, -t), (d, -t), (d, t), (t, t), (t, d), (-t, d), (-t, t), (-d, t), (-d, -t), (-t, -t)]
    c, s_ = math.cos(math.pi/4), math.sin(math.pi/4)
    p = " L".join(f"{cx + x*c - y*s_:.1f} {cy + x*s_ + y*c:.1f}" for x, y in pts)
    return f'<path d="M{p} Z" fill="#8A93A8" stroke="#8A93A8" stroke-width="3" stroke-linejoin="round"/>'

W, H = 600, 800
out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">']
out.append('<defs><linearGradient id="rim" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FF5FA2"/><stop offset="0.35" stop-color="#FFC93C"/><stop offset="0.7" stop-color="#3DDC84"/><stop offset="1" stop-color="#2EA8FF"/></linearGradient>'
           '<linearGradient id="paper" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFDF5"/><stop offset="1" stop-color="#FFF3D6"/></linearGradient>'
           '<radialGradient id="sun" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#FFE680"/><stop offset="1" stop-color="#FFB627"/></radialGradient></defs>')
# shadow, rainbow rim, paper
out.append(f'<rect x="10" y="18" width="{W-20}" height="{H-20}" rx="56" fill="#2B1D6B" opacity="0.22"/>')
out.append(f'<rect x="0" y="0" width="{W}" height="{H-10}" rx="56" fill="url(#rim)"/>')
out.append(f'<rect x="14" y="14" width="{W-28}" height="{H-38}" rx="44" fill="url(#paper)"/>')
# smiling sun face
cx, cy = 300, 112
for i in range(12):
    a = i*math.pi/6
    out.append(f'<path d="M{cx+84*math.cos(a):.1f} {cy+84*math.sin(a):.1f} L{cx+104*math.cos(a):.1f} {cy+104*math.sin(a):.1f}" stroke="#FFB627" stroke-width="12" stroke-linecap="round"/>')
out.append(f'<circle cx="{cx}" cy="{cy}" r="72" fill="url(#sun)" stroke="#F29B00" stroke-width="5"/>')
out.append(f'<ellipse cx="{cx-24}" cy="{cy-12}" rx="9" ry="13" fill="#4A3B8F"/><ellipse cx="{cx+24}" cy="{cy-12}" rx="9" ry="13" fill="#4A3B8F"/>')
out.append(f'<circle cx="{cx-21}" cy="{cy-17}" r="3.5" fill="#FFFFFF"/><circle cx="{cx+27}" cy="{cy-17}" r="3.5" fill="#FFFFFF"/>')
out.append(f'<ellipse cx="{cx-44}" cy="{cy+14}" rx="12" ry="8" fill="#FF7FA8" opacity="0.7"/><ellipse cx="{cx+44}" cy="{cy+14}" rx="12" ry="8" fill="#FF7FA8" opacity="0.7"/>')
out.append(f'<path d="M{cx-30} {cy+14} Q{cx} {cy+48} {cx+30} {cy+14}" fill="none" stroke="#4A3B8F" stroke-width="8" stroke-linecap="round"/>')
# five stars
for i, x in enumerate([140, 220, 300, 380, 460]):
    out.append(star(x, 252, 34, fill="#FFC93C", stroke="#F29B00", sw=5))
# question bubble (slot of the question holder)
out.append('<g id="QuestionBubble"><rect x="40" y="300" width="520" height="132" rx="36" fill="#EFE9FF" stroke="#B9A6FF" stroke-width="5"/></g>')
out.append(button("ButOk", 50, 458, 500, 110, "#3DDC84", "#1E9E58", star_icon))
out.append(button("ButLater", 50, 590, 500, 84, "#2EA8FF", "#1F7FD1", clock_icon))
out.append(button("ButNever", 50, 694, 500, 66, "#B8C0D2", "#8A93A8", no_icon))
out.append('</svg>')
open(os.path.join(ROOT, 'assets/graphics/') + 'ClassRatingFormGraphics/1.svg','w').write("\n".join(out)+"\n")

def holder(cls, key, w, h, n, size, fill, bold=True):
    bw = ' font-weight="bold"' if bold else ''
    open(os.path.join(ROOT, f'assets/graphics/{cls}/1.svg'),'w').write(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
        f'<text id="{key}" x="{w/2:g}" y="{h/2+size*0.35:g}" text-anchor="middle" font-family="Noto Sans"{bw} font-size="{size}" fill="{fill}" data-x="0" data-y="0" data-width="{w}" data-height="{h}">{"m"*n}</text>\n</svg>\n')
holder("ClassRatingTextCanYouRateUs", "RateUs", 380, 110, 24, 25, "#4A3B8F")
holder("ButRatingOkGra2copy_206", "OK", 230, 70, 8, 36, "#FFFFFF")
holder("ButRatingLaterText_200", "Later", 210, 60, 7, 36, "#FFFFFF")
holder("ButRatingNeverGra2_203", "Never", 230, 70, 8, 36, "#4B5468")
