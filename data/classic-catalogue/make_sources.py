#!/usr/bin/env python3
"""Writes the generated sources of Norvo's sample catalogue (the fan series, the motor file's
motors, pulleys, belt lengths, taper bushes and design tables).

Run it from anywhere: python3 make_sources.py. It rewrites belt/, direct/, pipe/, axial/,
motors.json, belts.json, design-tables.json and parts.json beside itself; categories.json and
smart.json are written by hand.

Every fan is one size of a geometrically similar family. A family gives its characteristic over
the flow coefficient phi = Q / (A u) (A the impeller's swept area, u its tip speed): the total
pressure coefficient psi = p / (rho u^2), the efficiency and the specific sound level. Each size
follows at its speed and 1.2 kg/m3, so every curve of a model agrees with the fan laws and with
the other curves: shaft power = flow x pressure / efficiency, static pressure = total pressure
less the dynamic pressure at the outlet, A-weighted sound power LwA = Lws + 10 lg(p^2 Q / 60)
- 19.8, octave bands that add up (A-weighted) to the LwA of their point, and the similarity value
(D / 1000)^4 p / (q / 3600)^2 of each octave row's point.
The curves are written as polynomials in (Q - x0) with six coefficients, x0 the middle of the
model's flow range, as the program evaluates them.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RHO = 1.2
DEGREE = 5
A_WEIGHTING = [-26.2, -16.1, -8.6, -3.2, 0.0, 1.2, 1.0, -1.1]
CENTRIFUGAL_SPECTRUM = [0.0, -2.0, -4.0, -6.5, -9.0, -12.0, -16.0, -21.0]
AXIAL_SPECTRUM = [-3.0, -1.0, 0.0, -2.0, -4.5, -7.5, -11.0, -16.0]
OCTAVE_ROWS = 7
STANDARD_POWERS = [0.12, 0.18, 0.25, 0.37, 0.55, 0.75, 1.1, 1.5, 2.2, 3, 4, 5.5, 7.5, 11, 15, 18.5, 22, 30,
                   37, 45, 55, 75, 90, 110, 132, 160, 200, 250, 315]
# Fan uses of the sample settings and the model-name template of each kind.
USES = ["通风", "排烟", "空调"]


# ---- fitting ----------------------------------------------------------------------------------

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


def fit(xs, ys, x0, degree=DEGREE):
    """Least-squares polynomial in (x - x0), fitted on a scaled abscissa for conditioning."""
    half = max(abs(x - x0) for x in xs) or 1.0
    s = [(x - x0) / half for x in xs]
    n = degree + 1
    a = [[sum(si ** (i + j) for si in s) for j in range(n)] for i in range(n)]
    b = [sum(yi * si ** i for si, yi in zip(s, ys)) for i in range(n)]
    coef = solve(a, b)
    # Terms the data do not need (a fitted quadratic's higher powers) are exactly 0.
    top = max(abs(c) for c in coef)
    return [0.0 if abs(coef[k]) < 1e-9 * top else float("%.12g" % (coef[k] / half ** k)) for k in range(n)]


def curve(f, low, high, x0, samples=60):
    xs = [low + (high - low) * i / samples for i in range(samples + 1)]
    return fit(xs, [f(x) for x in xs], x0)


def evaluate(c, x, x0):
    return sum(ci * (x - x0) ** i for i, ci in enumerate(c))


def r(v, digits=1):
    return round(v, digits)


def next_standard(power):
    return next((p for p in STANDARD_POWERS if p >= power), STANDARD_POWERS[-1])


def octave_bands(lwa, spectrum):
    """The band levels of a spectrum shape whose A-weighted levels add up to lwa."""
    offset = lwa - 10 * math.log10(sum(10 ** ((s + a) / 10) for s, a in zip(spectrum, A_WEIGHTING)))
    return [r(offset + s, 2) for s in spectrum]


def sound_power(lws, p, q):
    return lws + 10 * math.log10(p * p * q / 60) - 19.8


def dumps(value, indent=0):
    """JSON with objects one member a line and arrays of plain values on one line."""
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ['%s "%s": %s' % (pad, k, dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value, ensure_ascii=False)
        items = [pad + " " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def write(path, doc):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dumps(doc) + "\n")


def pole_bands(kind_speeds):
    """Speed bands (rpm) of 2, 4, 6 and 8 poles, -1 open."""
    return {"low": kind_speeds[0], "high": kind_speeds[1]}


# ---- motors -----------------------------------------------------------------------------------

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
# Single-phase motors of the 220 V supply: small powers only.
SINGLE_PHASE = [0.12, 0.18, 0.25, 0.37, 0.55, 0.75, 1.1, 1.5, 2.2]


def frame_size(frame):
    return frame[:len(frame) - len(frame.lstrip("0123456789"))]


def motor(name, second, power, poles, frame, single_phase=False):
    size = int(frame_size(frame))
    slip = 0.97 if single_phase else 1.0
    return {
        "name": name, "secondText": second, "ratedPower": power,
        "speeds50": r(SPEEDS_50[poles] * slip, 0), "speeds60": r(SPEEDS_60[poles] * slip, 0),
        "shaftDiameter": SHAFTS[str(size)],
        # half the frame's width, its shaft height and the base under it (mm)
        "mounting": [r(size * 0.9, 0), size, 40 if size < 160 else 60],
        "weight": r(8 + 11 * power ** 0.85 + size * 0.06 * poles ** 0.3, 1),
    }


def motors():
    groups = []
    for group, voltage in ((0, "380V"), (1, "220V")):
        lists = {}
        for poles, frames in FRAMES.items():
            rows = []
            for power, frame in frames:
                if group == 1 and power not in SINGLE_PHASE:
                    continue
                prefix = "YE3" if group == 0 else "YL"
                rows.append(motor("%s-%s-%d" % (prefix, frame, poles), "%gkW %s %d极" % (power, voltage, poles),
                                  power, poles, frame, group == 1))
            lists[str(poles)] = rows
        groups.append({"group": group, "supply": voltage, "poles": lists})
    return {"about": "Written by make_sources.py. Motors by supply group (0: 380 V, 1: 220 V) and poles.",
            "groups": groups}


# ---- V-belt drive tables -----------------------------------------------------------------------

# Standard datum diameters of V-belt pulleys (ISO 4183): the R40 ladder up to 500 mm and the R20
# one above, as a maker's pulley table offers them. Pairs of them step in ratio by at most 4.5 % from
# 1.05 on, so that a drive comes within 2 % of the speeds fans need; no standard pair but 315/300
# lies between 1 and 1.05.
DATUM_DIAMETERS = [63, 67, 71, 75, 80, 85, 90, 95, 100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190,
                   200, 212, 224, 236, 250, 265, 280, 300, 315, 335, 355, 375, 400, 425, 450, 475, 500, 560, 630,
                   710, 800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000]
SECTIONS = {
    # name: (pull kN, bending diameter mm, mass kg/m, smallest and largest datum diameter, the diameter
    # the additional power is rated at, reference length, lengths)
    "SPZ": (0.45, 33, 0.07, (63, 630), 125,
            1600, [500, 560, 630, 710, 800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800,
                   3150, 3550]),
    "SPA": (0.65, 45, 0.12, (90, 800), 180,
            2500, [800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800, 3150, 3550, 4000,
                   4500]),
    "SPB": (1.05, 70, 0.20, (140, 1250), 280,
            3550, [1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800, 3150, 3550, 4000, 4500, 5000, 5600, 6300,
                   7100, 8000]),
    "SPC": (1.80, 100, 0.37, (224, 2000), 450,
            5600, [2000, 2240, 2500, 2800, 3150, 3550, 4000, 4500, 5000, 5600, 6300, 7100, 8000, 9000, 10000,
                   11200, 12500]),
}
# The small pulleys of the standard pairs: the section's datum diameters from the smallest one large
# enough for the motors the sample fans need, as many as the power tables rate (the catalogue holds
# 20 columns). They reach 300 mm in every section, for the pair 315/300.
RATED_COLUMNS = 20
SMALLEST_PAIR_PULLEY = {"SPZ": 100, "SPA": 112, "SPB": 140, "SPC": 224}
DESIGN_SPEEDS = list(range(200, 5001, 200))  # rows of the power tables, rpm
RATIO_CLASS_SHARE = [0.0, 0.03, 0.06, 0.09]
# The taper bush of a pulley by its datum diameter: from each diameter on, the bush of its band. A
# pulley of three or four grooves is wider and takes the next bush, except in the smallest band.
BUSHES = [1008, 1108, 1210, 1610, 2012, 2517, 3020, 3525, 4030, 4535, 5040]
BUSH_BANDS = {
    "SPZ": [(63, 1008), (75, 1108), (85, 1210), (112, 1610), (160, 2012), (280, 2517)],
    "SPA": [(90, 1108), (100, 1210), (118, 1610), (160, 2012), (250, 2517), (450, 3020)],
    "SPB": [(140, 1610), (170, 2012), (224, 2517), (355, 3020), (560, 3525)],
    "SPC": [(224, 2517), (280, 3020), (400, 3525), (630, 4030), (1000, 4535)],
}


def section_diameters(name):
    smallest, largest = SECTIONS[name][3]
    return [d for d in DATUM_DIAMETERS if smallest <= d <= largest]


def small_pulleys(name):
    return [d for d in section_diameters(name) if d >= SMALLEST_PAIR_PULLEY[name]][:RATED_COLUMNS]


def bush(name, d, belts_count):
    band = max(i for i, (smallest, _) in enumerate(BUSH_BANDS[name]) if smallest <= d)
    step = BUSHES.index(BUSH_BANDS[name][band][1]) + (1 if belts_count >= 3 and band > 0 else 0)
    return BUSHES[min(step, len(BUSHES) - 1)]


def belt_power(pull, bend, mass, d, n):
    v = math.pi * d * n / 60000
    return max(0.0, round(v * pull * (1 - bend / d) - mass * v ** 3 / 1000, 3))


def design_tables():
    sections = {}
    for name, (pull, bend, mass, _, reference, _, _) in SECTIONS.items():
        diameters = small_pulleys(name)
        rated = [[belt_power(pull, bend, mass, d, n) for d in diameters] for n in DESIGN_SPEEDS]
        added = [[r(math.pi * reference * n / 60000 * pull * share, 4) for share in RATIO_CLASS_SHARE]
                 for n in DESIGN_SPEEDS]
        sections[name] = {"speeds": DESIGN_SPEEDS, "diameters": diameters, "ratedPower": rated,
                          "addedPower": added}
    return {"about": "Written by make_sources.py. Power of one belt (kW) by small-pulley speed (rows) and "
                     "diameter (columns), and the additional power of the speed-ratio classes.",
            "sections": sections}


def belts():
    pairs, lengths, bushes = {}, {}, {}
    for name, (_, _, _, _, _, reference, standard) in SECTIONS.items():
        diameters = section_diameters(name)
        rows = []
        for small in small_pulleys(name):
            for large in diameters:
                if large >= small and large / small <= 4.0:
                    rows.append([round(large / small, 4), small, large])
        # ascending ratio; of equal ratios the smaller pulleys first
        rows.sort()
        pairs[name] = rows
        lengths[name] = [[length, round((length / reference) ** 0.2, 3)] for length in standard]
        bushes[name] = {str(belts_count): [[d, bush(name, d, belts_count)] for d in diameters]
                        for belts_count in range(0, 5)}
    return {"about": "Written by make_sources.py. Standard pulley pairs (ratio, small and large datum "
                     "diameter), standard belt lengths with their length factors, taper bushes by number of "
                     "belts, and the standard motor powers.",
            "pulleyPairs": pairs, "beltLengths": lengths, "bushes": bushes, "standardPowers": STANDARD_POWERS}


# ---- belt-driven centrifugal fans ---------------------------------------------------------------

X_LOW, X_HIGH = 0.45, 1.35  # flow range of a model, as a share of its best-efficiency flow
# A belt-driven model's integer attribute is the supply of its motor: 0 a three-phase 380 V motor,
# any other value a single-phase 220 V one. The equipment list writes the supply from it. (Single or
# double inlet is the sub-type's.)
THREE_PHASE = 0


def belt_model(family, size, name, double, speed, attribute):
    d = size / 10.0
    u = math.pi * d * speed / 60
    qb = family["phi"] * math.pi / 4 * d * d * u * 3600  # best-efficiency flow per inlet, m3/h
    p0 = RHO * u * u * family["psi"]
    a1, a2 = family["shape"]
    low, high = X_LOW * qb, X_HIGH * qb
    x0 = r((low + high) / 2)

    def pressure(q):
        x = q / qb
        return p0 * (1 + a1 * x + a2 * x * x)

    def efficiency(q):
        x = q / qb
        return family["eta"] * (1 - family["width"] * (x - 1) ** 2)

    def specific(q):
        return family["lws"] + family["lws_rise"] * (q / qb - 1) ** 2

    def lwa(q):
        return sound_power(specific(q), pressure(q), q)

    def power(q):  # shaft power, W
        return q / 3600 * pressure(q) / efficiency(q)

    wide_low, wide_high = 0.85 * low, 1.15 * high
    tprs = curve(pressure, low, high, x0)
    teff = curve(efficiency, wide_low, wide_high, x0)
    sdba = curve(specific, low, high, x0)
    ipow = curve(power, wide_low, wide_high, x0)
    dba = curve(lwa, low, high, x0)
    # Flow by shaft power, over the flows where the power still rises (a backward-curved fan's power
    # levels off towards free delivery, beyond which a power has two flows).
    qs = [wide_low + (wide_high - wide_low) * i / 60 for i in range(61)]
    rising = [qs[0]]
    for q in qs[1:]:
        if power(q) <= power(rising[-1]):
            break
        rising.append(q)
    p_low, p_high = power(rising[0]), power(rising[-1])
    x05 = r((p_low + p_high) / 2)
    flow_by_power = fit([power(q) for q in rising], rising, x05)

    max_speed = r(family["tip"] * 60 / (math.pi * d), -1)
    min_speed = r(max_speed * 0.25, -1)
    ratio = max_speed / speed
    max_power = high * pressure(high) / (efficiency(high) * 3600) / 1000 * ratio ** 3
    if double:
        max_power *= 2.15
    # The last speed line is the maximum speed, which the data sheet names as the highest speed:
    # the selection may run the fan up to it. A line close below it would crowd its label.
    lines = [r(speed * f) for f in (0.6, 0.8, 1.0, 1.2, 1.4) if speed * f < max_speed - 0.1 * speed]
    lines.append(max_speed)
    peak = family["eta"] * 100
    # The levels go round the efficiency peak: rising to it from the efficiency at the smallest flow
    # and falling again beyond it to the efficiency at the largest, in steps of 5, so that every duty
    # of the model lies inside the outermost lines and every line has its place on the curve.
    def step_below(q):
        return 5 * math.floor(efficiency(q) * 20)

    rising = [v for v in range(step_below(low), int(peak) - 1, 5)]
    falling = [v for v in reversed(rising) if v >= step_below(high)]
    levels = rising + [math.floor(peak - 1.5)] + falling
    weight = r(30 + 420 * d ** 2.5 * (1.6 if double else 1), 1)
    first, last = 0.9 * low, 1.05 * high
    octaves = []
    for i in range(OCTAVE_ROWS):
        q = first + (last - first) * i / (OCTAVE_ROWS - 1)
        p = pressure(q)
        octaves.append({"flow": r(q), "second": r(p), "bands": octave_bands(lwa(q), CENTRIFUGAL_SPECTRUM),
                        "further": [r(efficiency(q), 4), r(lwa(q), 2), 0.3, d ** 4 * p / (q / 3600) ** 2]})
    test_points = []
    for i in range(5):
        q = low + (high - low) * i / 4
        point = [0.0] * 14
        point[0], point[1], point[2], point[3] = speed, r(pressure(q)), r(efficiency(q), 4), r(power(q) / 1000, 3)
        point[8] = r(q)
        test_points.append(point)
    width = r(1000 * d * (1.9 if double else 1.5), 0)
    return {
        "name": name, "secondText": "%s%s" % ("双吸" if double else "单吸", name),
        "curveOffset": x0, "curve5Offset": x05, "coefficients": DEGREE + 1,
        "curves": {"totalPressure": tprs, "totalEfficiency": teff, "specificSound": sdba, "shaftPower": ipow,
                   "soundLevel": dba, "flowByPower": flow_by_power},
        "maxFlow": r(high), "minFlow": r(low), "outletArea": r(family["outlet"] * d * d * 1e6, 0),
        "impellerDiameter": r(d * 1000, 0), "ratedSpeed": speed, "maxSpeed": max_speed, "minSpeed": min_speed,
        "maxShaftPower": r(max_power * 1.1, 2), "minEfficiency": family["min_eff"], "octaveSpeed": speed,
        "speedLines": lines, "efficiencyLevels": levels,
        "sheet": {"maxPower": r(max_power * 1.1, 2), "minPower": r(power(low) * 0.6 ** 3 / 1000, 3),
                  "maxNoise": 5 * math.floor((lwa(high) + 50 * math.log10(ratio)) / 5),
                  "minNoise": 5 * math.ceil((lwa(low) + 50 * math.log10(0.6)) / 5),
                  "maxTemperature": 80, "minTemperature": -20, "weight": weight,
                  "bearingLoad": r(12000 + 40000 * d, 0)},
        "testPoints": test_points,
        "octaves": octaves,
        "outSizes": [[r(width + 100 * k, 0), r(1000 * d * 1.6, 0), r(1000 * d * 1.8, 0)] for k in range(4)],
        "shaftDiameter": r(25 + 40 * d, 0),
        # horizontal offsets and shaft heights of the motor base positions, mm
        "mounting": [r(700 * d + 250, 0), r(600 * d + 200, 0), r(1100 * d + 350, 0), r(1000 * d + 300, 0)],
        "textTable": ["A", "B", "C", "D", "左", "右", "上", "下"],
        "attribute": attribute,
    }


def belt_series(category, code, family, sizes, category_code, double_sizes=(), correction=0.0):
    models_a = [belt_model(family, s, "%g" % s, False, 1450 if s <= 5 else 960, THREE_PHASE) for s in sizes]
    sub_types = [{"name": "A", "doubleInlet": False, "names": ["单吸"], "models": models_a}]
    if double_sizes:
        models_d = [belt_model(family, s, "%gD" % s, True, 960, THREE_PHASE) for s in double_sizes]
        sub_types.append({"name": "D", "doubleInlet": True, "names": ["双吸"], "models": models_d})
    return {
        "about": "Written by make_sources.py; edit the family there.",
        "category": category, "code": code, "categoryCode": category_code, "noiseCorrection": correction,
        "noiseKind": 1,
        "properties": [[use, "[FS0]-[FS2]"] for use in USES],
        "safetyRows": [[-1, 5.5, 1.3], [5.5, 15, 1.2], [15, -1, 1.15]],
        "poleBands": pole_bands(([1500, 1000, 750, -1], [-1, 1500, 1000, 750])),
        "subTypes": sub_types,
    }


KT4_72 = {"phi": 0.19, "psi": 0.5, "shape": (0.2, -0.45), "eta": 0.86, "width": 0.9, "lws": 27, "lws_rise": 14,
          "tip": 55, "outlet": 0.56, "min_eff": 55}
KT11_74 = {"phi": 0.28, "psi": 0.46, "shape": (0.35, -0.6), "eta": 0.78, "width": 0.8, "lws": 29, "lws_rise": 12,
           "tip": 45, "outlet": 0.62, "min_eff": 50}
MOXT = {"phi": 0.14, "psi": 0.58, "shape": (0.25, -0.5), "eta": 0.84, "width": 0.85, "lws": 26, "lws_rise": 14,
        "tip": 62, "outlet": 0.45, "min_eff": 55}


# ---- direct-driven fans ------------------------------------------------------------------------

FORWARD = {"phi": 0.42, "psi": 0.95, "shape": (0.5, -0.85), "eta": 0.62, "width": 0.9, "lws": 32, "lws_rise": 10,
           "outlet": 0.9}


def direct_variant(family, d, poles, freq, volt, single_phase):
    speed = (SPEEDS_50 if freq == 50 else SPEEDS_60)[poles] * (0.97 if single_phase else 0.985)
    u = math.pi * d * speed / 60
    qb = family["phi"] * math.pi / 4 * d * d * u * 3600
    p0 = RHO * u * u * family["psi"]
    a1, a2 = family["shape"]
    area = family["outlet"] * d * d * 1e6  # mm2
    low, high = 0.5 * qb, 1.3 * qb
    x0 = r((low + high) / 2)

    def total(q):
        x = q / qb
        return p0 * (1 + a1 * x + a2 * x * x)

    def dynamic(q):
        return 0.5 * RHO * (q / (area * 3600e-6)) ** 2

    def efficiency(q):
        return family["eta"] * (1 - family["width"] * (q / qb - 1) ** 2)

    def shaft(q):  # kW
        return q / 3600 * total(q) / efficiency(q) / 1000

    max_shaft = max(shaft(low + (high - low) * i / 40) for i in range(41))
    power = next_standard(max_shaft * 1.15)

    def current(q):
        electric = shaft(q) / 0.8 * 1000
        return electric / (volt * 0.85) if single_phase else electric / (math.sqrt(3) * volt * 0.85)

    def speed_at(q):
        return speed * (1 - 0.02 * shaft(q) / power)

    def lwa(q):
        return sound_power(family["lws"] + family["lws_rise"] * (q / qb - 1) ** 2, total(q), q) - 6

    rated_current = r(power * 1000 / 0.8 / ((volt if single_phase else math.sqrt(3) * volt) * 0.85), 2)
    return {
        "motorName": "%s%s-%d %gkW %gV %dHz" % ("YL" if single_phase else "YE3", "D", poles, power, volt, freq),
        "power": power,
        "curves": {"totalPressure": curve(total, low, high, x0),
                   "staticPressure": curve(lambda q: total(q) - dynamic(q), low, high, x0),
                   "current": curve(current, low, high, x0), "soundLevel": curve(lwa, low, high, x0),
                   "speed": curve(speed_at, low, high, x0)},
        "offset": x0, "coefficients": DEGREE + 1, "minFlow": r(low), "maxFlow": r(high),
        "weight": r(10 + 60 * d ** 2 + 6 * power, 1), "ratedCurrent": rated_current, "volt": volt,
        "frequency": freq, "ratedSpeed": r(speed, 0), "furtherText": "%d极" % poles,
        "testPoints": [[r(q), r(total(q)), r(total(q) - dynamic(q)), r(current(q), 3), r(lwa(q), 1),
                        r(speed_at(q), 0)] for q in (low, (low + high) / 2, high)],
    }


def direct_series():
    models = []
    for size, poles in ((200, 4), (250, 4), (315, 6), (400, 6), (450, 6)):
        d = size / 1000
        variants = [direct_variant(FORWARD, d, poles, 50, 380, False),
                    direct_variant(FORWARD, d, poles, 60, 380, False),
                    direct_variant(FORWARD, d, poles, 50, 220, True)]
        outline = [[r(size * 2.2 + 60 * k, 0), r(size * 2.0, 0), r(size * 2.1, 0)] for k in range(4)]
        models.append({"name": "%d" % size, "motors": variants, "reserved": [], "outSizes": outline})
    return {
        "about": "Written by make_sources.py; edit the family there.",
        "category": "直联风机", "code": "KD-11", "reserved": 0, "categoryCode": 2,
        "properties": [[use, "[DS0]-[DS1]"] for use in USES],
        "poleBands": pole_bands(([2200, 1300, 920, -1], [-1, 2200, 1300, 920])),
        "models": models,
    }


# ---- pipe fans ---------------------------------------------------------------------------------

# Pipe fans are 380 V three-phase fans of 50 Hz with three speeds (motor taps) of each duct size:
# the selection takes any variant of a model whose curve meets the duty, whatever the project's
# supply, so a series holds the variants of one supply only, and its attribute (0: 380 V) says
# which.
PIPE_SUPPLY = {"volt": 380, "frequency": 50, "attribute": 0}
PIPE_SPEEDS = [("380V", 1.0), ("380V 中速", 0.9), ("380V 低速", 0.8)]


def supply_current(watts, volt):
    """Current drawn for an electric power, single-phase at 220 V, three-phase otherwise."""
    return watts / (volt * 0.85) if volt == 220 else watts / (math.sqrt(3) * volt * 0.85)


def pipe_variant(duct, voltage, freq, volt, grade, speed_share=1.0):
    d = duct / 1000
    speed = (2780 if volt == 220 else 2850) * (1.2 if freq == 60 else 1.0) * speed_share
    u = math.pi * (d * 0.85) * speed / 60
    q_max = 0.55 * math.pi / 4 * (d * 0.85) ** 2 * u * 3600 * grade  # free delivery, m3/h
    p_max = 0.38 * RHO * u * u * grade ** 2  # static pressure at no flow, Pa
    area = math.pi / 4 * d * d * 1e6

    def static(q):
        x = q / q_max
        return p_max * (1 + 0.15 * x - 1.15 * x * x)

    def dynamic(q):
        return 0.5 * RHO * (q / (area * 3600e-6)) ** 2

    def shaft(q):
        x = q / q_max
        eta = 0.5 * (1 - 1.6 * (x - 0.55) ** 2)
        return q / 3600 * (static(q) + dynamic(q)) / max(eta, 0.05) / 1000

    low, high = 0.05 * q_max, q_max
    x0 = r((low + high) / 2)
    power = next_standard(max(shaft(low + (high - low) * i / 40) for i in range(41)) * 1.2)

    def lwa(q):
        return sound_power(36 + 8 * (q / q_max - 0.55) ** 2, static(q) + dynamic(q), max(q, 1)) - 8

    def current(q):  # A, with a small motor's efficiency of 0.7
        return supply_current(shaft(q) * 1000 / 0.7, volt)

    return {
        "voltage": voltage, "motorName": "%dmm %gW" % (duct, power * 1000), "furtherText": "%dHz" % freq,
        "power": power,
        "curves": {"totalPressure": curve(lambda q: static(q) + dynamic(q), low, high, x0),
                   "staticPressure": curve(static, low, high, x0),
                   "current": curve(current, low, high, x0),
                   "soundLevel": curve(lwa, low, high, x0),
                   "speed": curve(lambda q: speed * (1 - 0.03 * shaft(q) / power), low, high, x0)},
        "offset": x0, "coefficients": DEGREE + 1, "minFlow": r(low), "maxFlow": r(high),
        "weight": r(3 + 40 * d, 1), "ratedCurrent": r(supply_current(power * 1000 / 0.7, volt), 2),
        "volt": volt, "frequency": freq, "ratedSpeed": r(speed, 0),
        "outletArea": r(area, 0),
        "testPoints": [[r(q), r(static(q)), r(static(q) + dynamic(q)), r(lwa(q), 1), r(speed, 0), 0.0]
                       for q in (low, (low + high) / 2, high)],
    }


def pipe_series():
    models = []
    for duct in (100, 125, 150, 160, 180, 200, 224, 250, 280, 315):
        variants = [pipe_variant(duct, name, PIPE_SUPPLY["frequency"], PIPE_SUPPLY["volt"], 1.08, share)
                    for name, share in PIPE_SPEEDS]
        flow_end = max(v["maxFlow"] for v in variants)
        pressure_end = max(evaluate(v["curves"]["totalPressure"], v["minFlow"], v["offset"]) for v in variants)
        models.append({"name": "%d" % duct, "voltages": variants, "reserved": [],
                       "outSize": [r(duct * 2.6, 0), r(duct + 60, 0), r(duct + 60, 0)],
                       "chartFlowStart": 0, "chartFlowEnd": r(flow_end * 1.1, -1), "chartPressureStart": 0,
                       "chartPressureEnd": r(pressure_end * 1.1, -1)})
    return {
        "about": "Written by make_sources.py; edit the family there.",
        "category": "管道风机", "code": "KP-100", "reserved": 0,
        "properties": [[use, "[PS0]-[PS1]"] for use in USES],
        "poleBands": pole_bands(([2200, 1300, 920, -1], [-1, 2200, 1300, 920])),
        "attribute": PIPE_SUPPLY["attribute"],
        "models": models,
    }


# ---- axial fans --------------------------------------------------------------------------------

ANGLES = [12, 15, 18, 21, 24, 27, 30, 33, 36]
AXIAL_POLES = {2: 2900, 4: 1450, 6: 960, 8: 725}


def axial_angle(d, speed, angle, hub, grade):
    u = math.pi * d * speed / 60
    swept = math.pi / 4 * d * d
    outlet = math.pi / 4 * (d * d - (hub * d) ** 2)
    phi_max = 0.20 + 0.012 * angle
    psi0 = (0.20 + 0.002 * angle) * grade
    to_q = swept * u * 3600

    def phi(q):
        return q / to_q

    def total(q):
        return RHO * u * u * psi0 * (1 - (phi(q) / phi_max) ** 2)

    def dynamic(q):
        return 0.5 * RHO * (q / 3600 / outlet) ** 2

    def static(q):
        return total(q) - dynamic(q)

    def efficiency(q):
        eta_max = 0.78 - 0.004 * abs(angle - 24)
        return eta_max * (1 - 2.2 * (phi(q) / (0.62 * phi_max) - 1) ** 2)

    def static_efficiency(q):
        return efficiency(q) * static(q) / total(q)

    def lwa(q):
        return sound_power(33 + 10 * (phi(q) / (0.62 * phi_max) - 1) ** 2, total(q), q)

    low = 0.42 * phi_max * to_q
    # free delivery: where the static pressure reaches 0
    high = low
    while static(high + 1) > 0:
        high += 1
    high = 0.98 * high
    x0 = r((low + high) / 2)
    max_power = max(q / 3600 * total(q) / efficiency(q) / 1000 for q in (low + (high - low) * i / 40
                                                                         for i in range(41)))
    octaves = []
    first, last = 0.97 * low, 1.02 * high
    for i in range(OCTAVE_ROWS):
        q = first + (last - first) * i / (OCTAVE_ROWS - 1)
        p = total(q)
        octaves.append({"flow": r(q), "second": r(p), "bands": octave_bands(lwa(q), AXIAL_SPECTRUM),
                        "further": [r(efficiency(q), 4), r(lwa(q), 2), 0.0, d ** 4 * p / (q / 3600) ** 2]})
    return {
        "angle": angle,
        "curves": {"totalPressure": curve(total, low, high, x0), "staticPressure": curve(static, low, high, x0),
                   "soundLevel": curve(lwa, low, high, x0), "totalEfficiency": curve(efficiency, low, high, x0),
                   "staticEfficiency": curve(static_efficiency, low, high, x0)},
        "offset": x0, "coefficients": DEGREE + 1, "minFlow": r(low), "maxFlow": r(high),
        "volt": 380, "frequency": 50, "maxPower": r(max_power, 3), "furtherText": "%g°" % angle,
        "testData": [[r(q), r(total(q)), r(static(q)), r(efficiency(q), 4), r(lwa(q), 1), speed, 0, 0, 0, 0]
                     for q in (low, high)],
        "octaves": octaves, "usable": True,
    }


def axial_series(category, code, diameters, blade_counts, correction):
    impellers = []
    for size in diameters:
        d = size / 1000
        blades = []
        for count in blade_counts:
            hub = 0.30 if count <= 4 else 0.36
            grade = 1.0 if count <= 4 else 1.12
            poles = []
            for p, speed in AXIAL_POLES.items():
                angles = [axial_angle(d, speed, a, hub, grade) for a in ANGLES]
                totals = [evaluate(a["curves"]["totalPressure"], a["minFlow"], a["offset"]) for a in angles]
                statics = [evaluate(a["curves"]["staticPressure"], a["minFlow"], a["offset"]) for a in angles]
                poles.append({"poles": p, "ratedSpeed": speed,
                              "chartPressures": [0, 0, 0, r(max(totals) * 1.1, -1), r(max(statics) * 1.1, -1), 0],
                              "angles": angles})
            blades.append({"bladeCount": count, "poles": poles,
                           "weights": [r(15 + 120 * d ** 2.2 + 2 * count + 10 * k, 1) for k in range(3)]})
        outlet = math.pi / 4 * d * d * (1 - 0.09) * 1e6
        impellers.append({
            "diameter": size, "name": "Φ%d" % size, "blades": blades, "outletArea": r(outlet, 0),
            "outSizes": [[r(size * 1.25 + 40 * k, 0), r(size * 1.25 + 40 * k, 0), r(size * 0.9 + 50 * k, 0)]
                         for k in range(3)],
            # kW by pole index: below the first row outline 0, below the second outline 1
            "outlinePowerLimits": [[7.5, 4, 2.2, 1.5], [45, 30, 15, 11]],
        })
    return {
        "about": "Written by make_sources.py; edit the family there.",
        "category": category, "code": code, "reservedText": "", "soundCorrection": correction,
        "properties": [[use, "[AS0]-[AS1]-[AS2]-[AS3]"] for use in USES],
        "poleBands": pole_bands(([2200, 1300, 850, -1], [-1, 2200, 1300, 850])),
        "impellers": impellers,
    }


# ---- accessories --------------------------------------------------------------------------------

def motor_specs(brand_prefix, powers_by_poles, weight_factor, patterns):
    specs = []
    for poles, powers in powers_by_poles.items():
        frames = dict(FRAMES[poles])
        for power in powers:
            specs.append({"name": "%s-%s-%d" % (brand_prefix, frames[power], poles), "patterns": patterns,
                          "weight": r((8 + 11 * power ** 0.85) * weight_factor, 1), "class": "DJ",
                          "description": "%g/%d" % (power, poles)})
    return specs


def parts(belt_codes):
    """The accessory catalogue. Belt-driven fans (of the series `belt_codes`) are sold without a
    motor, so the motor is their required accessory; direct-driven, pipe and axial fans come with
    their own (the variant or the selection's record names it) and get none."""
    belt_models = [[code, "?", "?"] for code in belt_codes]  # series, sub-type and model
    common = [0.75, 1.1, 1.5, 2.2, 3, 4, 5.5, 7.5, 11, 15, 18.5, 22, 30, 37, 45, 55]
    motor_unit = {"group": "dj", "name": "电机", "required": True, "caption": "电机", "providers": [
        {"name": "VORK", "specs": motor_specs("YE3", {2: common, 4: common, 6: common, 8: common[:12]}, 1.0,
                                              belt_models)},
        {"name": "华达电机", "specs": motor_specs("YX3", {4: common[:10], 6: common[:10]}, 1.05, belt_models)},
    ]}
    isolators = {"group": "jzq", "name": "减振器", "caption": "减振器", "providers": [
        {"name": "安泰", "specs": [
            {"name": "JZQ-1", "patterns": [["KT4-72", "A", "?"], ["KT11-74", "?", "?"]], "weight": 4, "class": "JZ",
             "description": "弹簧减振器 4只"},
            {"name": "JZQ-2", "patterns": [["MOXT", "?", "?"]], "weight": 6, "class": "JZ",
             "description": "弹簧减振器 6只"},
            {"name": "XJ-1", "patterns": [["KD-11", "?", "?"], ["KP-100", "?", "?"]], "weight": 1.5, "class": "JZ",
             "description": "橡胶减振垫"}]}]}
    guard = {"group": "fhw", "name": "防护网", "caption": "防护网", "providers": [
        {"name": "通用", "specs": [{"name": "FHW", "weight": 2, "class": "", "description": "进风口防护网"}]}]}
    connector = {"group": "rjt", "name": "软接头", "caption": "帆布软接头", "providers": [
        {"name": "通用", "specs": [{"name": "RJT-3", "patterns": [["?", "?", "?"]], "weight": 3, "class": "RJ",
                                   "description": "三段式型号"},
                                  {"name": "RJT-5", "patterns": [["?", "?", "?", "?", "?"]], "weight": 5,
                                   "class": "RJ", "description": "轴流风机用"}]}]}
    belt_guard = {"group": "pdz", "name": "皮带轮罩", "caption": "皮带轮罩", "providers": [
        {"name": "VORK", "specs": [
            {"name": "PDZ-A", "patterns": [["KT4-72", "A", "?"], ["KT11-74", "S", "?"]], "weight": 5, "class": "PD",
             "description": "单吸风机轮罩"},
            {"name": "PDZ-D", "patterns": [["?", "D", "?D"]], "weight": 7, "class": "PD", "description": "双吸风机轮罩"}]}]}
    silencer = {"group": "xsq", "name": "消声器", "caption": "消声器", "providers": [
        {"name": "静音", "specs": [
            {"name": "XSQ-%d" % size, "patterns": [["KA-35", str(size), "?", "?", "?"]], "weight": r(size * 0.08, 1),
             "class": "XS", "description": "阻性消声器 Φ%d" % size} for size in (400, 500, 630)]}]}
    damper = {"group": "fhf", "name": "防火阀", "caption": "排烟防火阀", "providers": [
        {"name": "消防", "specs": [{"name": "FHF-280", "patterns": [["KAE-45", "?", "?", "?", "?"], ["MOXT", "?", "?"]],
                                   "weight": 12, "class": "FF", "description": "280℃自动关闭"}]}]}
    return {"about": "Written by make_sources.py. Accessory groups: the general group (empty key) for every "
                     "fan and one group per category. A pattern's tokens are matched against the model key "
                     "split at \"_\"; a token beginning with \"?\" matches any model token.",
            "groups": [{"key": "", "units": [motor_unit, isolators, guard, connector]},
                       {"key": "空调离心风机", "units": [belt_guard]},
                       {"key": "轴流风机", "units": [silencer]},
                       {"key": "工程风机", "units": [damper]}]}


def main():
    belt = {
        "belt/kt4-72.json": belt_series("空调离心风机", "KT4-72", KT4_72, (3.2, 4, 4.5, 5, 5.6, 6.3, 7.1, 8), 1,
                                        double_sizes=(5, 6.3, 7.1)),
        "belt/kt11-74.json": belt_series("空调离心风机", "KT11-74", KT11_74, (4, 5, 6.3), 1,
                                         double_sizes=(4, 5, 6.3, 7.1), correction=-1.5),
        "belt/moxt.json": belt_series("工程风机", "MOXT", MOXT, (3.15, 3.55, 4, 4.5, 5, 5.6), 3),
    }
    for path, series in belt.items():
        write(path, series)
    write("direct/kd-11.json", direct_series())
    write("pipe/kp-100.json", pipe_series())
    write("axial/ka-35.json", axial_series("轴流风机", "KA-35", (400, 500, 630), (4, 6), 0.0))
    write("axial/kae-45.json", axial_series("工程风机", "KAE-45", (560, 710), (6,), -2.0))
    write("motors.json", motors())
    write("belts.json", belts())
    write("design-tables.json", design_tables())
    write("parts.json", parts([series["code"] for series in belt.values()]))


if __name__ == "__main__":
    main()
