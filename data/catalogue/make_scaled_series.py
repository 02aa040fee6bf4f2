#!/usr/bin/env python3
"""Writes the models of the sample series whose model names are Chinese ("KD-11 直联", "KP-100 管道",
"KR-30 屋顶") from the models of their base series (KD-11, KP-100, KR-30): each model becomes a
neighbouring size of the same family, at the same speeds and supplies, with its curves and sizes
scaled by the fan laws for the diameter ratio r (flow r^3, pressure r^2, power and current r^5,
outlet area r^2, weight r^3, sound +70 lg r dB). Both series thus offer distinct fans of one fan type,
and the sizes stay close enough to the base sizes to serve the same duties.
Edit the sizes below, run this, then pressure_limits.py (which fills MaxTPres and MinTPres).
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# (folder, base file, written file, series, {base model: (model, diameter ratio)})
SERIES = (
    ("direct-models", "kd-11.json", "kd-11-cn.json", "KD-11 直联",
     {"11-62-3.5A": ("11-62-3.55A", 3.55 / 3.5), "11-62-4A": ("11-62-3.8A", 3.8 / 4)}),
    ("pipe-models", "kp-100.json", "kp-100-cn.json", "KP-100 管道",
     {"KP-315": ("KP-320", 320 / 315), "KP-355": ("KP-345", 345 / 355)}),
    ("roof-models", "kr-30.json", "kr-30-cn.json", "KR-30 屋顶",
     {"KR-30-500": ("KR-30-520", 520 / 500), "KR-30-560": ("KR-30-540", 540 / 560)}),
)


def scaled_curve(coefficients, r, power):
    # c(x) around the centre flow: c_k x^k at the scaled flow x' = r^3 x gives c_k r^power / r^(3k).
    return [c * r ** power / r ** (3 * k) for k, c in enumerate(coefficients)]


def sound(coefficients, r):
    out = scaled_curve(coefficients, r, 0)
    out[0] = round(coefficients[0] + 70 * math.log10(r), 1)
    return out


def total_pressure(row, suffix, q):
    return sum(c * (q - row["A_Averge"]) ** k for k, c in enumerate(row["TPRS_FLOW" + suffix]))


def roof_points(row, base, r):
    # The flow points of the noise spectra: the system coefficient through the curve at that flow,
    # referred to 900 m3/h for a 500 mm impeller (flow of the reference growing with the area).
    reference = 900 * (row["ImplDiam"] / 500) ** 2
    for i in range(row["F8Count"]):
        point = list(base["F%d" % i])
        q = point[0] * r ** 3
        point[0] = round(q)
        point[5] = total_pressure(row, "_R", point[0]) * (reference / point[0]) ** 2
        row["F%d" % i] = point
        row["F%dD" % i] = [round(v + 70 * math.log10(r), 1) for v in base["F%dD" % i]]


def scale(base, series, model, r):
    row = dict(base)
    row["Series"], row["ModelName"] = series, model
    for field in ("MinFlow", "MaxFlow"):
        row[field] = round(base[field] * r ** 3)
    row["A_Averge"] = float(round(base["A_Averge"] * r ** 3))
    row["Weight"] = round(base["Weight"] * r ** 3)
    suffix = "_R" if "TPRS_FLOW_R" in base else "_D" if "TPRS_FLOW_D" in base else "_P"
    for name in ("TPRS_FLOW", "SPRS_FLOW"):
        row[name + suffix] = scaled_curve(base[name + suffix], r, 2)
    row["DBA_FLOW" + suffix] = sound(base["DBA_FLOW" + suffix], r)
    if suffix == "_R":
        row["TEFF_FLOW_R"] = scaled_curve(base["TEFF_FLOW_R"], r, 0)
        row["OutwindArea"] = round(base["OutwindArea"] * r ** 2)
        row["ImplDiam"] = round(base["ImplDiam"] * r)
        roof_points(row, base, r)
    else:
        row["CURR_FLOW" + suffix] = scaled_curve(base["CURR_FLOW" + suffix], r, 5)
        row["SPED_FLOW" + suffix] = scaled_curve(base["SPED_FLOW" + suffix], r, 0)
        row["OutWindArea"] = round(base["OutWindArea"] * r ** 2)
    return row


def check_reference(rows):
    # The rule of roof_points reproduces the base rows' own values.
    for row in rows:
        reference = 900 * (row["ImplDiam"] / 500) ** 2
        for i in range(row["F8Count"]):
            q, value = row["F%d" % i][0], row["F%d" % i][5]
            expected = total_pressure(row, "_R", q) * (reference / q) ** 2
            assert abs(expected - value) < 1e-3 * max(1, value), (row["ModelName"], i, value, expected)


def main():
    for folder, source, target, series, sizes in SERIES:
        with open(os.path.join(HERE, folder, source), encoding="utf-8") as f:
            rows = json.load(f)["rows"]
        if folder == "roof-models":
            check_reference(rows)
        out = [scale(row, series, *sizes[row["ModelName"]]) for row in rows]
        about = "Written by make_scaled_series.py: the %s models, neighbouring sizes of %s scaled by the fan laws." % (
            series, rows[0]["Series"])
        with open(os.path.join(HERE, folder, target), "w", encoding="utf-8") as f:
            f.write('{\n  "about": %s,\n  "rows": [\n' % json.dumps(about, ensure_ascii=False))
            f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in out))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
