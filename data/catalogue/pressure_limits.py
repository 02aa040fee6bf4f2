#!/usr/bin/env python3
"""Writes the pressure ranges the performance charts scale their pressure axis by into the model rows
of the direct-driven, pipe, roof and axial tables, from each row's own curves, so that the ranges
always agree with the curves:
  direct-driven, pipe, roof: MaxTPres and MinTPres, the highest and the lowest total pressure of the
    row's curve between MinFlow and MaxFlow;
  axial: MaxPres1_P / MinPres1_P (total pressure) and MaxPres2_P / MinPres2_P (static pressure), taken
    over every blade angle of the row's diameter, blade count and pole count, because the axial chart
    draws the neighbouring angles on the chosen angle's axis.
Run it after editing a row file; it rewrites the row files of those folders in place and changes no
other value. It stops at a row whose total or static pressure falls below 0 Pa inside its flow range.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = 200
KEYS = ("Series", "ModelName", "MotorName", "Voltage", "Diameter", "LaminaCount", "tPole", "Agio", "Pole", "Frequency")


def curve(coefficients, offset, q):
    return sum(c * (q - offset) ** i for i, c in enumerate(coefficients))


def extremes(row, field):
    lo, hi = row["MinFlow"], row["MaxFlow"]
    values = [curve(row[field], row["A_Averge"], lo + (hi - lo) * i / STEPS) for i in range(STEPS + 1)]
    if min(values) < 0:
        # A chart draws such a curve through its flow axis; the row's range ends too late.
        raise SystemExit("%s: %s falls below 0 Pa between MinFlow and MaxFlow"
                         % (" ".join(str(row[k]) for k in KEYS if row.get(k, "") != ""), field))
    return min(values), max(values)


def down(v):
    return math.floor(v * 10) / 10


def up(v):
    return math.ceil(v * 10) / 10


def single_curve(rows, field):
    for row in rows:
        low, high = extremes(row, field)
        row["MaxTPres"], row["MinTPres"] = up(high), down(low)


def axial(rows):
    models = {}
    for row in rows:
        models.setdefault((row["Series"], row["Diameter"], row["LaminaCount"], row["tPole"]), []).append(row)
    for angles in models.values():
        for number, field in ((1, "TPRS_FLOW_A"), (2, "SPRS_FLOW_A")):
            ranges = [extremes(row, field) for row in angles]
            low, high = min(r[0] for r in ranges), max(r[1] for r in ranges)
            for row in angles:
                row["MinPres%d_P" % number], row["MaxPres%d_P" % number] = down(low), up(high)


def rewrite(folder, update):
    path = os.path.join(HERE, folder)
    files = {}
    for name in sorted(os.listdir(path)):
        if name.endswith(".json"):
            with open(os.path.join(path, name), encoding="utf-8") as f:
                files[name] = json.load(f)
    update([row for data in files.values() for row in data["rows"]])
    for name, data in files.items():
        with open(os.path.join(path, name), "w", encoding="utf-8") as f:
            f.write('{\n  "about": %s,\n  "rows": [\n' % json.dumps(data["about"], ensure_ascii=False))
            f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in data["rows"]))
            f.write("\n  ]\n}\n")


def main():
    rewrite("direct-models", lambda rows: single_curve(rows, "TPRS_FLOW_D"))
    rewrite("pipe-models", lambda rows: single_curve(rows, "TPRS_FLOW_P"))
    rewrite("roof-models", lambda rows: single_curve(rows, "TPRS_FLOW_R"))
    rewrite("axial-performance", axial)


if __name__ == "__main__":
    main()
