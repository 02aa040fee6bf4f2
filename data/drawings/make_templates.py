#!/usr/bin/env python3
"""Writes the outline-drawing templates of this folder as ASCII DXF R12 (texts in code page 936).

Norvo4's templates (outline_*.dxf):

A template is an outline drawing whose dimension texts are placeholders: a name in square brackets,
such as [A] or [H1]. When an item's outline drawing is looked up, the program replaces every
placeholder by the dimension value the catalogue's outline row gives for it and writes the result as
the working drawing "tmpshow.dxf". The drawings are ours and schematic: the geometry is the same for
every size, only the dimension texts change.

Norvo's templates (classic/<series>.dxf, one per fan kind): the drawing with fixed dimensions and a
table of the fan's data whose values are placeholders written as a key between asterisks (*model*,
*volumn*, ...). The program fills them with an item's drawing values into "<name>_mk.dxf".

Run this again after changing a template; the template files are kept in the repository. The
drawing functions also draw Norvo4's finished library drawings (make_library.py, run by the build).
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def num(v):
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class R12:
    LAYERS = [("0", 7), ("OUTLINE", 7), ("CENTER", 1), ("DIM", 3), ("TEXT", 7)]

    def __init__(self):
        self.entities = []
        self.xs = []
        self.ys = []

    def _point(self, code, x, y):
        self.xs.append(x)
        self.ys.append(y)
        return [(10 + code, num(x)), (20 + code, num(y)), (30 + code, "0")]

    def line(self, a, b, layer="OUTLINE"):
        self.entities.append([(0, "LINE"), (8, layer)] + self._point(0, *a) + self._point(1, *b))

    def polyline(self, pts, layer="OUTLINE", closed=False):
        for a, b in zip(pts, pts[1:]):
            self.line(a, b, layer)
        if closed:
            self.line(pts[-1], pts[0], layer)

    def rect(self, x, y, w, h, layer="OUTLINE"):
        self.polyline([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], layer, closed=True)

    def circle(self, c, r, layer="OUTLINE"):
        self.xs += [c[0] - r, c[0] + r]
        self.ys += [c[1] - r, c[1] + r]
        self.entities.append([(0, "CIRCLE"), (8, layer)] + self._point(0, *c) + [(40, num(r))])

    def arc(self, c, r, a1, a2, layer="OUTLINE"):
        self.entities.append([(0, "ARC"), (8, layer)] + self._point(0, *c) +
                             [(40, num(r)), (50, num(a1)), (51, num(a2))])

    def text(self, p, h, s, layer="TEXT", center=False, angle=0.0):
        e = [(0, "TEXT"), (8, layer)] + self._point(0, *p) + [(40, num(h)), (1, s)]
        if angle:
            e.append((50, num(angle)))
        if center:
            e += [(72, "1")] + self._point(1, *p)
        self.entities.append(e)

    def arrow(self, tip, direction, size=12):
        dx, dy = direction
        n = math.hypot(dx, dy)
        dx, dy = dx / n, dy / n
        left = (tip[0] - size * dx - size * 0.35 * dy, tip[1] - size * dy + size * 0.35 * dx)
        right = (tip[0] - size * dx + size * 0.35 * dy, tip[1] - size * dy - size * 0.35 * dx)
        self.polyline([left, tip, right], "DIM")

    def dim_h(self, x1, x2, y, label, ext_from=None, h=14):
        """A horizontal dimension at height y between x1 and x2, with extension lines down to ext_from."""
        if ext_from is not None:
            self.line((x1, ext_from), (x1, y + 6), "DIM")
            self.line((x2, ext_from), (x2, y + 6), "DIM")
        self.line((x1, y), (x2, y), "DIM")
        self.arrow((x1, y), (-1, 0))
        self.arrow((x2, y), (1, 0))
        self.text(((x1 + x2) / 2, y + 6), h, label, "DIM", center=True)

    def dim_v(self, y1, y2, x, label, ext_from=None, h=14):
        if ext_from is not None:
            self.line((ext_from, y1), (x - 6, y1), "DIM")
            self.line((ext_from, y2), (x - 6, y2), "DIM")
        self.line((x, y1), (x, y2), "DIM")
        self.arrow((x, y1), (0, -1))
        self.arrow((x, y2), (0, 1))
        self.text((x - 8, (y1 + y2) / 2), h, label, "DIM", center=True, angle=90)

    def write(self, path):
        out = []

        def put(code, value):
            out.append("%3d" % code)
            out.append(str(value))

        pad = 20
        put(0, "SECTION"); put(2, "HEADER")
        put(9, "$ACADVER"); put(1, "AC1009")
        put(9, "$DWGCODEPAGE"); put(3, "ANSI_936")
        put(9, "$INSBASE"); put(10, "0"); put(20, "0"); put(30, "0")
        put(9, "$EXTMIN"); put(10, num(min(self.xs) - pad)); put(20, num(min(self.ys) - pad)); put(30, "0")
        put(9, "$EXTMAX"); put(10, num(max(self.xs) + pad)); put(20, num(max(self.ys) + pad)); put(30, "0")
        put(9, "$LIMMIN"); put(10, num(min(self.xs) - pad)); put(20, num(min(self.ys) - pad))
        put(9, "$LIMMAX"); put(10, num(max(self.xs) + pad)); put(20, num(max(self.ys) + pad))
        put(9, "$TEXTSTYLE"); put(7, "STANDARD")
        put(9, "$CLAYER"); put(8, "0")
        put(0, "ENDSEC")
        put(0, "SECTION"); put(2, "TABLES")
        put(0, "TABLE"); put(2, "LTYPE"); put(70, 1)
        put(0, "LTYPE"); put(2, "CONTINUOUS"); put(70, 0); put(3, "Solid line"); put(72, 65); put(73, 0); put(40, "0.0")
        put(0, "ENDTAB")
        put(0, "TABLE"); put(2, "LAYER"); put(70, len(self.LAYERS))
        for name, color in self.LAYERS:
            put(0, "LAYER"); put(2, name); put(70, 0); put(62, color); put(6, "CONTINUOUS")
        put(0, "ENDTAB")
        put(0, "TABLE"); put(2, "STYLE"); put(70, 1)
        put(0, "STYLE"); put(2, "STANDARD"); put(70, 0); put(40, "0.0"); put(41, "1.0"); put(50, "0.0")
        put(71, 0); put(42, "2.5"); put(3, "txt"); put(4, "")
        put(0, "ENDTAB")
        put(0, "ENDSEC")
        put(0, "SECTION"); put(2, "BLOCKS"); put(0, "ENDSEC")
        put(0, "SECTION"); put(2, "ENTITIES")
        for e in self.entities:
            for code, value in e:
                put(code, value)
        put(0, "ENDSEC")
        put(0, "EOF")
        with open(path, "wb") as f:
            f.write(("\r\n".join(out) + "\r\n").encode("gbk"))


# The maker's line of every title block, Chinese and English.
MAKER_LINES = ("岚朔风机  外形尺寸图  单位：mm", "Kestrane Fans  Outline drawing  Unit: mm")


def title(d, x, y, caption):
    """The title block with its lower left corner at (x, y): the caption, a (Chinese, English) pair,
    above the maker's line. Both languages are written: one drawing serves the Chinese and the
    English sheets."""
    d.rect(x, y, 420, 100, "OUTLINE")
    d.line((x, y + 44), (x + 420, y + 44), "OUTLINE")
    d.text((x + 10, y + 78), 14, caption[0])
    d.text((x + 10, y + 54), 12, caption[1])
    d.text((x + 10, y + 26), 10, MAKER_LINES[0])
    d.text((x + 10, y + 8), 10, MAKER_LINES[1])


def draw_centrifugal(d, label):
    """A centrifugal fan on its base, front view and side view: A B C D E F H L."""
    cx, cy = 300, 420
    # Scroll casing: from the tongue at the top, arcs of growing radius round to the right side,
    # where the casing runs straight up into the outlet.
    radii = [180, 205, 230]
    for i, r in enumerate(radii):
        d.arc((cx, cy), r, 90 * (i + 1), 90 * (i + 2))
    d.line((cx - 180, cy), (cx - 205, cy))
    d.line((cx, cy - 205), (cx, cy - 230))
    d.line((cx + 230, cy), (cx + 230, cy + 330))
    d.line((cx, cy + 180), (cx, cy + 330))
    d.line((cx, cy + 330), (cx + 230, cy + 330))
    d.circle((cx, cy), 120)
    d.circle((cx, cy), 30)
    d.line((cx - 280, cy), (cx + 280, cy), "CENTER")
    d.line((cx, cy - 280), (cx, cy + 360), "CENTER")
    # Base frame and feet.
    d.rect(cx - 260, 80, 520, 40)
    d.polyline([(cx - 200, 120), (cx - 150, cy - 230 + 20), (cx + 150, cy - 230 + 20), (cx + 200, 120)])
    d.dim_h(cx - 260, cx + 260, 30, label("L"), ext_from=80)
    d.dim_v(80, cy, cx - 330, label("H"), ext_from=cx - 260)
    d.dim_h(cx - 205, cx + 230, cy + 420, label("A"), ext_from=cy)
    d.dim_h(cx, cx + 230, cy + 370, label("E"), ext_from=cy + 330)
    d.dim_v(cy - 120, cy + 120, cx + 330, label("D"), ext_from=cx + 120)
    # Side view: casing width, motor on the base.
    sx = 820
    d.rect(sx, cy - 230, 160, 560)
    d.rect(sx + 160, cy - 60, 40, 120)
    d.rect(sx + 200, 120, 220, 150)
    d.line((sx - 40, cy), (sx + 440, cy), "CENTER")
    d.rect(sx - 20, 80, 460, 40)
    d.dim_h(sx, sx + 160, cy + 420, label("B"), ext_from=cy + 330)
    d.dim_h(sx + 160, sx + 420, 30, label("C"), ext_from=80)
    d.dim_v(cy + 180, cy + 330, sx - 60, label("F"), ext_from=sx)
    # The casing's width again, on the plan of the base.
    d.dim_h(sx, sx + 160, 230, label("B"))


def draw_axial(d, label):
    """An axial fan casing with flanges, side view and end view: D D1 D2 L n d."""
    x0, y0, length, r = 120, 200, 420, 200
    d.rect(x0, y0 - r, length, 2 * r)
    d.rect(x0 - 16, y0 - r - 40, 16, 2 * r + 80)
    d.rect(x0 + length, y0 - r - 40, 16, 2 * r + 80)
    d.rect(x0 + 150, y0 - 70, 170, 140)
    d.line((x0 - 60, y0), (x0 + length + 60, y0), "CENTER")
    d.dim_h(x0, x0 + length, y0 + r + 90, label("L"), ext_from=y0 + r + 40)
    d.dim_v(y0 - r, y0 + r, x0 - 80, label("D"), ext_from=x0 - 16)
    ex, ey = 900, 200
    d.circle((ex, ey), r)
    d.circle((ex, ey), r + 40)
    d.circle((ex, ey), r + 20, "CENTER")
    for k in range(8):
        a = 2 * math.pi * k / 8 + math.pi / 8
        d.circle((ex + (r + 20) * math.cos(a), ey + (r + 20) * math.sin(a)), 7)
    d.line((ex - r - 70, ey), (ex + r + 70, ey), "CENTER")
    d.line((ex, ey - r - 70), (ex, ey + r + 70), "CENTER")
    d.dim_h(ex - r - 40, ex + r + 40, ey + r + 90, label("D2"), ext_from=ey)
    d.dim_h(ex - r - 20, ex + r + 20, ey - r - 90, label("D1"), ext_from=ey)
    d.text((ex + r + 50, ey + r + 10), 14, label("n") + "-φ" + label("d"), "DIM")


def bracketed(key):
    return "[%s]" % key


# Captions of the title blocks by fan kind, Chinese and English.
CENTRIFUGAL_CAPTION = ("离心风机外形尺寸", "Centrifugal fan outline dimensions")
AXIAL_CAPTION = ("轴流风机外形尺寸", "Axial fan outline dimensions")


def centrifugal():
    """Norvo4's centrifugal template: [A] [B] [C] [D] [E] [F] [H] [L]."""
    d = R12()
    draw_centrifugal(d, bracketed)
    title(d, 820, 880, CENTRIFUGAL_CAPTION)
    d.write(os.path.join(HERE, "outline_centrifugal.dxf"))


def axial():
    """Norvo4's axial template: [D] [D1] [D2] [L] [n] [d]."""
    d = R12()
    draw_axial(d, bracketed)
    title(d, 560, -320, AXIAL_CAPTION)
    d.write(os.path.join(HERE, "outline_axial.dxf"))


def draw_box(d, label, hood=False):
    """A boxed fan, front and plan: A B H D E. A roof fan's front has its weather hood; the shared
    template, which in-line fans use too, shows the plain box, with H its whole height."""
    top = 560 if hood else 460
    d.rect(100, 100, 500, 360)
    if hood:
        d.polyline([(60, 460), (350, 560), (640, 460)], closed=True)
    d.rect(250, 100, 200, 60)
    d.line((350, 60), (350, top + 40), "CENTER")
    d.dim_h(100, 600, 40, label("A"), ext_from=100)
    d.dim_v(100, top, 20, label("H"), ext_from=60)
    d.dim_h(250, 450, 190, label("E"), ext_from=160)
    px, py = 800, 100
    d.rect(px, py, 500, 500)
    d.circle((px + 250, py + 250), 180)
    d.line((px - 40, py + 250), (px + 540, py + 250), "CENTER")
    d.line((px + 250, py - 40), (px + 250, py + 540), "CENTER")
    d.dim_h(px, px + 500, py + 560, label("A"), ext_from=py + 500)
    d.dim_v(py, py + 500, px + 560, label("B"), ext_from=px + 500)
    d.dim_h(px + 70, px + 430, py + 250 - 200, label("D"))


# The boxed template serves both in-line (pipe) and roof fans, so its caption names both.
BOX_CAPTION = ("管道、屋顶风机外形尺寸", "In-line and roof fan outline dimensions")


def box():
    """Norvo4's boxed-fan template: [A] [B] [H] [D] [E]."""
    d = R12()
    draw_box(d, bracketed)
    title(d, 800, -140, BOX_CAPTION)
    d.write(os.path.join(HERE, "outline_box.dxf"))


# Norvo's templates: the same drawings with fixed dimensions, and a table of the fan's data whose
# values are placeholders written as a key between asterisks, filled from the item's drawing values.
CLASSIC_ROWS = [
    ("设备编号", "no"),
    ("数量 (台)", "number"),
    ("风机型号", "model"),
    ("风量", "volumn"),
    ("全压", "pres"),
    ("转速 (r/min)", "spd"),
    ("电机功率 (kW)", "motor"),
]


def asterisked(key):
    return "*%s*" % key


def data_table(d, x, y, caption):
    """The fan's data under a caption, rows from the top down, at the lower left corner (x, y)."""
    row, left, right = 34, 170, 300
    rows = len(CLASSIC_ROWS)
    top = y + row * (rows + 1)
    d.rect(x, y, left + right, row * (rows + 1))
    d.line((x + left, y), (x + left, top - row))
    for i in range(1, rows + 1):
        d.line((x, y + row * i), (x + left + right, y + row * i))
    d.text((x + 10, top - row + 10), 15, caption)
    for i, (label, key) in enumerate(CLASSIC_ROWS):
        base = top - row * (i + 2) + 10
        d.text((x + 10, base), 13, label)
        d.text((x + left + 10, base), 13, asterisked(key))


def fixed(values):
    return lambda key: values[key]


def outline_caption(kind):
    """The title of a drawing of the fan kind, a (Chinese, English) pair."""
    return (kind[0] + "外形尺寸", kind[1] + " outline dimensions")


def classic_centrifugal(name, kind, motor_text):
    d = R12()
    draw_centrifugal(d, fixed({"A": "1040", "B": "420", "C": "760", "D": "600", "E": "560", "F": "380",
                               "H": "1150", "L": "1280"}))
    d.text((1020, 280), 12, motor_text)
    data_table(d, 40, -400, kind[0])
    title(d, 820, -180, outline_caption(kind))
    d.write(os.path.join(HERE, "classic", name))


def classic_axial(name, kind):
    d = R12()
    draw_axial(d, fixed({"D": "710", "D1": "760", "D2": "800", "L": "560", "n": "8", "d": "12"}))
    data_table(d, 40, -520, kind[0])
    title(d, 660, -320, outline_caption(kind))
    d.write(os.path.join(HERE, "classic", name))


def classic_pipe(name, kind):
    """An in-line duct fan: a round casing between two spigots, the terminal box on top."""
    d = R12()
    x0, y0, length, r = 160, 300, 360, 130
    d.rect(x0, y0 - r, length, 2 * r)
    d.rect(x0 - 90, y0 - 80, 90, 160)
    d.rect(x0 + length, y0 - 80, 90, 160)
    d.rect(x0 + 130, y0 + r, 100, 50)
    d.line((x0 - 130, y0), (x0 + length + 130, y0), "CENTER")
    d.dim_h(x0 - 90, x0 + length + 90, y0 - r - 70, "540", ext_from=y0 - 80)
    d.dim_v(y0 - r, y0 + r, x0 - 150, "φ260", ext_from=x0 - 90)
    d.dim_v(y0 - 80, y0 + 80, x0 + length + 150, "φ160", ext_from=x0 + length + 90)
    ex, ey = 900, 300
    d.circle((ex, ey), r)
    d.circle((ex, ey), 80)
    d.circle((ex, ey), 25)
    d.line((ex - r - 40, ey), (ex + r + 40, ey), "CENTER")
    d.line((ex, ey - r - 40), (ex, ey + r + 40), "CENTER")
    data_table(d, 40, -260, kind[0])
    title(d, 620, -60, outline_caption(kind))
    d.write(os.path.join(HERE, "classic", name))


def classic():
    """One template per fan kind of Norvo, named after a series of the sample catalogue."""
    os.makedirs(os.path.join(HERE, "classic"), exist_ok=True)
    classic_centrifugal("KT4-72.dxf", ("皮带传动离心风机", "Belt-driven centrifugal fan"), "电机")
    classic_centrifugal("KD-11.dxf", ("直联离心风机", "Direct-driven centrifugal fan"), "电机直联")
    classic_axial("KA-35.dxf", ("轴流风机", "Axial fan"))
    classic_pipe("KP-100.dxf", ("管道风机", "In-line duct fan"))


if __name__ == "__main__":
    centrifugal()
    axial()
    box()
    classic()
