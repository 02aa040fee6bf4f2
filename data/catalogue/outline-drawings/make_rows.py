#!/usr/bin/env python3
"""Writes outlines.json: the outline rows of the sample models.

A row belongs to an outlet form ("type", the outlet form's itemindex) and an arrangement ("rotate",
the arrangement's code) of a size type, and to the models its "fanmodel" pattern matches: parts
joined by "_", part k compared with text k of a candidate (0 the series, 1 and 2 the model's texts),
"?" for any text. "motormodel", when set, limits the row to that motor. The first matching row in
this order wins, so rows for one motor come before the rows for any motor. "dxfname" is the drawing
template of data/drawings, "dwgname" the finished drawing of the drawing library "lib/dwg/" (written
by data/drawings/make_library.py); k1, k2, ... name its placeholders and V1, V2, ... give their values (mm).
Edit the models below and run this again.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def outline(pattern, form, arrangement, template, drawing, size, dims, motor=""):
    # The drawing's file in the drawing library, extension included: model names hold dots
    # ("4.5A"), which must not be taken for an extension when the drawing is looked up.
    row = {"fanmodel": pattern, "motormodel": motor, "type": form, "rotate": arrangement, "dxfname": template,
           "dwgname": drawing + ".dwg", "lwh": "%dx%dx%d" % size}
    for i, (name, value) in enumerate(dims, start=1):
        row["k%d" % i] = name
        row["V%d" % i] = value
    return row


def centrifugal_dims(number, extra_height=0):
    d = number * 100
    dims = [("A", round(2.05 * d)), ("B", round(0.75 * d + 60)), ("C", round(1.6 * d)), ("D", d),
            ("E", round(0.72 * d)), ("F", round(0.66 * d)), ("H", round(1.25 * d) + extra_height),
            ("L", round(2.9 * d))]
    v = dict(dims)
    return dims, (v["L"], v["B"] + v["C"], v["H"] + round(1.23 * d))


rows = []
belt = [("KT4-72", "A", m) for m in ("3.2", "4", "4.5", "5", "5.6", "6.3", "7.1", "8")]
belt += [("KT4-72", "C", m) for m in ("5", "6.3")]
belt += [("KT11-74", "D", m) for m in ("4D", "5D", "6.3D", "7.1D")] + [("KT11-74", "S", m) for m in ("4", "5", "6.3")]
belt += [("MOXT", "A", m) for m in ("3.15", "3.55", "4", "4.5", "5", "5.6")]
for form, arrangement in (("1", "II1"), ("1", "II2"), ("2", "II3")):
    for series, sub, model in belt:
        dims, size = centrifugal_dims(float(model.rstrip("D")))
        rows.append(outline("%s_%s_%s" % (series, sub, model), form, arrangement, "outline_centrifugal.dxf",
                            "%s-%s%s-%s" % (series, model, sub, arrangement), size, dims))

# Direct-driven fans: the 4A size with its own 100L motor stands higher on its base. Its motor was
# named YE3-100L-4 before: projects saved then still find its drawing.
OWN_100L_MOTORS = ("YE3-100L2-4", "YE3-100L-4")
dims, size = centrifugal_dims(4, extra_height=40)
for motor in OWN_100L_MOTORS:
    rows.append(outline("KD-11_11-62-4A", "1", "I1", "outline_centrifugal.dxf", "KD-11-4A-I1-100L", size, dims,
                        motor=motor))
for model, number in (("11-62-3.5A", 3.5), ("11-62-4A", 4)):
    dims, size = centrifugal_dims(number)
    rows.append(outline("KD-11_" + model, "1", "I1", "outline_centrifugal.dxf", "KD-11-%s-I1" % model, size, dims))
# Their neighbouring sizes of the series "KD-11 直联".
dims, size = centrifugal_dims(3.8, extra_height=40)
for motor in OWN_100L_MOTORS:
    rows.append(outline("KD-11 直联_11-62-3.8A", "1", "I1", "outline_centrifugal.dxf", "KD-11-3.8A-I1-100L", size,
                        dims, motor=motor))
for model, number in (("11-62-3.55A", 3.55), ("11-62-3.8A", 3.8)):
    dims, size = centrifugal_dims(number)
    rows.append(outline("KD-11 直联_" + model, "1", "I1", "outline_centrifugal.dxf", "KD-11-%s-I1" % model, size,
                        dims))

# Axial fans, by impeller diameter.
for diameter in (560, 630, 710):
    length = round(0.6 * diameter + 150)
    dims = [("D", diameter), ("D1", diameter + 60), ("D2", diameter + 100), ("L", length),
            ("n", 8 if diameter < 700 else 12), ("d", 12 if diameter < 700 else 14)]
    rows.append(outline("KA-40_%d" % diameter, "1", "II1", "outline_axial.dxf", "KA-40-%d" % diameter,
                        (length, diameter + 100, diameter + 100), dims))

# In-line and roof fans.
for pattern, arrangement, drawing, a, h, d in (("KP-100_KP-315", "P1", "KP-315", 450, 420, 315),
                                               ("KP-100_KP-355", "P1", "KP-355", 500, 460, 355),
                                               ("KR-30_KR-30-500", "R1", "KR-30-500", 800, 650, 500),
                                               ("KR-30_KR-30-560", "R1", "KR-30-560", 900, 720, 560),
                                               ("KP-100 管道_KP-320", "P1", "KP-320", 460, 425, 320),
                                               ("KP-100 管道_KP-345", "P1", "KP-345", 490, 450, 345),
                                               ("KR-30 屋顶_KR-30-520", "R1", "KR-30-520", 840, 680, 520),
                                               ("KR-30 屋顶_KR-30-540", "R1", "KR-30-540", 870, 700, 540)):
    dims = [("A", a), ("B", a), ("H", h), ("D", d), ("E", round(d * 1.12))]
    rows.append(outline(pattern, "1", arrangement, "outline_box.dxf", drawing, (a, a, h), dims))

with open(os.path.join(HERE, "outlines.json"), "w", encoding="utf-8") as f:
    f.write('{\n  "about": "Written by make_rows.py.",\n  "rows": [\n')
    f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in rows))
    f.write("\n  ]\n}\n")
