"""The line art of every coloring page, in page order (look 2 onwards; look 1 is the blank page).

Each drawing is a function that fills a Page: shapes go from back to front, `cover=True` on a shape
that sits in front of others, and a probe in each big area the child is meant to colour."""
import math

from page import Page
from shapes import circle, ellipse, rect, path, poly, line, star, scallop, blob, curve, tube
from shapes import sample

THIN = 10


def eye(p, cx, cy, r=42, look=(0, 4)):
    # the pupil keeps clear of the ring all round, so the eye white stays one area without slivers
    p.add(circle(cx, cy, r))
    p.add(circle(cx + look[0], cy + look[1], r * 0.38), solid=True)


def dot(p, cx, cy, r):
    p.add(circle(cx, cy, r), solid=True)


def smile(p, x0, x1, y, depth=30):
    p.add(path("M%d %d Q%d %d %d %d" % (x0, y, (x0 + x1) / 2, y + depth * 2, x1, y)), width=THIN)


def water(p, y, height=110, cover=True, x0=130, x1=950):
    """A band of water across the page, wavy on top and below, with round ends, closed so it can be
    coloured."""
    waves, amp, steps = 7, 14, 140
    top, bottom = [], []
    for k in range(steps + 1):
        x = x0 + (x1 - x0) * k / steps
        dy = amp * math.sin(k / steps * waves * 2 * math.pi)
        top.append((x, y - height / 2 + dy))
        bottom.append((x, y + height / 2 + dy))
    d = "M%.1f %.1f" % top[0] + "".join(" L%.1f %.1f" % q for q in top[1:])
    d += " A%d %d 0 0 1 %.1f %.1f" % (height / 2, height / 2, bottom[-1][0], bottom[-1][1])
    d += "".join(" L%.1f %.1f" % q for q in bottom[::-1][1:])
    d += " A%d %d 0 0 1 %.1f %.1f Z" % (height / 2, height / 2, top[0][0], top[0][1])
    p.add(path(d), cover=cover)


def probes(p, *points):
    for pt in points:
        p.probe(*pt)


def cat():
    p = Page("cat")
    p.add(tube([(700, 1110), (860, 1070), (905, 930), (860, 800)], 64, 52), cover=True)
    p.add(ellipse(540, 930, 250, 270), cover=True)
    p.add(ellipse(540, 950, 130, 150))
    for x in (430, 650):
        p.add(ellipse(x, 1180, 95, 55), cover=True)
    p.add(poly([(330, 480), (340, 190), (520, 330)]), cover=True)
    p.add(poly([(750, 480), (740, 190), (560, 330)]), cover=True)
    p.add(ellipse(540, 500, 250, 215), cover=True)
    eye(p, 450, 470)
    eye(p, 630, 470)
    p.add(poly([(515, 545), (565, 545), (540, 575)]), solid=True)
    p.add(curve([(480, 600), (510, 625), (540, 590), (570, 625), (600, 600)]), width=THIN)
    for dy in (-15, 25):
        p.add(line(400, 570 + dy, 250, 550 + dy * 2), width=THIN)
        p.add(line(680, 570 + dy, 830, 550 + dy * 2), width=THIN)
    probes(p, (540, 380), (380, 300), (700, 300), (350, 930), (540, 950), (430, 1190), (650, 1190),
           (895, 930))
    return p


def dog():
    p = Page("dog")
    p.add(tube([(720, 1090), (830, 1030), (870, 930)], 56, 44), cover=True)
    p.add(ellipse(540, 960, 230, 250), cover=True)
    p.add(ellipse(630, 930, 70, 55))
    for x in (440, 640):
        p.add(ellipse(x, 1190, 90, 50), cover=True)
    p.add(ellipse(540, 520, 230, 200), cover=True)
    p.add(ellipse(325, 560, 70, 155, rot=18), cover=True)
    p.add(ellipse(755, 560, 70, 155, rot=-18), cover=True)
    p.add(ellipse(540, 625, 115, 80), cover=True)
    p.add(ellipse(540, 590, 42, 28), solid=True)
    p.add(line(540, 600, 540, 650), width=THIN)
    p.add(path("M485 645 Q512 678 540 650 Q568 678 595 645"), width=THIN)
    eye(p, 455, 470, 38)
    eye(p, 625, 470, 38)
    p.add(rect(400, 715, 280, 50, 25), cover=True)
    p.add(circle(540, 800, 30), cover=True)
    probes(p, (540, 380), (300, 560), (780, 560), (470, 610), (540, 740), (400, 950), (630, 930),
           (440, 1195), (640, 1195), (860, 950), (540, 803))
    return p


def elephant():
    p = Page("elephant")
    p.add(tube([(900, 800), (950, 870), (955, 960)], 26, 18), cover=True)
    p.add(circle(955, 975, 24), solid=True)
    for x in (505, 775):
        p.add(rect(x, 900, 105, 250, 45), cover=True)
    p.add(ellipse(650, 800, 280, 210), cover=True)
    for x in (430, 700):
        p.add(rect(x, 920, 115, 260, 50), cover=True)
    p.add(ellipse(500, 600, 140, 180, rot=8), cover=True)
    p.add(ellipse(505, 610, 85, 120, rot=8), width=THIN)
    p.add(tube([(230, 650), (165, 760), (150, 880), (185, 960), (250, 950)], 104, 50), cover=True)
    p.add(circle(320, 580, 170), cover=True)
    eye(p, 290, 540, 34, (-4, 4))
    p.add(curve([(330, 690), (360, 712), (392, 700)]), width=THIN)
    probes(p, (330, 480), (620, 600), (505, 610), (760, 720), (490, 1120), (760, 1120), (590, 1130),
           (860, 1130), (165, 860), (950, 880))
    return p


def fish():
    p = Page("fish")
    p.add(tube([(800, 1220), (770, 1100), (820, 990), (790, 880)], 56, 30), cover=True)
    p.add(tube([(880, 1220), (900, 1120), (870, 1040)], 44, 26), cover=True)
    for (cx, cy, rx, ry) in [(220, 1190, 90, 40), (400, 1200, 60, 32)]:
        p.add(ellipse(cx, cy, rx, ry), cover=True)
    p.add(path("M800 600 L980 420 C1000 500 990 540 950 600 C990 660 1000 700 980 780 Z"), cover=True)
    p.add(path("M380 380 C460 250 640 270 700 400 Z"), cover=True)
    p.add(path("M430 820 C480 930 600 930 640 830 Z"), cover=True)
    body = ellipse(500, 600, 360, 250)
    p.add(body, cover=True)
    for x in (510, 650):
        p.add(curve([(x + 20, 330), (x - 40, 600), (x + 20, 870)]), clip=body)
    eye(p, 290, 550, 52)
    p.add(curve([(170, 650), (215, 680), (260, 660)]), width=THIN)
    p.add(path("M360 680 C400 730 460 730 490 690 C460 650 400 650 360 680 Z"), width=THIN)
    for (cx, cy, r) in [(170, 300, 42), (120, 180, 30), (250, 200, 26)]:
        p.add(circle(cx, cy, r))
    probes(p, (400, 520), (580, 520), (760, 600), (900, 600), (540, 340), (540, 860), (170, 300),
           (772, 1100), (220, 1190))
    return p


def owl():
    p = Page("owl")
    p.add(poly([(310, 430), (330, 230), (470, 360)]), cover=True)
    p.add(poly([(770, 430), (750, 230), (610, 360)]), cover=True)
    body = ellipse(540, 720, 290, 400)
    p.add(body, cover=True)
    p.add(ellipse(540, 880, 180, 210))
    for (x, y) in [(480, 800), (600, 800), (540, 880), (480, 960), (600, 960)]:
        p.add(path("M%d %d Q%d %d %d %d" % (x - 35, y, x, y + 40, x + 35, y)), width=THIN)
    p.add(ellipse(270, 800, 80, 200, rot=15), cover=True)
    p.add(ellipse(810, 800, 80, 200, rot=-15), cover=True)
    for x in (435, 645):
        p.add(circle(x, 570, 108), cover=True)
        p.add(circle(x, 575, 60))
        dot(p, x, 580, 30)
    p.add(poly([(500, 660), (580, 660), (540, 740)]), cover=True)
    p.add(rect(130, 1100, 820, 70, 35), cover=True)
    for x in (460, 620):
        p.add(scallop(x, 1100, 50, 26, 3, 26, start=180), cover=True)
    probes(p, (540, 420), (330, 330), (750, 330), (540, 1040), (240, 800), (840, 800),
           (435, 480), (645, 480), (435, 535), (540, 690), (250, 1135))
    return p


def bunny():
    p = Page("bunny")
    p.add(circle(790, 1030, 70), cover=True)
    p.add(ellipse(540, 960, 220, 240), cover=True)
    p.add(ellipse(540, 1000, 120, 150))
    p.add(ellipse(450, 310, 62, 200, rot=-10), cover=True)
    p.add(ellipse(630, 310, 62, 200, rot=10), cover=True)
    p.add(ellipse(452, 300, 26, 140, rot=-10), width=THIN)
    p.add(ellipse(628, 300, 26, 140, rot=10), width=THIN)
    p.add(circle(540, 600, 190), cover=True)
    for x in (420, 660):
        p.add(ellipse(x, 1190, 100, 50), cover=True)
    eye(p, 470, 560, 36)
    eye(p, 610, 560, 36)
    p.add(poly([(520, 640), (560, 640), (540, 662)]), solid=True)
    p.add(path("M540 662 L540 690 M505 695 Q522 712 540 690 Q558 712 575 695"), width=THIN)
    for x in (430, 650):
        p.add(circle(x, 670, 30), width=THIN)
    probes(p, (540, 480), (493, 302), (650, 190), (450, 300), (340, 960), (540, 1000), (420, 1195),
           (660, 1195), (830, 1030), (430, 670))
    return p


def turtle():
    p = Page("turtle")
    p.add(tube([(270, 925), (190, 950), (130, 945)], 46, 14), cover=True)
    for x in (360, 720):
        p.add(ellipse(x, 1000, 70, 100), cover=True)
    p.add(tube([(730, 900), (850, 800)], 100), cover=True)
    p.add(circle(880, 760, 105), cover=True)
    dome = path("M240 920 C240 480 840 480 840 920 Z")
    p.add(dome, cover=True)
    hexagon = [(540 + 110 * math.cos(math.radians(a)), 740 + 110 * math.sin(math.radians(a)))
               for a in range(0, 360, 60)]
    p.add(poly(hexagon))
    for (x, y) in hexagon:
        p.add(line(x, y, 540 + (x - 540) * 4, 740 + (y - 740) * 4), clip=dome)
    p.add(rect(210, 890, 660, 70, 35), cover=True)
    dot(p, 905, 730, 20)
    p.add(curve([(880, 810), (920, 820), (950, 795)]), width=THIN)
    probes(p, (540, 740), (540, 600), (380, 700), (700, 700), (540, 925), (360, 1060), (720, 1060),
           (900, 760), (780, 860), (185, 948))
    return p


def lion():
    p = Page("lion")
    p.add(tube([(760, 1110), (870, 1090), (910, 990)], 34, 26), cover=True)
    p.add(circle(915, 960, 48), cover=True)
    p.add(ellipse(560, 1020, 230, 190), cover=True)
    for x in (440, 660):
        p.add(ellipse(x, 1185, 85, 45), cover=True)
    p.add(scallop(540, 560, 290, 290, 14, 68), cover=True)
    for x in (385, 695):
        p.add(circle(x, 395, 55), cover=True)
    p.add(circle(540, 580, 200), cover=True)
    p.add(circle(498, 665, 58))
    p.add(circle(582, 665, 58), cover=True)
    p.add(poly([(510, 610), (570, 610), (540, 645)]), solid=True)
    eye(p, 460, 540, 34)
    eye(p, 620, 540, 34)
    p.add(path("M500 740 Q540 780 580 740"), width=THIN)
    probes(p, (540, 470), (540, 285), (385, 395), (498, 680), (582, 680), (740, 1000), (440, 1190),
           (660, 1190), (915, 960))
    return p


def house():
    p = Page("house")
    p.add(rect(680, 250, 100, 220, 10), cover=True)
    p.add(rect(220, 540, 640, 620, 10), cover=True)
    roof = poly([(150, 570), (540, 230), (930, 570)])
    p.add(roof, cover=True)
    window = circle(540, 440, 62)
    p.add(window, cover=True)
    p.add(path("M540 370 L540 510 M470 440 L610 440"), clip=window)
    for x in (280, 660):
        pane = rect(x, 660, 140, 140, 14)
        p.add(pane, cover=True)
        p.add(path("M%d 650 L%d 810 M%d 730 L%d 730" % (x + 70, x + 70, x - 10, x + 150)), clip=pane)
    p.add(path("M450 1160 L450 950 A90 90 0 0 1 630 950 L630 1160"))
    dot(p, 600, 1050, 14)
    for (cx, cy, r) in [(770, 190, 38), (830, 130, 28)]:
        p.add(circle(cx, cy, r))
    p.add(scallop(190, 1110, 100, 70, 7, 50), cover=True)
    p.add(scallop(890, 1110, 100, 70, 7, 50), cover=True)
    probes(p, (540, 330), (730, 300), (350, 1000), (540, 1080), (310, 690), (690, 690),
           (510, 420), (190, 1110), (770, 190))
    return p


def car():
    p = Page("car")
    p.add(scallop(270, 290, 150, 70, 8, 60), cover=True)
    p.add(circle(850, 280, 90), cover=True)
    cabin = path("M300 760 L400 570 C410 550 430 540 455 540 L680 540 C705 540 720 550 735 570 L850 760 Z")
    p.add(cabin, cover=True)
    p.add(poly([(370, 740), (445, 595), (530, 595), (530, 740)]))
    p.add(poly([(570, 740), (570, 595), (665, 595), (760, 740)]))
    body = rect(130, 740, 820, 240, 60)
    p.add(body, cover=True)
    p.add(line(550, 740, 550, 990), clip=body)
    p.add(rect(460, 800, 60, 18, 9), solid=True)
    p.add(circle(900, 820, 30))
    p.add(rect(138, 800, 40, 60, 12), cover=True)
    for x in (330, 750):
        p.add(circle(x, 980, 110), cover=True)
        p.add(circle(x, 980, 45))
    probes(p, (450, 570), (480, 700), (630, 700), (300, 850), (720, 850), (330, 1060), (330, 980),
           (750, 1060), (850, 280), (270, 290), (900, 820))
    return p


def rocket():
    p = Page("rocket")
    p.add(path("M460 1010 C460 1130 540 1220 540 1220 C540 1220 620 1130 620 1010 Z"), cover=True)
    p.add(path("M500 1040 C500 1100 540 1150 540 1150 C540 1150 580 1100 580 1040 Z"), width=THIN)
    p.add(poly([(410, 740), (280, 960), (290, 1040), (420, 960)]), cover=True)
    p.add(poly([(670, 740), (800, 960), (790, 1040), (660, 960)]), cover=True)
    body = path("M540 170 C710 300 730 560 690 1000 L390 1000 C350 560 370 300 540 170 Z")
    p.add(body, cover=True)
    p.add(path("M360 400 Q540 470 720 400"), clip=body)
    p.add(path("M360 900 Q540 950 720 900"), clip=body)
    p.add(circle(540, 620, 100))
    p.add(circle(540, 620, 66))
    p.add(rect(430, 990, 220, 50, 18), cover=True)
    for (cx, cy, a, b) in [(200, 300, 72, 32), (870, 420, 58, 26), (190, 760, 48, 22), (900, 1120, 62, 28),
                           (860, 170, 40, 18)]:
        p.add(star(cx, cy, a, b))
    p.add(circle(210, 1100, 60))
    probes(p, (540, 300), (540, 800), (540, 620), (470, 560), (540, 970), (330, 970), (750, 970),
           (540, 1015), (540, 1100), (200, 300), (210, 1100))
    return p


def flower():
    p = Page("flower")
    p.add(path("M535 880 C470 790 370 790 310 830 C370 900 470 910 535 880 Z"), cover=True)
    p.add(path("M545 760 C610 670 710 670 770 710 C710 780 610 790 545 760 Z"), cover=True)
    p.add(tube([(540, 1000), (525, 820), (545, 620)], 40), cover=True)
    p.add(poly([(380, 1010), (700, 1010), (660, 1220), (420, 1220)]), cover=True)
    p.add(rect(350, 960, 380, 80, 22), cover=True)
    for i in range(8):
        a = math.radians(i * 45 - 90)
        p.add(ellipse(540 + 170 * math.cos(a), 450 + 170 * math.sin(a), 95, 62, rot=i * 45 - 90), cover=True)
    p.add(circle(540, 450, 110), cover=True)
    dot(p, 500, 425, 16)
    dot(p, 580, 425, 16)
    smile(p, 495, 585, 475, 22)
    probes(p, (540, 390), (540, 230), (540, 670), (700, 450), (380, 450), (540, 1000), (540, 1120),
           (400, 840), (690, 720), (530, 800))
    return p


def castle():
    p = Page("castle")
    for x in (270, 810):
        p.add(line(x, 330, x, 170))
        p.add(poly([(x, 170), (x + 100, 200), (x, 235)]), cover=True)
    wall = ("M360 1180 L360 600 L420 600 L420 650 L480 650 L480 600 L600 600 L600 650 L660 650 "
            "L660 600 L720 600 L720 1180 Z")
    p.add(path(wall), cover=True)
    for x in (170, 710):
        p.add(rect(x, 500, 200, 680, 10), cover=True)
        p.add(poly([(x - 25, 515), (x + 100, 290), (x + 225, 515)]), cover=True)
        for y in (640, 860):
            p.add(path("M%d %d L%d %d A40 40 0 0 1 %d %d L%d %d Z" % (x + 60, y + 70, x + 60, y,
                                                                    x + 140, y, x + 140, y + 70)))
    p.add(path("M460 1180 L460 1010 A80 80 0 0 1 620 1010 L620 1180"))
    p.add(line(540, 930, 540, 1180))
    p.add(circle(540, 790, 52))
    probes(p, (270, 440), (810, 440), (300, 200), (840, 200), (270, 1100), (810, 1100), (540, 700),
           (500, 1100), (580, 1100), (540, 790), (270, 680))
    return p


def dinosaur():
    p = Page("dinosaur")
    for (x, y) in [(430, 822), (515, 780), (605, 765), (690, 790)]:
        nx, ny = x - 560, y - 1000
        d = math.hypot(nx, ny)
        nx, ny = nx / d, ny / d
        tx, ty = -ny, nx
        # the base sits a little inside the body, which hides it
        p.add(poly([(x - 45 * tx - 25 * nx, y - 45 * ty - 25 * ny), (x + 95 * nx, y + 95 * ny),
                    (x + 45 * tx - 25 * nx, y + 45 * ty - 25 * ny)]), cover=True)
    for x in (380, 490, 640, 750):
        p.add(rect(x, 980, 100, 210, 40), cover=True)
    p.add(path("M110 1010 C250 990 330 900 420 830 C500 770 640 760 720 820 "
               "C760 760 760 560 780 430 C790 340 860 300 920 320 C980 340 990 420 940 440 "
               "C900 455 870 450 850 470 C840 560 850 700 860 850 C870 960 820 1050 700 1060 "
               "L420 1060 C300 1060 220 1030 110 1010 Z"), cover=True)
    dot(p, 900, 370, 18)
    p.add(curve([(905, 420), (930, 428), (955, 410)]), width=THIN)
    for (cx, cy, rx, ry) in [(520, 920, 60, 40), (660, 950, 45, 32), (410, 960, 40, 28), (805, 650, 26, 40)]:
        p.add(ellipse(cx, cy, rx, ry))
    probes(p, (600, 850), (430, 1160), (540, 1160), (690, 1160), (800, 1160), (520, 920),
           (605, 720), (430, 800))
    return p


def butterfly():
    p = Page("butterfly")
    p.add(ellipse(400, 820, 160, 125, rot=35), cover=True)
    p.add(ellipse(680, 820, 160, 125, rot=-35), cover=True)
    p.add(ellipse(350, 520, 220, 160, rot=-35), cover=True)
    p.add(ellipse(730, 520, 220, 160, rot=35), cover=True)
    for (cx, cy, r) in [(310, 480, 70), (770, 480, 70), (380, 860, 50), (700, 860, 50), (240, 640, 32),
                        (840, 640, 32)]:
        p.add(circle(cx, cy, r))
    p.add(curve([(515, 340), (490, 240), (430, 190)]))
    p.add(curve([(565, 340), (590, 240), (650, 190)]))
    dot(p, 430, 190, 24)
    dot(p, 650, 190, 24)
    p.add(ellipse(540, 700, 48, 260), cover=True)
    p.add(circle(540, 390, 75), cover=True)
    dot(p, 515, 380, 12)
    dot(p, 565, 380, 12)
    smile(p, 515, 565, 408, 12)
    probes(p, (350, 620), (730, 620), (310, 480), (440, 820), (640, 820), (540, 700), (540, 340),
           (380, 860))
    return p


def sun():
    p = Page("sun")
    cx, cy, r = 360, 400, 165
    for i in range(10):
        a = math.radians(i * 36 + 18)
        d = math.radians(13)
        p.add(poly([(cx + (r - 25) * math.cos(a - d), cy + (r - 25) * math.sin(a - d)),
                    (cx + (r + 125) * math.cos(a), cy + (r + 125) * math.sin(a)),
                    (cx + (r - 25) * math.cos(a + d), cy + (r - 25) * math.sin(a + d))]), cover=True)
    p.add(circle(cx, cy, r), cover=True)
    for x in (cx - 60, cx + 60):
        p.add(path("M%d %d Q%d %d %d %d" % (x - 28, cy - 20, x, cy - 58, x + 28, cy - 20)))
        p.add(circle(cx + (95 if x > cx else -95), cy + 30, 24), width=THIN)
    smile(p, cx - 55, cx + 55, cy + 55, 28)
    rx, ry = 540, 1080
    for rr in (360, 300, 240, 180):
        p.add(path("M%d %d A%d %d 0 0 1 %d %d" % (rx - rr, ry, rr, rr, rx + rr, ry)))
    p.add(scallop(270, 1080, 115, 80, 8, 56), cover=True)
    p.add(scallop(810, 1080, 115, 80, 8, 56), cover=True)
    p.add(scallop(820, 300, 140, 70, 8, 58), cover=True)
    probes(p, (cx, cy - 100), (cx + 220 * math.cos(math.radians(18)), cy + 220 * math.sin(math.radians(18))),
           (540, 750), (540, 810), (540, 870), (270, 1080), (810, 1080),
           (820, 300))
    return p


def train():
    p = Page("train")
    for (cx, cy, r) in [(290, 400, 45), (370, 310, 58), (480, 250, 42)]:
        p.add(circle(cx, cy, r))
    p.add(poly([(250, 660), (250, 560), (215, 470), (355, 470), (320, 560), (320, 660)]), cover=True)
    p.add(rect(560, 540, 270, 380, 20), cover=True)
    p.add(rect(610, 600, 170, 140, 20))
    p.add(rect(530, 500, 330, 56, 24), cover=True)
    p.add(rect(200, 650, 390, 270, 30), cover=True)
    for x in (300, 400, 500):
        p.add(line(x, 660, x, 910), width=THIN)
    p.add(circle(205, 730, 38), cover=True)
    p.add(rect(170, 890, 700, 64, 30), cover=True)
    for (x, r) in [(290, 82), (480, 82), (720, 105)]:
        p.add(circle(x, 1060 - r, r), cover=True)
        p.add(circle(x, 1060 - r, r * 0.35))
    p.add(line(110, 1110, 970, 1110))
    probes(p, (700, 820), (695, 670), (250, 800), (350, 800), (450, 800), (700, 528), (285, 620),
           (520, 920), (290, 1030), (720, 900), (370, 310))
    return p


def boat():
    p = Page("boat")
    for i in range(8):
        a = math.radians(i * 45)
        p.add(line(200 + 100 * math.cos(a), 260 + 100 * math.sin(a),
                   200 + 140 * math.cos(a), 260 + 140 * math.sin(a)))
    p.add(circle(200, 260, 70), cover=True)
    p.add(scallop(820, 330, 130, 60, 8, 52), cover=True)
    p.add(poly([(540, 230), (650, 265), (540, 300)]), cover=True)
    p.add(line(540, 230, 540, 880))
    p.add(poly([(540, 300), (540, 820), (850, 820)]))
    p.add(poly([(540, 340), (540, 820), (250, 820)]))
    water(p, 1110, 150)
    hull = path("M170 870 L910 870 L810 1060 C800 1075 785 1080 770 1080 L310 1080 C295 1080 280 1075 "
                "270 1060 Z")
    p.add(hull, cover=True)
    p.add(line(150, 920, 930, 920), clip=hull)
    for x in (400, 540, 680):
        p.add(circle(x, 990, 36))
    for (x, y) in [(330, 520), (420, 440)]:
        p.add(path("M%d %d Q%d %d %d %d Q%d %d %d %d" % (x - 40, y, x - 20, y - 26, x, y, x + 20, y - 26,
                                                          x + 40, y)), width=THIN)
    probes(p, (640, 700), (440, 700), (580, 265), (540, 895), (300, 1010), (540, 990), (200, 1160),
           (200, 260), (820, 330))
    return p


def ice_cream():
    p = Page("ice cream")
    cone = poly([(380, 690), (700, 690), (540, 1230)])
    p.add(cone, cover=True)
    # the criss-cross meets the cone's sides well away from its tip, so no slivers
    for k in range(4):
        p.add(line(330 + k * 120, 640, 330 + k * 120 + 380, 1240), clip=cone, width=THIN)
        p.add(line(750 - k * 120, 640, 750 - k * 120 - 380, 1240), clip=cone, width=THIN)
    p.add(path("M555 250 C560 200 590 170 630 160"))
    p.add(circle(540, 420, 150), cover=True)
    p.add(circle(545, 255, 52), cover=True)
    scoop = "M350 700 A190 190 0 0 1 730 700"
    for k in range(5):
        scoop += " A38 38 0 0 1 %d 700" % (730 - (k + 1) * 76)
    p.add(path(scoop + " Z"), cover=True)
    for (x, y, a) in [(480, 360, 30), (600, 385, -20), (545, 455, 70), (470, 440, 10), (450, 620, -30),
                      (620, 610, 20), (540, 650, 80), (535, 565, -50)]:
        dx, dy = 18 * math.cos(math.radians(a)), 18 * math.sin(math.radians(a))
        p.add(line(x - dx, y - dy, x + dx, y + dy), width=16)
    probes(p, (540, 330), (480, 560), (545, 255), (540, 1100))
    return p


def unicorn():
    p = Page("unicorn")
    horn = poly([(590, 400), (660, 130), (700, 420)])
    p.add(horn, cover=True)
    for k in range(4):
        y = 360 - k * 60
        p.add(line(560, y + 30, 720, y - 25), clip=horn, width=THIN)
    p.add(poly([(500, 470), (500, 290), (600, 420)]), cover=True)
    p.add(path("M330 1200 C330 900 360 650 470 480 C520 400 600 360 680 380 C760 400 840 560 890 680 "
               "C920 750 900 830 830 840 C770 845 720 825 680 795 C640 775 620 810 640 900 "
               "C660 1000 700 1100 720 1200 Z"), cover=True)
    for (cx, cy, rx, ry, rot) in [(460, 470, 70, 110, 50), (400, 620, 70, 120, 25), (370, 790, 70, 120, 10),
                                  (355, 960, 68, 120, 4), (350, 1120, 62, 100, 0), (600, 420, 70, 42, -10)]:
        p.add(ellipse(cx, cy, rx, ry, rot), cover=True)
    eye(p, 730, 560, 34, (6, 4))
    p.add(ellipse(850, 770, 14, 22, rot=-20), solid=True)
    p.add(path("M770 800 Q800 815 825 805"), width=THIN)
    for (cx, cy, a, b) in [(200, 300, 70, 32), (880, 250, 55, 25), (900, 1050, 60, 28)]:
        p.add(star(cx, cy, a, b))
    probes(p, (660, 200), (640, 620), (460, 470), (400, 620), (370, 790), (355, 960),
           (350, 1130), (520, 360), (200, 300))
    return p


def snail():
    p = Page("snail")
    stem = rect(130, 820, 90, 300, 30)
    p.add(stem, cover=True)
    cap = path("M70 840 C70 640 280 640 280 840 Z")
    p.add(cap, cover=True)
    for (x, y, r) in [(125, 795, 24), (225, 800, 20), (175, 750, 20)]:
        p.add(circle(x, y, r))
    for (x0, x1) in [(830, 790), (885, 910)]:
        p.add(line(x0, 800, x1, 630))
        dot(p, x1, 630, 26)
    p.add(path("M300 1100 C300 1060 340 1040 380 1040 L720 1040 C770 1040 795 1000 800 940 L805 830 "
               "C810 740 910 740 915 830 L920 980 C920 1080 870 1110 760 1110 L340 1110 "
               "C315 1110 300 1105 300 1100 Z"), cover=True)
    cx, cy = 560, 790
    p.add(circle(cx, cy, 260), cover=True)
    pts = []
    for k in range(0, 200):
        t = k / 199 * 3.2 * math.pi
        r = 30 + t * 23
        pts.append((cx + r * math.cos(t + 1.5), cy + r * math.sin(t + 1.5)))
    p.add(poly(pts, closed=False))
    dot(p, 870, 850, 16)
    p.add(curve([(845, 900), (875, 920), (900, 900)]), width=THIN)
    probes(p, (560, 600), (860, 980), (175, 1000), (175, 700), (125, 795))
    return p


def whale():
    p = Page("whale")
    p.add(path("M840 780 C880 700 900 620 880 520 C930 560 990 560 1000 520 C1000 620 950 710 880 800 Z"),
          cover=True)
    body = blob([(140, 780), (210, 580), (400, 480), (620, 500), (800, 620), (880, 760), (840, 870),
                 (700, 960), (450, 990), (230, 930)])
    p.add(body, cover=True)
    belly = [(120, 840), (300, 900), (520, 910), (760, 860), (900, 790)]
    p.add(curve(belly), clip=body)
    # grooves from the belly line down, starting inside that line so each groove meets it
    edge = sample(belly)
    for x in (300, 400, 500, 600, 700):
        y = min(edge, key=lambda q: abs(q[0] - x))[1]
        p.add(line(x, y, x - 10, y + 200), clip=body, width=THIN)
    dot(p, 300, 700, 22)
    p.add(curve([(180, 800), (240, 830), (300, 810)]), width=THIN)
    p.add(curve([(400, 470), (390, 380), (400, 320)]))
    p.add(curve([(400, 330), (340, 280), (300, 300)]))
    p.add(curve([(400, 330), (460, 280), (500, 300)]))
    for (x, y) in [(280, 250), (520, 250), (400, 210)]:
        p.add(path("M%d %d C%d %d %d %d %d %d C%d %d %d %d %d %d Z" % (
            x, y - 45, x + 28, y - 8, x + 26, y + 20, x, y + 20, x - 26, y + 20, x - 28, y - 8, x, y - 45)))
    p.add(circle(850, 250, 85))
    water(p, 1120, 150, cover=False)
    p.add(star(820, 1115, 50, 23))
    probes(p, (500, 650), (350, 940), (450, 940), (930, 600), (400, 205), (850, 250), (300, 1160),
           (820, 1115))
    return p


def ladybug():
    p = Page("ladybug")
    for (x0, y0, x1, y1) in [(300, 600, 170, 540), (280, 780, 140, 800), (320, 960, 190, 1060),
                             (780, 600, 910, 540), (800, 780, 940, 800), (760, 960, 890, 1060)]:
        p.add(line(x0, y0, x1, y1), width=16)
    p.add(curve([(500, 300), (460, 220), (400, 190)]))
    p.add(curve([(580, 300), (620, 220), (680, 190)]))
    dot(p, 400, 190, 24)
    dot(p, 680, 190, 24)
    p.add(circle(540, 410, 135), cover=True)
    body = circle(540, 770, 330)
    p.add(body, cover=True)
    p.add(line(540, 420, 540, 1110), clip=body)
    for (cx, cy, r) in [(400, 620, 62), (680, 620, 62), (370, 850, 72), (710, 850, 72), (460, 1010, 42),
                        (620, 1010, 42)]:
        p.add(circle(cx, cy, r))
    dot(p, 490, 360, 20)
    dot(p, 590, 360, 20)
    smile(p, 505, 575, 395, 12)
    probes(p, (540, 320), (300, 760), (780, 760), (400, 620), (710, 850))
    return p


def pig():
    p = Page("pig")
    p.add(curve([(780, 880), (860, 850), (880, 790), (840, 770), (830, 810), (870, 830), (920, 800)]))
    for x in (400, 590):
        p.add(rect(x, 1040, 100, 190, 36), cover=True)
    p.add(ellipse(540, 940, 260, 220), cover=True)
    p.add(poly([(350, 430), (335, 250), (480, 350)]), cover=True)
    p.add(poly([(730, 430), (745, 250), (600, 350)]), cover=True)
    p.add(circle(540, 570, 230), cover=True)
    p.add(ellipse(540, 650, 110, 75), cover=True)
    p.add(ellipse(505, 650, 16, 26), solid=True)
    p.add(ellipse(575, 650, 16, 26), solid=True)
    eye(p, 450, 510, 32)
    eye(p, 630, 510, 32)
    for x in (370, 710):
        p.add(circle(x, 590, 30), width=THIN)
    smile(p, 500, 580, 745, 14)
    probes(p, (540, 430), (370, 300), (710, 300), (540, 650), (350, 950), (450, 1200), (640, 1200),
           (370, 590))
    return p


def duck():
    p = Page("duck")
    p.add(scallop(820, 300, 130, 65, 8, 54), cover=True)
    water(p, 1060, 170)
    p.add(blob([(250, 860), (330, 720), (500, 700), (690, 730), (860, 620), (880, 760), (820, 920),
                (620, 1010), (390, 1000)]), cover=True)
    p.add(path("M470 820 C560 780 700 790 740 860 C680 920 560 930 470 820 Z"))
    p.add(path("M290 540 C210 540 150 570 140 600 C180 630 240 640 290 630 Z"), cover=True)
    p.add(line(150, 600, 290, 595), width=THIN)
    p.add(circle(400, 560, 155), cover=True)
    eye(p, 380, 510, 40)
    p.add(circle(470, 620, 28), width=THIN)
    probes(p, (400, 450), (640, 960), (600, 850), (220, 585), (200, 1080), (820, 300), (470, 620))
    return p


def cake():
    p = Page("cake")
    for x in (400, 520, 640):
        p.add(path("M%d 420 C%d 460 %d 490 %d 500 C%d 490 %d 460 %d 420 Z" % (
            x + 20, x + 52, x + 48, x + 20, x - 8, x - 12, x + 20)))
        p.add(rect(x, 520, 40, 150, 12), cover=True)
    p.add(ellipse(540, 1160, 390, 62))
    top = rect(330, 650, 420, 250, 30)
    p.add(top, cover=True)
    p.add(path("M320 740" + "".join(" q35 50 70 0" for _ in range(7))), clip=top)
    bottom = rect(220, 880, 640, 280, 30)
    p.add(bottom, cover=True)
    p.add(path("M210 980" + "".join(" q40 55 80 0" for _ in range(9))), clip=bottom)
    for x in (320, 460, 620, 760):
        p.add(circle(x, 1080, 30))
    probes(p, (540, 690), (540, 840), (540, 920), (540, 1100), (420, 595), (420, 470), (540, 1200),
           (320, 1080))
    return p


PAGES = [cat, dog, elephant, fish, owl, bunny, turtle, lion, house, car, rocket, flower, castle, dinosaur,
         butterfly, sun, train, boat, ice_cream, unicorn, snail, whale, ladybug, pig, duck, cake]
