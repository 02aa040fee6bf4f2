#!/usr/bin/env python3
"""Writes kinds.json: the motors offered to the direct-driven, axial, pipe and roof categories and
the further motor parts of the belt-driven category (ABB motors for two series, two-speed motors).

Category is the selection code of the candidates (code_r of the selection entry); type is a motor
part of accessory-parts.json; brand a brand of that part. Pole2 is the low-speed pole count of a
two-speed motor (0 for one speed). SeriesLimit, when set, lists the only series the row is offered
to. Edit the tables below and run this again.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The frames, speeds and weights of the belt-drive motors, so a variant means one motor.
sys.path.insert(0, os.path.join(HERE, "..", "belt-power-ratings"))
import make_rows as belt  # noqa: E402

# Smaller motors than the belt drives use.
SMALL = {2: [(0.12, "56M1"), (0.18, "56M2"), (0.25, "63M1")], 4: [(0.25, "71M1")], 6: [(0.25, "71M2")], 8: []}
FRAMES = {poles: dict(SMALL[poles] + frames) for poles, frames in belt.FRAMES.items()}


def fmt(p):
    return ("%g" % p)


def row(category, part, brand, pole, power, pole2=0, prefix="YE3", limit=""):
    frame = FRAMES[pole][power]
    specs = "%s-%d" % (frame, pole) if not pole2 else "%s-%d/%d" % (frame, pole, pole2)
    name = "%s-%s" % (prefix, specs)
    r = {"Category": category, "type": part, "brand": brand, "Pole": pole, "Pole2": pole2, "Power": power,
         "specs": specs, "MotorName": name,
         "tag": "%skW/%dP" % (fmt(power), pole) if not pole2 else "%skW/%d-%dP" % (fmt(power), pole, pole2),
         "Sped_50": belt.SPEEDS_50[pole], "Sped_60": belt.SPEEDS_60[pole], "Weight": belt.motor_weight(power, pole)}
    if limit:
        r["SeriesLimit"] = limit
    return r


def powers(low, high, pole):
    return [p for p in sorted(FRAMES[pole]) if low <= p <= high]


rows = []
# Direct-driven fans: standard motors of two brands.
for brand in ("VORK", "ABB"):
    for pole in (2, 4):
        rows += [row("0102", "ptdj", brand, pole, p, prefix="YE3" if brand == "VORK" else "M2BAX")
                 for p in powers(0.75, 15, pole)]
# Axial fans: standard, explosion-proof and two-speed motors.
for pole in (4, 6):
    rows += [row("0103", "ptdj", "VORK", pole, p) for p in powers(0.37, 22, pole)]
    rows += [row("0103", "fbdj", "VORK", pole, p, prefix="YBX3") for p in powers(0.55, 22, pole)]
for pole, pole2 in ((2, 4), (4, 6), (4, 8), (6, 8)):
    rows += [row("0103", "sddj", "VORK", pole, p, pole2, prefix="YD") for p in powers(0.55, 22, pole)]
# Pipe fans: small two-pole motors.
rows += [row("0104", "ptdj", "VORK", 2, p, prefix="YSK") for p in powers(0.12, 2.2, 2)]
# Roof fans.
for pole in (4, 6, 8):
    rows += [row("0105", "ptdj", "VORK", pole, p) for p in powers(0.25, 7.5, pole)]
# Belt-driven fans: ABB motors for two series only, and two-speed motors.
rows += [row("0101", "ptdj", "ABB", 4, p, prefix="M2BAX", limit="KT4-72;KT11-74") for p in powers(1.1, 30, 4)]
for pole, pole2 in ((2, 4), (4, 6), (4, 8), (6, 8)):
    rows += [row("0101", "sddj", "VORK", pole, p, pole2, prefix="YD") for p in powers(0.55, 30, pole)]

with open(os.path.join(HERE, "kinds.json"), "w", encoding="utf-8") as f:
    f.write('{\n  "about": "Written by make_kind_motors.py.",\n  "rows": [\n')
    f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in rows))
    f.write("\n  ]\n}\n")
