#!/usr/bin/env python3
"""Writes the sample rows of the V-belt tables and of the belt-drive motors.

Run from anywhere: python3 make_rows.py. It rewrites
  belt-power-ratings/sections.json  power per belt by small-pulley diameter and speed
  pulleys/sections.json             taper bush of each pulley by groove count and diameter
  belt-lengths/sections.json        ISO 4184 datum lengths with their length factors
  pulley-pairs/sections.json        pulley pairs in ascending speed ratio
  motors/belt-drive.json            2-, 4-, 6- and 8-pole motors of the standard powers

Power per belt follows the usual shape of narrow V-belt ratings: the effective pull a belt can
take grows with the pulley diameter (bending losses), less the centrifugal loss of the belt's
mass, times the belt speed. The additional power of a speed ratio class grows with the speed.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SECTIONS = {
    # name: (pull kN, bending diameter mm, mass kg/m, diameters, reference length, lengths)
    "SPZ": (0.45, 33, 0.07,
            [63, 71, 80, 90, 100, 112, 125, 140, 160, 180, 200, 224, 250, 280, 315, 355, 400, 450, 500, 560, 630],
            1600, [500, 560, 630, 710, 800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800,
                   3150, 3550]),
    "SPA": (0.65, 45, 0.12,
            [90, 100, 112, 125, 140, 160, 180, 200, 224, 250, 280, 315, 355, 400, 450, 500, 560, 630, 710, 800],
            2500, [800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800, 3150, 3550, 4000,
                   4500]),
    "SPB": (1.05, 70, 0.20,
            [140, 160, 180, 200, 224, 250, 280, 315, 355, 400, 450, 500, 560, 630, 710, 800, 900, 1000],
            3550, [1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800, 3150, 3550, 4000, 4500, 5000, 5600, 6300,
                   7100, 8000]),
    "SPC": (1.80, 100, 0.37,
            [224, 250, 280, 315, 355, 400, 450, 500, 560, 630, 710, 800, 900, 1000, 1120, 1250],
            5600, [2000, 2240, 2500, 2800, 3150, 3550, 4000, 4500, 5000, 5600, 6300, 7100, 8000, 9000, 10000,
                   11200, 12500]),
}
# The motor pulleys the pairs use: every datum diameter of the section (the rated ones and those
# between them) from the smallest one large enough for the motors a sample fan needs. Motor pulleys
# as dense as the fan pulleys give a ratio in more than one size, so that a pair near the ratio a fan
# needs also suits the centre distance its base sets.
MOTOR_PULLEY_RANGE = {"SPZ": (112, 200), "SPA": (125, 224), "SPB": (160, 280), "SPC": (250, 400)}
# The fan pulleys the pairs use besides the rated diameters: the datum diameters between them
# (ISO 4183), so that a pair's ratio lands within a few per cent of any ratio a fan needs. Only those
# that are motor pulleys too, the small pulleys of their pairs, need a power rating.
INTERMEDIATE_DIAMETERS = [106, 118, 132, 150, 170, 190, 212, 236, 265, 300, 335, 375, 425, 475, 530, 600, 670, 750,
                          850, 950, 1060, 1180]
# Small-pulley speeds of the ratings: up to a two-pole motor on a 60 Hz supply (3480 1/min) and the
# fastest sample fan (3760 1/min), whose pulley is the small one when the drive speeds it up.
SPEEDS = [700, 950, 1200, 1450, 1700, 1950, 2200, 2450, 2700, 2900, 3200, 3500, 3800]
RATIO_CLASS_SHARE = [0.0, 0.03, 0.06, 0.09]
BUSHES = [1008, 1108, 1210, 1610, 2012, 2517, 3020, 3525, 4030]


def belt_power(pull, bend, mass, d, n):
    v = math.pi * d * n / 60000
    return max(0.0, round(v * pull * (1 - bend / d) - mass * v ** 3 / 1000, 2))


def all_diameters():
    return sorted({d for s in SECTIONS.values() for d in s[3]})


def write(folder, name, about, rows):
    path = os.path.join(ROOT, folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write('{\n  "about": ' + json.dumps(about, ensure_ascii=False) + ',\n  "rows": [\n')
        f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n  ]\n}\n")


def power_rows():
    rows = []
    for name, (pull, bend, mass, diameters, _, _) in SECTIONS.items():
        reference = diameters[len(diameters) // 3]
        for n in SPEEDS:
            row = {"BeltType": name, "sped": n}
            for d in rated_diameters(name):
                row["d%d" % d] = belt_power(pull, bend, mass, d, n)
            v = math.pi * reference * n / 60000
            for k, share in enumerate(RATIO_CLASS_SHARE):
                row["sped%d" % k] = round(v * pull * share, 3)
            rows.append(row)
    return rows


def fan_diameters(diameters):
    """The fan pulleys of a section: its rated diameters and the intermediate ones within their range."""
    return sorted(set(diameters) | {d for d in INTERMEDIATE_DIAMETERS if diameters[0] < d < diameters[-1]})


def motor_pulleys(name):
    low, high = MOTOR_PULLEY_RANGE[name]
    return [d for d in fan_diameters(SECTIONS[name][3]) if low <= d <= high]


def rated_diameters(name):
    """The diameters the power table rates: the section's rated ones and every motor pulley, which is
    the small pulley of its pairs."""
    return sorted(set(SECTIONS[name][3]) | set(motor_pulleys(name)))


def bush_step(diameters, d):
    """The taper bush step of a diameter: four rated diameters share a step, an intermediate one
    takes the step of the rated diameter below it."""
    return sum(1 for rated in diameters if rated <= d) - 1


def pulley_rows():
    rows = []
    for name, (_, _, _, diameters, _, _) in SECTIONS.items():
        base = {"SPZ": 0, "SPA": 1, "SPB": 3, "SPC": 4}[name]
        for grooves in (1, 2, 3):
            for d in fan_diameters(diameters):
                i = bush_step(diameters, d)
                step = base + min(4, i // 4) + (1 if grooves == 3 and i >= 4 else 0)
                rows.append({"BeltType": name, "number": grooves, "diameter": d,
                             "Sleeve": BUSHES[min(step, len(BUSHES) - 1)]})
    return rows


def length_rows():
    rows = []
    for name, (_, _, _, _, reference, lengths) in SECTIONS.items():
        for length in lengths:
            rows.append({"BeltType": name, "STDLen": length, "C3": round((length / reference) ** 0.2, 2)})
    return rows


def pair_rows():
    rows = []
    for name, (_, _, _, diameters, _, _) in SECTIONS.items():
        pairs = []
        for m in motor_pulleys(name):
            for f in fan_diameters(diameters):
                if f >= m and f / m <= 5.0:
                    pairs.append((round(f / m, 3), -m, f))
        # Of equal ratios the larger motor pulley first: the pair below a required ratio is then
        # the one with the smaller pulleys, which still has a rating at high speeds.
        pairs.sort()
        for ratio, negative_m, f in pairs:
            m = -negative_m
            rows.append({"BeltType": name, "Fdiameter": f, "Mdiameter": m, "Speedratio": ratio})
    return rows


# IEC frame of each standard power, by pole count, and the shaft diameter of each frame.
FRAMES = {
    2: [(0.37, "71M1"), (0.55, "71M2"), (0.75, "80M1"), (1.1, "80M2"), (1.5, "90S"), (2.2, "90L"), (3, "100L"),
        (4, "112M"), (5.5, "132S1"), (7.5, "132S2"), (11, "160M1"), (15, "160M2"), (18.5, "160L"), (22, "180M"),
        (30, "200L1"), (37, "200L2"), (45, "225M"), (55, "250M")],
    4: [(0.37, "71M2"), (0.55, "80M1"), (0.75, "80M2"), (1.1, "90S"), (1.5, "90L"), (2.2, "100L1"),
        (3, "100L2"), (4, "112M"), (5.5, "132S"), (7.5, "132M"), (11, "160M"), (15, "160L"), (18.5, "180M"),
        (22, "180L"), (30, "200L"), (37, "225S"), (45, "225M"), (55, "250M")],
    6: [(0.37, "80M1"), (0.55, "80M2"), (0.75, "90S"), (1.1, "90L"), (1.5, "100L"), (2.2, "112M"), (3, "132S"),
        (4, "132M1"), (5.5, "132M2"), (7.5, "160M"), (11, "160L"), (15, "180L"), (18.5, "200L1"), (22, "200L2"),
        (30, "225M"), (37, "250M"), (45, "280S"), (55, "280M")],
    8: [(0.37, "80M2"), (0.55, "90S"), (0.75, "90L"), (1.1, "100L1"), (1.5, "100L2"), (2.2, "112M"), (3, "132S"),
        (4, "132M"), (5.5, "160M1"), (7.5, "160M2"), (11, "160L"), (15, "180L"), (18.5, "200L"), (22, "225S"),
        (30, "225M"), (37, "250M"), (45, "280S"), (55, "280M")],
}
SHAFTS = {"71": 14, "80": 19, "90": 24, "100": 28, "112": 28, "132": 38, "160": 42, "180": 48, "200": 55,
          "225": 60, "250": 65, "280": 75}
SPEEDS_50 = {2: 2900, 4: 1450, 6: 970, 8: 730}
SPEEDS_60 = {2: 3480, 4: 1740, 6: 1165, 8: 875}


def motor_weight(power, poles):
    """A motor's weight in kg, growing with its power and, for the same power, with its pole count."""
    return round(8 + 7.5 * power ** 0.85 * (1 + 0.12 * (poles - 2)), 1)


def motor_rows():
    rows = []
    for poles, frames in FRAMES.items():
        for power, frame in frames:
            size = frame[:len(frame) - len(frame.lstrip("0123456789"))]
            rows.append({"Category": "0101", "type": "ptdj", "brand": "VORK", "Pole": poles, "Pole2": 0,
                         "Power": power, "specs": "%s-%d" % (frame, poles), "MotorName": "YE3-%s-%d" % (frame, poles),
                         "tag": "%gkW/%dP" % (power, poles), "Sped_50": SPEEDS_50[poles],
                         "Sped_60": SPEEDS_60[poles], "BoreDia": SHAFTS[size], "Weight": motor_weight(power, poles)})
    return rows


def main():
    note = "Written by belt-power-ratings/make_rows.py; edit the tables there."
    write("belt-power-ratings", "sections.json", note, power_rows())
    write("pulleys", "sections.json", note, pulley_rows())
    write("belt-lengths", "sections.json", note, length_rows())
    write("pulley-pairs", "sections.json", note, pair_rows())
    write("motors", "belt-drive.json", note + " Motors of the belt-driven fans (category 0101).", motor_rows())


if __name__ == "__main__":
    main()
