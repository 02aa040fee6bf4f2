#!/usr/bin/env python3
"""Writes the sample belt-driven fan models of this folder (one JSON row file per series).

Every model is one size of a geometrically similar family: the family's pressure, efficiency and
specific sound curves are given over the flow coefficient, and each size follows from the fan
laws at its rated speed and 1.2 kg/m3. The A-weighted sound power curve and the octave rows are
computed from those curves, so the data agree with each other:
  absorbed power = flow x pressure / efficiency, LwA = Lws + 10 log10(p^2 Q / 60) - 19.8,
  the octave bands of a row add up (A-weighted) to the LwA of its flow, and column 5 of a row is
  the system figure D^4 p / q^2 of its point.
The characteristic sheet's fields follow from the same curves: the absorbed power curve (W), the
efficiencies of its iso-efficiency lines (only values the efficiency curve reaches inside the
flows the sheet searches), and the ranges of its iso-power and iso-noise lines over the speeds
between the lowest listed speed and the maximum speed.
Run it from anywhere; it rewrites the row files beside itself.
"""
import json
import math
import os

RHO = 1.2
A_WEIGHTING = [-26.2, -16.1, -8.6, -3.2, 0.0, 1.2, 1.0, -1.1]
# Band levels relative to each other, a typical centrifugal fan spectrum.
SPECTRUM = [0.0, -2.0, -4.0, -6.5, -9.0, -12.0, -16.0, -21.0]
X_LOW, X_HIGH = 0.45, 1.35          # flow range of a model, as a share of its best-efficiency flow
OCTAVE_ROWS = 7
MAX_EFFICIENCY_LINES = 12           # the sheet draws at most this many iso-efficiency lines
MAX_NOISE_LINES = 8
MAX_SPEED_LINES = 20                # the rows hold at most this many iso-speed lines
# The powers (kW) the characteristic sheet draws its iso-power lines at.
POWER_LINES = [0.001, 0.0015, 0.002, 0.003, 0.004, 0.006, 0.008, 0.01, 0.015, 0.02, 0.03, 0.04, 0.06, 0.08,
               0.1, 0.15, 0.2, 0.3, 0.4, 0.6, 0.8, 1, 1.5, 2, 3, 4, 6, 8, 10, 15, 20, 30, 40, 60, 70, 80, 90]


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(n):
            if r != col:
                f = m[r][col] / m[col][col]
                for c in range(col, n + 1):
                    m[r][c] -= f * m[col][c]
    return [m[i][n] / m[i][i] for i in range(n)]


def fit(xs, ys, x0, half, degree=5):
    """Least-squares polynomial in (x - x0), fitted on (x - x0) / half for conditioning."""
    s = [(x - x0) / half for x in xs]
    n = degree + 1
    a = [[sum(si ** (i + j) for si in s) for j in range(n)] for i in range(n)]
    b = [sum(yi * si ** i for si, yi in zip(s, ys)) for i in range(n)]
    coef = solve(a, b)
    return [coef[k] / half ** k for k in range(n)]


def quadratic_in_offset(k0, k1, k2, x0):
    """k0 + k1 Q + k2 Q^2 written in (Q - x0), padded to six coefficients."""
    return [k0 + k1 * x0 + k2 * x0 * x0, k1 + 2 * k2 * x0, k2, 0.0, 0.0, 0.0]


def model(series, family, size, subtype, name, double, speed):
    d = size / 10.0                                     # impeller diameter, m
    u = math.pi * d * speed / 60
    qb = family["phi"] * math.pi / 4 * d * d * u * 3600  # best-efficiency flow, m3/h per inlet
    p0 = RHO * u * u * family["psi"]
    a1, a2 = family["shape"]
    low, high = X_LOW * qb, X_HIGH * qb
    x0 = round((low + high) / 2, 1)

    def pressure(q):
        x = q / qb
        return p0 * (1 + a1 * x + a2 * x * x)

    def efficiency(q):
        x = q / qb
        return family["eta"] * (1 - family["width"] * (x - 1) ** 2)

    def specific(q):
        x = q / qb
        return family["lws"] + family["lws_rise"] * (x - 1) ** 2

    def lwa(q):
        return specific(q) + 10 * math.log10(pressure(q) ** 2 * q / 60) - 19.8

    eta_max = family["eta"]
    tprs = quadratic_in_offset(p0, p0 * a1 / qb, p0 * a2 / qb ** 2, x0)
    w = family["width"]
    teff = quadratic_in_offset(eta_max * (1 - w), eta_max * 2 * w / qb, -eta_max * w / qb ** 2, x0)
    L = family["lws_rise"]
    sdba = quadratic_in_offset(family["lws"] + L, -2 * L / qb, L / qb ** 2, x0)
    samples = [low + (high - low) * i / 60 for i in range(61)]
    dba = fit(samples, [lwa(q) for q in samples], x0, (high - low) / 2)

    def power(q):
        return q / 3600 * pressure(q) / efficiency(q)      # absorbed power, W

    # The sheet evaluates the power curve from its lowest to its highest efficiency point, which
    # lie inside 0.9 x MinFlow ... 1.1 x MaxFlow; the fit covers a little more.
    wide = [0.85 * low + (1.15 * high - 0.85 * low) * i / 80 for i in range(81)]
    ipow = fit(wide, [power(q) for q in wide], x0, (1.15 * high - 0.85 * low) / 2)

    max_speed = round(family["tip"] * 60 / (math.pi * d), -1)
    min_speed = round(max_speed * 0.25, -1)
    ratio = max_speed / speed
    max_power = high * pressure(high) / (efficiency(high) * 3600) / 1000 * ratio ** 3
    if double:
        max_power *= 2.15

    row = {
        "Series": series, "SubType": subtype, "ModelName": name,
        "DoubleFan": "是" if double else "否", "IsDoubleFan": "Y" if double else "N",
        "OutwindArea": round(family["outlet"] * d * d * 1e6),
        "A_Averge": x0, "MinFlow": round(low, 1), "MaxFlow": round(high, 1),
        "TPRS_FLOW": tprs, "TEFF_FLOW": teff, "SDBA_FLOW": sdba, "DBA_FLOW": dba,
        "NormalSped": speed, "MinSped": min_speed, "MaxSped": max_speed,
        "MaxInpow": round(max_power * 1.1, 2), "MinFEff": family["min_eff"],
        "ImplDiam": round(d * 1000), "BoreDia": round(25 + 40 * d), "Sped8": speed,
        "F8Count": OCTAVE_ROWS,
        "MaxTempture": 80, "MinTempture": -20, "Weight": round(30 + 420 * d ** 2.5 * (1.6 if double else 1), 1),
        "BaseWeight": "%d" % round(10 + 90 * d ** 2), "BearLoad": round(12000 + 40000 * d),
        "MaxInPow_Pic": round(max_power * 1.1, 2),
    }
    first, last = 0.9 * low, 1.05 * high
    for i in range(OCTAVE_ROWS):
        q = first + (last - first) * i / (OCTAVE_ROWS - 1)
        p = pressure(q)
        total = lwa(q)
        # The band levels whose A-weighted sum is the LwA of this point.
        offset = total - 10 * math.log10(sum(10 ** ((s + a) / 10) for s, a in zip(SPECTRUM, A_WEIGHTING)))
        row["F%d" % i] = [round(q, 1), round(p, 1), round(efficiency(q), 4), round(total, 2), 0.3,
                          d ** 4 * p / (q / 3600) ** 2]
        row["F%dD" % i] = [round(offset + s, 2) for s in SPECTRUM]
    line = speed_lines(speed, max_speed)
    for i, n in enumerate(line, 1):
        row["SameSpedLineData%d" % i] = n

    row["IPOW_FLOW"] = ipow
    row["AreaMin"], row["AreaMax"] = row["MinFlow"], row["MaxFlow"]
    for i, e in enumerate(efficiency_lines(eta_max, efficiency(0.9 * low), efficiency(1.1 * high)), 1):
        row["SameEffLineData%d" % i] = e
    # The lines of the sheet run between its outermost efficiency points, at the speeds from the
    # lowest listed one to the maximum speed.
    span = [q for q in wide if efficiency(q) >= row["SameEffLineData1"] / 100]
    slowest, fastest = line[0] / speed, max_speed / speed
    row["MinInPow_Pic"] = first_power_line(min(power(q) for q in span) * slowest ** 3 / 1000)
    loudest = max(lwa(q) for q in span) + 50 * math.log10(fastest)
    quietest = min(lwa(q) for q in span) + 50 * math.log10(slowest)
    row["MaxdBA_Pic"] = 5 * math.floor(loudest / 5)
    row["MindBA_Pic"] = max(5 * math.ceil(quietest / 5), row["MaxdBA_Pic"] - 5 * (MAX_NOISE_LINES - 1))
    return row


def speed_lines(rated, highest):
    """Speeds of the iso-speed lines: evenly spaced from 0.6 x the rated speed up to the maximum
    speed, which is the last line (the sheet prints it as the fan's highest speed), about 0.2 x the
    rated speed apart; round to 10 r/min, so that the sheet's labels read as catalogue speeds."""
    lowest = 0.6 * rated
    if highest <= lowest:
        return [highest]
    steps = min(MAX_SPEED_LINES - 1, max(1, round((highest - lowest) / (0.2 * rated))))
    return [int(round(lowest + (highest - lowest) * k / steps, -1)) for k in range(steps)] + [highest]


def efficiency_lines(peak, lowest_rising, lowest_falling):
    """Efficiencies (%) of the iso-efficiency lines: the rising side ascending, then the falling side
    descending, both ending at the highest line a little below the peak. A value is listed on a
    side only when the efficiency curve passes it inside the flows the sheet searches there."""
    top = math.floor(peak * 100 - 1.5)
    grid = [v for v in range(50, top - 2, 5)]
    rising = [v for v in grid if v >= lowest_rising * 100 + 1] + [top]
    falling = [top] + [v for v in reversed(grid) if v >= lowest_falling * 100 + 1]
    lines = rising + falling
    assert len(lines) <= MAX_EFFICIENCY_LINES, lines
    return lines


def first_power_line(lowest):
    """The lowest iso-power value of the sheet's table the model reaches, kW."""
    return min(v for v in POWER_LINES if v >= lowest)


# Backward-curved single-inlet fans.
KT4_72 = {"phi": 0.19, "psi": 0.5, "shape": (0.2, -0.45), "eta": 0.86, "width": 0.9, "lws": 27, "lws_rise": 14,
          "tip": 55, "outlet": 0.56, "min_eff": 55}
KT4_72_C = dict(KT4_72, eta=0.82, lws=28.5)
# Double-inlet fans with a wider flow coefficient and a flatter, lower pressure.
KT11_74 = {"phi": 0.28, "psi": 0.46, "shape": (0.35, -0.6), "eta": 0.78, "width": 0.8, "lws": 29, "lws_rise": 12,
           "tip": 45, "outlet": 0.62, "min_eff": 50}
# High-pressure fans of the engineering line, run close to their motor's speed.
MOXT = {"phi": 0.14, "psi": 0.58, "shape": (0.25, -0.5), "eta": 0.84, "width": 0.85, "lws": 26, "lws_rise": 14,
        "tip": 62, "outlet": 0.45, "min_eff": 55}


def rows():
    kt = [model("KT4-72", KT4_72, s, "A", "%g" % s, False, 1450 if s <= 5 else 960)
          for s in (3.2, 4, 4.5, 5, 5.6, 6.3, 7.1, 8)]
    kt += [model("KT4-72", KT4_72_C, s, "C", "%g" % s, False, 1450 if s <= 5 else 960) for s in (5, 6.3)]
    kd = [model("KT11-74", KT11_74, s, "S", "%g" % s, False, 960) for s in (4, 5, 6.3)]
    kd += [model("KT11-74", KT11_74, s, "D", "%gD" % s, True, 960) for s in (4, 5, 6.3, 7.1)]
    mo = [model("MOXT", MOXT, s, "A", "%g" % s, False, 2900 if s <= 4 else 1450)
          for s in (3.15, 3.55, 4, 4.5, 5, 5.6)]
    return {"centrifugal-kt4-72.json": kt, "centrifugal-kt11-74.json": kd, "centrifugal-moxt.json": mo}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    about = "Written by make_rows.py; edit the families there."
    for name, models in rows().items():
        with open(os.path.join(here, name), "w", encoding="utf-8") as f:
            f.write('{\n  "about": "%s",\n  "rows": [\n' % about)
            f.write(",\n".join("    " + json.dumps(m, ensure_ascii=False) for m in models))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
