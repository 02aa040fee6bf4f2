#!/usr/bin/env python3
"""Writes the sample outline drawings of this folder as ASCII DXF, texts in code page 936.

The drawings are ours: a belt-driven centrifugal fan, an axial fan and the fallback drawing the
programs show when an item has none. Run it again after changing a drawing; the DXF files it writes
are kept in the repository so that a build needs no Python.

The files are of release 12 (AC1009), the version every DXF reader takes without handles, subclass
markers or an objects section. Release 12 has no light polylines, ellipses, splines, hatches,
multi-line texts or leaders: they are written as the polylines, solids, lines and texts that draw
the same.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


class Dxf:
    def __init__(self):
        self.blocks = []          # (name, base, flags, [pairs])
        self.entities = []
        self.dim_count = 0
        self.dimscale = 10.0
        self.ltscale = 5.0

    # -- low level ---------------------------------------------------------------------------
    @staticmethod
    def num(v):
        s = ("%.6f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s

    def pairs(self, target, *items):
        for code, value in items:
            if isinstance(value, float):
                value = self.num(value)
            target.append((code, str(value)))

    def ent(self, target, kind, layer, extra=(), color=None, ltype=None):
        self.pairs(target, (0, kind), (8, layer))
        if color is not None:
            self.pairs(target, (62, color))
        if ltype is not None:
            self.pairs(target, (6, ltype))
        self.pairs(target, *extra)

    # -- entities ----------------------------------------------------------------------------
    def line(self, t, layer, a, b, **kw):
        self.ent(t, "LINE", layer, [(10, float(a[0])), (20, float(a[1])), (30, 0.0),
                                    (11, float(b[0])), (21, float(b[1])), (31, 0.0)], **kw)

    def circle(self, t, layer, c, r, **kw):
        self.ent(t, "CIRCLE", layer, [(10, float(c[0])), (20, float(c[1])), (30, 0.0), (40, float(r))], **kw)

    def arc(self, t, layer, c, r, a1, a2, **kw):
        self.ent(t, "ARC", layer, [(10, float(c[0])), (20, float(c[1])), (30, 0.0), (40, float(r)),
                                   (50, float(a1)), (51, float(a2))], **kw)

    def lwpolyline(self, t, layer, pts, closed=False, **kw):
        """A 2D polyline; pts: (x, y) or (x, y, bulge)."""
        self.ent(t, "POLYLINE", layer, [(66, 1), (10, 0.0), (20, 0.0), (30, 0.0), (70, 1 if closed else 0)], **kw)
        for p in pts:
            items = [(10, float(p[0])), (20, float(p[1])), (30, 0.0)]
            if len(p) > 2 and p[2]:
                items.append((42, float(p[2])))
            self.pairs(t, (0, "VERTEX"), (8, layer), *items)
        self.pairs(t, (0, "SEQEND"), (8, layer))

    def ellipse(self, t, layer, c, major, ratio, p1=0.0, p2=2 * math.pi, **kw):
        """An elliptic arc, as a polyline of 5-degree steps of its parameter."""
        sweep = (p2 - p1) % (2 * math.pi) or 2 * math.pi
        n = max(2, int(math.ceil(sweep / math.radians(5))))
        minor = (-major[1] * ratio, major[0] * ratio)
        pts = []
        for i in range(n + 1):
            a = p1 + sweep * i / n
            pts.append((c[0] + major[0] * math.cos(a) + minor[0] * math.sin(a),
                        c[1] + major[1] * math.cos(a) + minor[1] * math.sin(a)))
        self.lwpolyline(t, layer, pts, closed=sweep >= 2 * math.pi, **kw)

    def spline(self, t, layer, cps, degree=3, **kw):
        """A clamped uniform B-spline by its control points, as a polyline of 16 steps a span."""
        n = len(cps)
        knots = [0.0] * (degree + 1) + [float(i) for i in range(1, n - degree)] + [float(n - degree)] * (degree + 1)

        def point(u):
            k = degree
            while k < n - 1 and u >= knots[k + 1]:
                k += 1
            d = [list(cps[k - degree + j]) for j in range(degree + 1)]
            for r in range(1, degree + 1):
                for j in range(degree, r - 1, -1):
                    lo, hi = knots[k - degree + j], knots[k + 1 + j - r]
                    a = (u - lo) / (hi - lo) if hi > lo else 0.0
                    d[j] = [(1 - a) * d[j - 1][i] + a * d[j][i] for i in (0, 1)]
            return tuple(d[degree])

        steps = 16 * (n - degree)
        top = float(n - degree)
        self.lwpolyline(t, layer, [point(top * i / steps) for i in range(steps + 1)], **kw)

    def text(self, t, layer, p, h, s, halign=0, valign=0, angle=0.0, style="STANDARD", width=1.0, **kw):
        items = [(10, float(p[0])), (20, float(p[1])), (30, 0.0), (40, float(h)), (1, s)]
        if angle:
            items.append((50, float(angle)))
        if width != 1.0:
            items.append((41, float(width)))
        items.append((7, style))
        if halign or valign:
            items += [(72, halign), (11, float(p[0])), (21, float(p[1])), (31, 0.0), (73, valign)]
        self.ent(t, "TEXT", layer, items, **kw)

    def mtext(self, t, layer, p, h, lines, attach=1, style="STANDARD", **kw):
        """A note of several lines, a text each, 5/3 of the height apart: hung from p by the top
        of its first line (attach 1) or standing on p with its last line (attach 7)."""
        spacing = 5.0 / 3.0 * h
        for i, line in enumerate(lines):
            if attach == 1:
                y, valign = p[1] - i * spacing, 3
            else:
                y, valign = p[1] + (len(lines) - 1 - i) * spacing, 1
            self.text(t, layer, (p[0], y), h, line, valign=valign, style=style, **kw)

    def solid(self, t, layer, p1, p2, p3, p4=None, **kw):
        p4 = p4 or p3
        items = []
        for i, p in enumerate((p1, p2, p3, p4)):
            items += [(10 + i, float(p[0])), (20 + i, float(p[1])), (30 + i, 0.0)]
        self.ent(t, "SOLID", layer, items, **kw)

    def hatch(self, t, layer, rect, solid=True, scale=1.0, **kw):
        """A hatched rectangle (x0, y0, x1, y1): filled by a solid, or the 45-degree lines of the
        common section pattern, 3.175 apart at scale 1."""
        x0, y0, x1, y1 = rect
        if solid:
            self.solid(t, layer, (x0, y0), (x1, y0), (x0, y1), (x1, y1), **kw)
            return
        step = 3.175 * scale * math.sqrt(2)   # along x, for lines of slope 1
        c = math.floor((y0 - x1) / step) * step
        while c < y1 - x0:
            # The line y = x + c, clipped to the rectangle.
            xa, xb = max(x0, y0 - c), min(x1, y1 - c)
            if xb > xa:
                self.line(t, layer, (xa, xa + c), (xb, xb + c), **kw)
            c += step

    def insert(self, t, layer, name, p, scale=(1.0, 1.0), angle=0.0, **kw):
        items = [(2, name), (10, float(p[0])), (20, float(p[1])), (30, 0.0)]
        if scale != (1.0, 1.0):
            items += [(41, float(scale[0])), (42, float(scale[1])), (43, 1.0)]
        if angle:
            items.append((50, float(angle)))
        self.ent(t, "INSERT", layer, items, **kw)

    def leader(self, t, layer, pts, **kw):
        """A leader: its line and a filled arrow at the first point."""
        self.lwpolyline(t, layer, pts, **kw)
        dx, dy = pts[1][0] - pts[0][0], pts[1][1] - pts[0][1]
        length = math.hypot(dx, dy)
        size = 2.5 * self.dimscale
        ux, uy = dx / length, dy / length
        back = (pts[0][0] + ux * size, pts[0][1] + uy * size)
        w = size / 6
        self.solid(t, layer, pts[0], (back[0] - uy * w, back[1] + ux * w), (back[0] + uy * w, back[1] - ux * w), **kw)

    # -- blocks ------------------------------------------------------------------------------
    def block(self, name, base=(0.0, 0.0), flags=0):
        pairs = []
        self.blocks.append((name, base, flags, pairs))
        return pairs

    def arrow(self, t, tip, direction):
        size = 2.5 * self.dimscale
        dx, dy = direction
        nx, ny = -dy, dx
        bx, by = tip[0] + dx * size, tip[1] + dy * size
        w = size / 6
        self.solid(t, "0", tip, (bx + nx * w, by + ny * w), (bx - nx * w, by - ny * w))

    def linear_dim(self, p1, p2, offset, vertical=False, text=None):
        """A horizontal (or vertical) dimension of the distance p1-p2, its line `offset` away."""
        self.dim_count += 1
        name = "*D%d" % self.dim_count
        b = self.block(name, flags=1)
        h = 2.5 * self.dimscale
        gap = 0.625 * self.dimscale
        if not vertical:
            y = max(p1[1], p2[1]) + offset if offset > 0 else min(p1[1], p2[1]) + offset
            a, c = (p1[0], y), (p2[0], y)
            sgn = 1 if offset > 0 else -1
            self.line(b, "0", (p1[0], p1[1] + sgn * gap), (p1[0], y + sgn * gap * 2))
            self.line(b, "0", (p2[0], p2[1] + sgn * gap), (p2[0], y + sgn * gap * 2))
            measured = abs(p2[0] - p1[0])
            mid = ((a[0] + c[0]) / 2, y + gap)
            angle = 0.0
            d = (1, 0) if c[0] > a[0] else (-1, 0)
        else:
            x = max(p1[0], p2[0]) + offset if offset > 0 else min(p1[0], p2[0]) + offset
            a, c = (x, p1[1]), (x, p2[1])
            sgn = 1 if offset > 0 else -1
            self.line(b, "0", (p1[0] + sgn * gap, p1[1]), (x + sgn * gap * 2, p1[1]))
            self.line(b, "0", (p2[0] + sgn * gap, p2[1]), (x + sgn * gap * 2, p2[1]))
            measured = abs(p2[1] - p1[1])
            mid = (x - gap, (a[1] + c[1]) / 2)
            angle = 90.0
            d = (0, 1) if c[1] > a[1] else (0, -1)
        self.line(b, "0", a, c)
        self.arrow(b, a, d)
        self.arrow(b, c, (-d[0], -d[1]))
        label = text if text is not None else self.num(measured)
        self.text(b, "0", mid, h, label, halign=1, valign=0, angle=angle)
        items = [(2, name), (10, float(c[0])), (20, float(c[1])), (30, 0.0),
                 (11, float(mid[0])), (21, float(mid[1])), (31, 0.0), (70, 32 + 0),
                 (1, text if text is not None else ""), (3, "STANDARD"),
                 (13, float(p1[0])), (23, float(p1[1])), (33, 0.0),
                 (14, float(p2[0])), (24, float(p2[1])), (34, 0.0), (50, angle)]
        self.ent(self.entities, "DIMENSION", "DIM", items)

    # -- file --------------------------------------------------------------------------------
    def write(self, path, layers, extmin, extmax):
        out = []
        P = lambda *items: self.pairs(out, *items)
        P((999, "Norvo sample outline drawing"))
        P((0, "SECTION"), (2, "HEADER"),
          (9, "$ACADVER"), (1, "AC1009"),
          (9, "$DWGCODEPAGE"), (3, "ANSI_936"),
          (9, "$INSBASE"), (10, 0.0), (20, 0.0), (30, 0.0),
          (9, "$EXTMIN"), (10, float(extmin[0])), (20, float(extmin[1])), (30, 0.0),
          (9, "$EXTMAX"), (10, float(extmax[0])), (20, float(extmax[1])), (30, 0.0),
          (9, "$LTSCALE"), (40, float(self.ltscale)),
          (9, "$DIMSCALE"), (40, float(self.dimscale)),
          (9, "$DIMASZ"), (40, 2.5),
          (0, "ENDSEC"))
        P((0, "SECTION"), (2, "TABLES"))
        P((0, "TABLE"), (2, "VPORT"), (70, 1),
          (0, "VPORT"), (2, "*ACTIVE"), (70, 0), (10, 0.0), (20, 0.0), (11, 1.0), (21, 1.0),
          (12, (extmin[0] + extmax[0]) / 2.0), (22, (extmin[1] + extmax[1]) / 2.0),
          (40, float(extmax[1] - extmin[1])), (41, float(extmax[0] - extmin[0]) / float(extmax[1] - extmin[1])),
          (0, "ENDTAB"))
        P((0, "TABLE"), (2, "LTYPE"), (70, 3))
        for name, desc, dashes in (("CONTINUOUS", "Solid line", []),
                                   ("CENTER", "Center ____ _ ____ _", [31.75, -6.35, 6.35, -6.35]),
                                   ("DASHED", "Dashed __ __ __", [12.7, -6.35])):
            P((0, "LTYPE"), (2, name), (70, 0), (3, desc), (72, 65), (73, len(dashes)),
              (40, float(sum(abs(d) for d in dashes))))
            for d in dashes:
                P((49, float(d)))
        P((0, "ENDTAB"))
        P((0, "TABLE"), (2, "LAYER"), (70, len(layers)))
        for name, color, ltype, flags in layers:
            P((0, "LAYER"), (2, name), (70, flags), (62, color), (6, ltype))
        P((0, "ENDTAB"))
        P((0, "TABLE"), (2, "STYLE"), (70, 2))
        P((0, "STYLE"), (2, "STANDARD"), (70, 0), (40, 0.0), (41, 0.8), (50, 0.0), (71, 0), (42, 2.5),
          (3, "txt.shx"), (4, "gbcbig.shx"))
        P((0, "STYLE"), (2, "HZ"), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 2.5),
          (3, "simsun.ttf"), (4, ""))
        P((0, "ENDTAB"))
        P((0, "TABLE"), (2, "VIEW"), (70, 0), (0, "ENDTAB"))
        P((0, "TABLE"), (2, "UCS"), (70, 0), (0, "ENDTAB"))
        P((0, "TABLE"), (2, "APPID"), (70, 1), (0, "APPID"), (2, "ACAD"), (70, 0), (0, "ENDTAB"))
        P((0, "TABLE"), (2, "DIMSTYLE"), (70, 1),
          (0, "DIMSTYLE"), (2, "STANDARD"), (70, 0), (40, float(self.dimscale)), (41, 2.5), (0, "ENDTAB"))
        P((0, "ENDSEC"))
        P((0, "SECTION"), (2, "BLOCKS"))
        for name, base, flags, pairs in self.blocks:
            P((0, "BLOCK"), (8, "0"), (2, name), (70, flags), (10, float(base[0])), (20, float(base[1])), (30, 0.0),
              (3, name))
            out.extend(pairs)
            P((0, "ENDBLK"), (8, "0"))
        P((0, "ENDSEC"))
        P((0, "SECTION"), (2, "ENTITIES"))
        out.extend(self.entities)
        P((0, "ENDSEC"), (0, "EOF"))
        with open(path, "wb") as f:
            for code, value in out:
                f.write(("%3d\r\n" % code).encode("ascii"))
                f.write(value.encode("gbk") + b"\r\n")


LAYERS = [("0", 7, "CONTINUOUS", 0), ("OUTLINE", 7, "CONTINUOUS", 0), ("CENTER", 1, "CENTER", 0),
          ("HIDDEN", 8, "DASHED", 0), ("DIM", 3, "CONTINUOUS", 0), ("TEXT", 7, "CONTINUOUS", 0),
          ("HATCH", 8, "CONTINUOUS", 0), ("NOTES", -2, "CONTINUOUS", 0), ("CONSTRUCTION", 4, "CONTINUOUS", 1)]


def hidden_layers(d):
    # Content of a switched-off and of a frozen layer: neither is drawn nor measured.
    d.text(d.entities, "NOTES", (5000, 5000), 200, "不显示的注释")
    d.line(d.entities, "CONSTRUCTION", (-4000, -4000), (-3000, -3000))


def bolt_hole_blocks(d):
    b = d.block("BOLT_HOLE")
    d.circle(b, "0", (0, 0), 7)
    d.line(b, "CENTER", (-11, 0), (11, 0))
    d.line(b, "CENTER", (0, -11), (0, 11))
    f = d.block("INLET_FLANGE")
    d.circle(f, "0", (0, 0), 315)
    d.circle(f, "0", (0, 0), 370)
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        d.insert(f, "0", "BOLT_HOLE", (342.5 * math.cos(a), 342.5 * math.sin(a)))


def centrifugal():
    d = Dxf()
    bolt_hole_blocks(d)
    E = d.entities
    # Scroll casing: a spiral of four quarter arcs about the impeller centre at (0, 0).
    d.arc(E, "OUTLINE", (0, 0), 520, 270, 360)
    d.arc(E, "OUTLINE", (-60, 0), 580, 0, 90)
    d.arc(E, "OUTLINE", (-60, -70), 650, 90, 180)
    d.arc(E, "OUTLINE", (20, -70), 730, 180, 270)
    # Outlet duct: from the casing top going right, a rectangle with a flange.
    d.lwpolyline(E, "OUTLINE", [(-60, 580), (760, 580), (760, -800), (20, -800)])
    d.lwpolyline(E, "OUTLINE", [(760, 620), (800, 620), (800, -840), (760, -840)], closed=True)
    # Cut-off tongue with a rounded nose (bulge).
    d.lwpolyline(E, "OUTLINE", [(520, 0), (560, 60, 0.6), (640, 40), (760, 40)])
    # Inlet with its bolted flange: nested blocks.
    d.insert(E, "OUTLINE", "INLET_FLANGE", (0, 0))
    d.circle(E, "HIDDEN", (0, 0), 450)
    # Impeller blades (splines) inside the inlet.
    for i in range(6):
        a = math.radians(60 * i)
        cps = []
        for r, t in ((120, 0), (180, 12), (240, 18), (300, 20)):
            cps.append((r * math.cos(a + math.radians(t)), r * math.sin(a + math.radians(t))))
        d.spline(E, "HIDDEN", cps)
    # Centre lines.
    d.line(E, "CENTER", (-900, 0), (900, 0))
    d.line(E, "CENTER", (0, -900), (0, 900))
    # Base frame with a solid-filled foot and a hatched section of the bearing block.
    d.lwpolyline(E, "OUTLINE", [(-800, -800), (900, -800), (900, -880), (-800, -880)], closed=True)
    d.hatch(E, "HATCH", (-800, -920, -700, -880), color=7)
    d.hatch(E, "HATCH", (800, -920, 900, -880), color=7)
    d.lwpolyline(E, "OUTLINE", [(-300, -800), (300, -800), (300, -650), (-300, -650)], closed=True)
    d.hatch(E, "HATCH", (-300, -800, 300, -650), solid=False, scale=8.0)
    # Inspection door: an ellipse on the casing.
    d.ellipse(E, "OUTLINE", (-420, -300), (90, 0), 0.6)
    hidden_layers(d)
    # Dimensions.
    d.linear_dim((-800, -920), (900, -920), -180)
    d.linear_dim((760, 620), (760, -920), 200, vertical=True, text="1540")
    d.linear_dim((-370, 0), (370, 0), 1060, text="%%c740")
    # Texts: a title in Chinese, labels with control codes, notes as multi-line text.
    d.text(E, "TEXT", (0, -1250), 60, "离心风机外形图", halign=1, valign=2, style="HZ")
    d.text(E, "TEXT", (400, 660), 30, "出风口角度 0%%d", style="STANDARD")
    d.leader(E, "TEXT", [(-260, 260), (-560, 620), (-700, 620)], color=3)
    d.text(E, "TEXT", (-990, 640), 30, "进风口 %%c630")
    d.mtext(E, "TEXT", (1200, 700), 28, ["说明：", "1. 尺寸单位：mm", "2. 叶轮直径 %%c630", "3. 允许偏差 %%p2"], attach=1)
    # A rotated label along the outlet duct.
    d.text(E, "TEXT", (850, -300), 30, "DN800", angle=90.0)
    d.write(os.path.join(HERE, "centrifugal_fan.dxf"), LAYERS, (-1000, -1300), (1800, 1000))


def axial():
    d = Dxf()
    bolt_hole_blocks(d)
    E = d.entities
    # Side view: cylindrical casing with two flanges.
    d.lwpolyline(E, "OUTLINE", [(-400, -360), (400, -360), (400, 360), (-400, 360)], closed=True)
    for x in (-400, 400):
        d.lwpolyline(E, "OUTLINE", [(x - 15, -420), (x + 15, -420), (x + 15, 420), (x - 15, 420)], closed=True)
    # Hub and nose cone: an ellipse arc and arcs.
    d.ellipse(E, "OUTLINE", (0, 0), (0, 130), 0.45)
    d.arc(E, "OUTLINE", (-60, 0), 130, 90, 270)
    # Blades seen from the side: splines from hub to tip.
    for sign in (1, -1):
        d.spline(E, "OUTLINE", [(0, sign * 130), (40, sign * 200), (-30, sign * 280), (20, sign * 350)])
    # Motor inside the casing, dashed, on its support.
    d.lwpolyline(E, "HIDDEN", [(60, -110), (320, -110), (320, 110), (60, 110)], closed=True)
    d.line(E, "HIDDEN", (190, -110), (190, -360))
    d.hatch(E, "HATCH", (60, -110, 320, -90))
    # Axis.
    d.line(E, "CENTER", (-600, 0), (600, 0))
    # Airflow arrow.
    d.line(E, "DIM", (-700, 0), (-520, 0))
    d.solid(E, "DIM", (-500, 0), (-540, 14), (-540, -14))
    d.text(E, "TEXT", (-700, 30), 28, "气流方向")
    hidden_layers(d)
    d.linear_dim((-415, -420), (415, -420), -150)
    d.linear_dim((415, -420), (415, 420), 180, vertical=True, text="%%c840")
    d.text(E, "TEXT", (0, -760), 50, "轴流风机外形图", halign=1, valign=2, style="HZ")
    d.mtext(E, "TEXT", (-420, 640), 26, ["型号：SAMPLE-AX-710", "转速：1450 r/min"], attach=7)
    d.write(os.path.join(HERE, "axial_fan.dxf"), LAYERS, (-800, -800), (800, 800))


def default_drawing():
    d = Dxf()
    d.dimscale = 1.0
    d.ltscale = 0.5
    E = d.entities
    d.lwpolyline(E, "OUTLINE", [(0, 0), (297, 0), (297, 210), (0, 210)], closed=True)
    d.lwpolyline(E, "OUTLINE", [(10, 10), (287, 10), (287, 200), (10, 200)], closed=True)
    d.line(E, "CENTER", (10, 10), (287, 200))
    d.line(E, "CENTER", (10, 200), (287, 10))
    d.text(E, "TEXT", (148.5, 105), 14, "无外形图", halign=1, valign=2, style="HZ")
    d.text(E, "TEXT", (148.5, 80), 7, "No outline drawing", halign=1, valign=2)
    d.write(os.path.join(HERE, "default.dwg"), LAYERS[:6], (0, 0), (297, 210))


if __name__ == "__main__":
    centrifugal()
    axial()
    default_drawing()
