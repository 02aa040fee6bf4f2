#!/usr/bin/env python3
"""Writes Norvo's data-sheet templates: one A4 sheet per fan kind and language
("lib/Report/<kind>_<language>.grf": belt, direct, axial, pipe in cn and en) into data/norvo/lib/.

Every parameter Norvo's presenters fill into a sheet is declared here and placed on the page, with
the type the presenter sets it as (text, number or integer), and the performance-curve box "PIC1"
across the width: the outline drawing goes on a sheet of its own ("CadMap.grf", its box "PIC2"), so
a data sheet has no box for it. The pipe sheet receives its curve picture as a path in the parameter
"PIC1", so there "PIC1" is a picture parameter shown by the box of the same name. The layout pieces
are those of Norvo4's sheets (make_datasheets.py); edit here and run again.
"""
import os

import make_datasheets as m
from make_datasheets import Sheet, tr, T

HERE = os.path.dirname(os.path.abspath(__file__))
REPORT = os.path.join(HERE, "..", "norvo", "lib", "Report")

T.update({
    "rotation": ("旋向/出口角度", "Rotation / outlet"),
    "voltage_v": ("电压 (V)", "Voltage (V)"), "freq_hz": ("频率 (Hz)", "Frequency (Hz)"),
    "ratedspeed": ("额定转速 (r/min)", "Rated speed (r/min)"), "current": ("额定/运行电流 (A)", "Rated / running current (A)"),
    "blade": ("叶片材料", "Blade material"), "motorw": ("电机重量 (kg)", "Motor weight (kg)"),
})

def sheet(lang):
    """Tables a little lower than Norvo4's: the curve box below them gets the height the belt-driven
    chart needs for its scales and side captions."""
    return Sheet(lang, row=5.0, gap=2.2, head=6.2)

COMMON = [("Index", "integer", None)] + [(n, "text", None) for n in ("XPRJ", "XNO", "XDATE", "XREMARK")]


def texts(names):
    return [(n, "text", None) for n in names]


def numbers(names, fmt="0.##"):
    return [(n, "number", fmt) for n in names]


def belt(lang):
    s = sheet(lang)
    L = lang
    m.head_block(s)
    m.model_line(s, "ZV4")
    m.duty_block(s, flow_label="${ZT1}", pressure_label="${ZT2}", extra=(tr("ptype", L), "${ZV2Title}"))
    s.heading("perf")
    s.pairs([[(tr("flow_u", L), "${ZV5}"), (tr("speed", L), "${ZV12}")],
             [(tr("tp_u", L), "${ZV6}"), (tr("shaft", L), "${ZV13}")],
             [(tr("sp_u", L), "${ZV7}"), (tr("teff", L), "${ZV10}")],
             [(tr("dp_u", L), "${ZV8}"), (tr("seff", L), "${ZV11}")],
             [(tr("vel", L), "${ZV9}"), (tr("maxspeed", L), "${ZV23}")],
             [(tr("maxpow", L), "${ZV24}"), (tr("temp", L), "${ZV25}")],
             [(tr("bearing", L), "${ZV26}"), ("", "")]])
    s.heading("motor")
    s.pairs([[("${ZV14_Title}", "${ZV14}"), (tr("motorspeed", L), "${ZV16}")],
             [(tr("supply", L), "${ZV17}"), (tr("belts", L), "${ZV20}")],
             [(tr("fanpulley", L), "${ZV18}"), (tr("motorpulley", L), "${ZV19}")],
             [(tr("beltlen", L), "${ZV21}"), (tr("life", L), "${ZV22}")]])
    s.heading("noise")
    s.noise_table(list(zip(["lw_row", "lwa_row", "lpa_row"], m.band_rows())))
    m.pictures(s, m.BODY - 1, outline=False)
    params = COMMON + texts(["FLOWUNIT", "PRESUNIT", "ZT1", "ZT2", "ZV2Title"]) + numbers(["ZV1", "ZV2"])
    params += texts(["ZV%d" % n for n in range(4, 15)] + ["ZV14_Title"] + ["ZV%d" % n for n in range(16, 27)])
    params += [(n, "integer", None) for row in m.band_rows() for n in row] + [("XCTRL", "integer", None)]
    return params, s.boxes, ()


def direct_or_pipe(lang, pipe):
    s = sheet(lang)
    L = lang
    m.head_block(s)
    m.model_line(s, "ZV4")
    m.duty_block(s)
    s.heading("perf")
    rows = [[(tr("tp_u", L), "${ZV5}"), (tr("speed", L), "${ZV16}")],
            [(tr("sp_u", L), "${ZV6}"), (tr("fanw", L), "${ZV8}")],
            [(tr("rotation", L), "${ZV12}"), (tr("lwa", L), "${ZV11}")]]
    if pipe:
        rows.append([(tr("vel2", L), "${D15}"), (tr("supply", L), "${DIANYA}")])
    s.pairs(rows)
    s.heading("motoronly")
    s.pairs([[(tr("motorname", L), "${ZV7}"), (tr("current", L), "${ZV9} / ${ZV10}")],
             [(tr("voltage_v", L), "${ZV13}"), (tr("freq_hz", L), "${ZV14}")],
             [(tr("ratedspeed", L), "${ZV15}"), ("", "")]])
    m.pictures(s, m.BODY - 1, outline=False)
    if pipe:
        # The curve picture arrives as a path in the parameter; the box shows that parameter.
        s.boxes = [b.replace('<picture name="PIC1"', '<picture name="PIC1" parameter="PIC1"') for b in s.boxes]
    params = COMMON + texts(["FLOWUNIT", "PRESUNIT", "ZV2Title"]) + numbers(["ZV1", "ZV2"])
    params += texts(["ZV%d" % n for n in range(4, 13)]) + numbers(["ZV13", "ZV14", "ZV15"]) + texts(["ZV16"])
    if pipe:
        params += texts(["D15", "DIANYA"]) + [("PIC1", "picture", None)]
    return params, s.boxes, ()


def axial(lang):
    s = sheet(lang)
    L = lang
    m.head_block(s)
    m.model_line(s, "MODELNAME")
    m.duty_block(s, flow="${IFLOW}", pressure="${IPRES}", pressure_label=tr("axdutyp_u", L))
    s.heading("perf")
    s.pairs([[(tr("flow_u", L), "${D15}"), (tr("speed", L), "${D10}")],
             [(tr("tp_u", L), "${D16}"), (tr("shaft", L), "${D17}")],
             [(tr("sp_u", L), "${D21}"), (tr("axteff", L), "${D23}")],
             # The A-weighted total (D47), which the noise table's LwA row adds up to; D5 is the
             # unweighted Lw total.
             [(tr("vel", L), "${D60}"), (tr("noise_db", L), "${D47}")],
             [(tr("series", L), "${S0}"), (tr("diameter", L), "${S1}")],
             [(tr("blades", L), "${S2} / ${S4}°"), (tr("blade", L), "${yepian}")],
             # The fan's weight leaves its motor out; the lists count the fan with its motor, the
             # total (D61) of the two.
             [(tr("fanw", L), "${D0}"), (tr("motorw", L), "${D59}")],
             [(tr("totw", L), "${D61}"), ("", "")]])
    # The motor the selection chose (D19 its rated power, S5 its name), as every other view of the
    # item shows it; D63 is only the standard power that settles the outline.
    s.heading("motoronly")
    s.pairs([[(tr("motorname", L), "${S5}"), (tr("poles", L), "${S3}")],
             [(tr("motorpow", L), "${D19}"), (tr("supply", L), "${VOL} ${HZ}")]])
    s.heading("noise")
    s.noise_table([("lw_row", ["D%d" % n for n in range(30, 39)]),
                   ("lwa_row", ["D%d" % n for n in range(39, 48)]),
                   ("lpa_row", ["D%d" % n for n in range(48, 57)])])
    m.pictures(s, m.BODY - 1, outline=False)
    params = COMMON + texts(["IFLOW", "IPRES", "FLOWUNIT", "PRESUNIT", "PRESTYPE", "MODELNAME", "VOL", "HZ", "yepian"])
    params += texts(m.shown_slots(s.boxes))
    return params, s.boxes, ()


KINDS = {
    "belt": belt,
    "direct": lambda lang: direct_or_pipe(lang, False),
    "axial": axial,
    "pipe": lambda lang: direct_or_pipe(lang, True),
}
TITLES = {
    "belt": ("离心风机(皮带)数据表", "Data sheet, belt-driven centrifugal fan"),
    "direct": ("离心风机(直联)数据表", "Data sheet, direct-driven centrifugal fan"),
    "axial": ("轴流风机数据表", "Data sheet, axial fan"),
    "pipe": ("管道风机数据表", "Data sheet, in-line duct fan"),
}


EQUIPMENT_FIELDS = [
    ("number", "序号", "No.", 8), ("eqnumber", "设备编号", "Tag no.", 16), ("eqtype", "设备类型", "Type", 16),
    ("volumn", "风量", "Flow", 14), ("spres", "静压", "Static", 12), ("tpres", "全压", "Total", 12),
    ("fanmodel", "风机型号", "Fan model", 30), ("motorpower", "电机", "Motor", 22), ("role", "用途", "Use", 10),
    ("texing", "电源", "Supply", 14), ("sped", "转速", "Speed", 11), ("teff", "效率", "Eff.", 9),
    ("brakepower", "轴功率", "Shaft kW", 11), ("lpa", "LpA", "LpA", 8), ("lwa", "LwA", "LwA", 8),
    ("lwa_63", "63", "63", 7), ("lwa_125", "125", "125", 7), ("lwa_250", "250", "250", 7), ("lwa_500", "500", "500", 7),
    ("lwa_1k", "1k", "1k", 7), ("lwa_2k", "2k", "2k", 7), ("lwa_4k", "4k", "4k", 7), ("lwa_8k", "8k", "8k", 7),
    ("out_sped", "出口风速", "Outlet m/s", 11), ("weight", "重量", "Weight", 11), ("count", "数量", "Qty", 8),
    ("remark", "备注", "Remark", 18), ("outsize", "外形尺寸", "Outline", 22), ("brand", "品牌", "Brand", 14),
]
EQUIPMENT_PARAMETERS = [
    ("Name", "工程名称", "Project"), ("Customer", "客户", "Customer"), ("LinkMan", "联系人", "Contact"),
    ("Tel", "电话", "Telephone"), ("Fax", "传真", "Fax"), ("CreateUser", "编制", "Prepared by"),
    ("CreateTime", "日期", "Date"), ("Remark", "备注", "Remark"),
]
FITTING_FIELDS = [
    ("item", "序号", "Item", 14), ("equimentno", "设备编号", "Tag no.", 28), ("model", "风机型号", "Fan model", 40),
    ("fittings", "附件", "Accessory", 30), ("brand", "品牌", "Brand", 22), ("spec", "规格", "Spec.", 40),
    ("quantity", "数量", "Qty", 14), ("remark", "备注", "Remark", 49),
]
LIST_TITLES = {"equipment": ("设备表", "Equipment list"), "fittings": ("附件表", "Fittings list")}
# The fields whose texts are numbers: a workbook gets them as number cells showing the text's decimals.
NUMBER_FIELDS = {"number", "volumn", "spres", "tpres", "sped", "teff", "brakepower", "lpa", "lwa", "lwa_63", "lwa_125",
                 "lwa_250", "lwa_500", "lwa_1k", "lwa_2k", "lwa_4k", "lwa_8k", "out_sped", "weight", "count",
                 "item", "quantity"}


def grid(fields, lang, width):
    scale = width / sum(f[3] for f in fields)
    out = ['  <grid titleHeight="8" rowHeight="6" size="7.5" border="true">', '    <title bold="true"/>']
    for name, cn, en, w in fields:
        out.append('    <column field="%s" title="%s" width="%s" align="center"/>'
                   % (name, m.escape(cn if lang == "cn" else en), m.num(w * scale)))
    out.append("  </grid>")
    return out


def write_list(path, kind, lang, fields, parameters, paper, width):
    c = m.LANG[lang]
    title = LIST_TITLES[kind][0 if lang == "cn" else 1]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Written by data/report/make_classic_sheets.py; edit the layout and the captions there. -->',
           '<report title="%s" font="%s" size="%s">' % (m.escape(title), c["font"], m.num(c["size"])),
           '  <page paper="%s" orientation="landscape" left="10" top="10" right="10" bottom="10"/>' % paper]
    out += ['  <parameter name="%s" type="text"/>' % p[0] for p in parameters]
    out += ['  <field name="%s"%s/>' % (f[0], ' type="number"' if f[0] in NUMBER_FIELDS else "") for f in fields]
    out.append('  <pageHeader height="12">')
    out.append('    <text x="0" y="0" w="%s" h="9" size="14" bold="true" color="%s">%s</text>'
               % (m.num(width), m.BLUE, m.escape(c["maker"] + "  " + title)))
    out.append('    <line x1="0" y1="10" x2="%s" y2="10" width="0.6" color="%s"/>' % (m.num(width), m.BLUE))
    out.append("  </pageHeader>")
    if parameters:
        rows = (len(parameters) + 3) // 4
        out.append('  <reportHeader height="%s">' % m.num(rows * 6.5 + 2))
        cell = width / 4
        for i, (name, cn, en) in enumerate(parameters):
            x, y = (i % 4) * cell, (i // 4) * 6.5
            out.append('    <text x="%s" y="%s" w="24" h="6" color="%s">%s</text>'
                       % (m.num(x), m.num(y), m.LABEL, m.escape(cn if lang == "cn" else en)))
            out.append('    <text x="%s" y="%s" w="%s" h="6" bold="true">${%s}</text>'
                       % (m.num(x + 24), m.num(y), m.num(cell - 25), name))
        out.append("  </reportHeader>")
    out += grid(fields, lang, width)
    out.append('  <pageFooter height="8">')
    out.append('    <text x="%s" y="1.5" w="50" h="5" size="7.5" align="right">%s</text>'
               % (m.num(width - 50), m.escape(c["page"])))
    out.append("  </pageFooter>")
    out.append("</report>")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def write_drawing_sheet(path):
    """The outline-drawing sheet appended to a data sheet: landscape, the box "PIC2" filling it."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Written by data/report/make_classic_sheets.py; edit the layout there. -->',
           '<report title="外形图 Outline drawing" font="Arial" size="9">',
           '  <page paper="A4" orientation="landscape" left="10" top="10" right="10" bottom="10"/>',
           '  <reportHeader height="188">',
           '    <text x="0" y="0" w="277" h="8" size="12" bold="true" color="%s">外形图 Outline drawing</text>' % m.BLUE,
           '    <line x1="0" y1="9" x2="277" y2="9" width="0.5" color="%s"/>' % m.BLUE,
           '    <rect x="0" y="11" w="277" h="176" width="0.2" color="%s"/>' % m.GRID,
           '    <picture name="PIC2" x="1" y="12" w="275" h="174"/>',
           "  </reportHeader>",
           "</report>"]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    os.makedirs(REPORT, exist_ok=True)
    for lang in m.LANG:
        for kind, make in KINDS.items():
            params, body, statics = make(lang)
            names = [p[0] for p in params]
            assert len(names) == len(set(names)), kind
            title = TITLES[kind][0 if lang == "cn" else 1]
            path = os.path.join(REPORT, "%s_%s.grf" % (kind, lang))
            m.write(path, title, lang, params, body, statics)
            with open(path, encoding="utf-8") as f:
                content = f.read()
            content = content.replace("make_datasheets.py", "make_classic_sheets.py")
            # "XCTRL" only switches (the drive's state), it is not shown.
            for name in names:
                if name == "XCTRL":
                    continue
                assert "${%s}" % name in content or 'name="%s"' % name in content.split("<pageHeader")[1], name
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(content)
        write_list(os.path.join(REPORT, "ReportModule_%s.grf" % lang), "equipment", lang, EQUIPMENT_FIELDS,
                   EQUIPMENT_PARAMETERS, "A3", 400)
        write_list(os.path.join(REPORT, "fittingout_%s.grf" % lang), "fittings", lang, FITTING_FIELDS, [], "A4", 277)
    write_drawing_sheet(os.path.join(REPORT, "CadMap.grf"))


if __name__ == "__main__":
    main()
