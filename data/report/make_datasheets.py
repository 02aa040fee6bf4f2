#!/usr/bin/env python3
"""Writes Norvo4's data-sheet templates: one A4 sheet per fan kind and language
("lib/Report/<kind>_<language>.grf": belt, direct, axial, pipe, roof in cn and en) and the container
"lib/Report/all_<language>.grf" into which a report run appends the sheets of a project.

Every parameter the program fills into a sheet is declared here and placed on the page; the sheet
shows the project head, the duty, the operating point, motor and drive, the noise and the two
pictures (performance curve "PIC1", outline drawing "PIC2"). Edit the layout or the captions here
and run it again; the templates are kept in the repository as written.
"""
import os
import re
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
REPORT = os.path.join(HERE, "..", "norvo4", "lib", "Report")

LEFT, TOP, RIGHT, BOTTOM = 15, 11, 15, 11
WIDTH = 210 - LEFT - RIGHT  # 180 mm between the margins
ROW = 6.2                   # height of a table row
GAP = 3.2                   # space above a section heading
HEAD = 7.0                  # height of a section heading
# Lower tables for a sheet whose curve box needs the height: the belt-driven fan's chart.
LOW_TABLES = {"row": 5.0, "gap": 2.2, "head": 6.2}
BLUE = "#1F4E79"
GRID = "#8C9AA8"
LABEL = "#3A4650"

LANG = {
    "cn": {"font": "宋体", "size": 9, "maker": "岚朔通风设备有限公司", "maker2": "Kestrane Ventilation Ltd.",
           "title": "风机技术数据表", "title2": "Fan data sheet",
           "footer": "本数据表所列性能按所选工况计算，以合同及产品铭牌为准；如有变更，恕不另行通知。",
           "page": "第 ${DocPageNumber} 页 / 共 ${DocPageCount} 页", "container": "风机技术数据表"},
    "en": {"font": "Arial", "size": 8.5, "maker": "Kestrane Ventilation Ltd.", "maker2": "岚朔通风设备有限公司",
           "title": "Fan Data Sheet", "title2": "风机技术数据表",
           "footer": "Performance calculated at the selected duty; the contract and the nameplate prevail. "
                     "Subject to change without notice.",
           "page": "Page ${DocPageNumber} of ${DocPageCount}", "container": "Fan data sheets"},
}

# Captions by key, Chinese and English.
T = {
    "project": ("工程名称", "Project"), "date": ("日期", "Date"), "tag": ("设备编号", "Tag no."),
    "index": ("序号", "Item no."), "remark": ("备注", "Remark"), "model": ("风机型号", "Fan model"),
    "duty": ("设计工况", "Duty"), "perf": ("运行参数", "Operating point"),
    "motor": ("电机及传动", "Motor and drive"), "motoronly": ("电机", "Motor"), "noise": ("噪声", "Noise"),
    "curve": ("性能曲线", "Performance curve"), "outline": ("外形图", "Outline drawing"),
    "flow_u": ("风量 (${FLOWUNIT})", "Flow (${FLOWUNIT})"),
    "dutyp_u": ("${ZV2Title} (${PRESUNIT})", "${ZV2Title} pressure (${PRESUNIT})"),
    "axdutyp_u": ("${PRESTYPE} (${PRESUNIT})", "${PRESTYPE} pressure (${PRESUNIT})"),
    "ptype": ("压力类型", "Pressure kind"),
    "tp_u": ("全压 (${PRESUNIT})", "Total pressure (${PRESUNIT})"),
    "sp_u": ("静压 (${PRESUNIT})", "Static pressure (${PRESUNIT})"),
    "dp_u": ("动压 (${PRESUNIT})", "Dynamic pressure (${PRESUNIT})"),
    "speed": ("风机转速 (r/min)", "Fan speed (r/min)"), "shaft": ("轴功率 (kW)", "Shaft power (kW)"),
    "teff": ("全压内效率 (%)", "Total efficiency (%)"), "seff": ("静压内效率 (%)", "Static efficiency (%)"),
    "vel": ("出口风速 (m/s)", "Outlet velocity (m/s)"), "vel2": ("出口风速", "Outlet velocity"),
    "fanw": ("风机重量 (kg)", "Fan weight (kg)"),
    "totw": ("总重量 (kg)", "Total weight (kg)"), "maxspeed": ("最高转速", "Maximum speed"),
    "maxpow": ("最大轴功率", "Maximum shaft power"), "temp": ("介质温度", "Air temperature"),
    "bearing": ("轴承许用负荷", "Bearing load rating"), "motortag": ("电机", "Motor"),
    "motorname": ("电机型号", "Motor type"), "motorspeed": ("电机转速 (r/min)", "Motor speed (r/min)"),
    "supply": ("电源", "Supply"), "supply_u": ("电源 (V/相/Hz)", "Supply (V/ph/Hz)"),
    "belts": ("皮带型号 × 根数", "Belt section × number"),
    "fanpulley": ("风机带轮 (直径/锥套-轴径)", "Fan pulley (dia./bush-shaft)"),
    "motorpulley": ("电机带轮 (直径/锥套-轴径)", "Motor pulley (dia./bush-shaft)"),
    "beltlen": ("皮带长度 / 带速", "Belt length / belt speed"),
    "life": ("轴承寿命 L10 / L50 (h)", "Bearing life L10 / L50 (h)"),
    "rated_i": ("额定电流 (A)", "Rated current (A)"), "run_i": ("运行电流 (A)", "Running current (A)"),
    "lwa": ("噪声 LwA (dB(A))", "Sound power LwA (dB(A))"), "lpa": ("噪声 LpA (dB(A))", "Sound pressure LpA (dB(A))"),
    "noise_db": ("噪声 (dB(A))", "Noise (dB(A))"),
    "volt": ("电压 (V)", "Voltage (V)"), "freq": ("频率 (Hz)", "Frequency (Hz)"),
    "motorpow": ("电机功率 (kW)", "Motor power (kW)"), "poles": ("电机极数", "Motor poles"),
    "series": ("系列", "Series"), "diameter": ("叶轮直径 (mm)", "Impeller diameter (mm)"),
    "blades": ("叶片数 / 叶片角度", "Blades / blade angle"), "arrangement": ("安装形式", "Arrangement"),
    "axteff": ("全压效率 (%)", "Total efficiency (%)"), "axseff": ("静压效率 (%)", "Static efficiency (%)"),
    "band": ("频率 (Hz)", "Band (Hz)"), "total": ("总值", "Total"),
    "lw_row": ("声功率级 Lw (dB)", "Sound power Lw (dB)"),
    "lwa_row": ("A 声功率级 LwA (dB(A))", "Sound power LwA (dB(A))"),
    "lpa_row": ("A 声压级 LpA (dB(A))", "Sound pressure LpA (dB(A))"),
}
BANDS = ["63", "125", "250", "500", "1k", "2k", "4k", "8k"]
# Values that carry a sign the sheets' Chinese font draws blank ("℃" of the air temperature) are
# set in a font that has it.
SYMBOL_TEXTS = {"${ZV25}"}
SYMBOL_FONT = "DejaVu Sans"


def tr(key, lang):
    return T[key][0 if lang == "cn" else 1]


def num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Sheet:
    """Collects the boxes of a band, with the parameters they name."""

    def __init__(self, lang, row=ROW, gap=GAP, head=HEAD):
        self.lang = lang
        self.row = row    # height of a table row
        self.gap = gap    # space above a section heading
        self.head = head  # height of a section heading
        self.boxes = []
        self.y = 0.0

    def text(self, x, y, w, h, content, size=None, bold=False, align=None, color=None, valign=None, wrap=None):
        attrs = 'x="%s" y="%s" w="%s" h="%s"' % (num(x), num(y), num(w), num(h))
        if content in SYMBOL_TEXTS:
            attrs += ' font="%s"' % SYMBOL_FONT
        if size:
            attrs += ' size="%s"' % num(size)
        if bold:
            attrs += ' bold="true"'
        if align:
            attrs += ' align="%s"' % align
        if valign:
            attrs += ' valign="%s"' % valign
        if color:
            attrs += ' color="%s"' % color
        if wrap is not None:
            attrs += ' wrap="%s"' % ("true" if wrap else "false")
        self.boxes.append("<text %s>%s</text>" % (attrs, escape(content)))

    def rect(self, x, y, w, h, color=GRID, width=0.2):
        self.boxes.append('<rect x="%s" y="%s" w="%s" h="%s" width="%s" color="%s"/>'
                          % (num(x), num(y), num(w), num(h), num(width), color))

    def line(self, x1, y1, x2, y2, color=GRID, width=0.2):
        self.boxes.append('<line x1="%s" y1="%s" x2="%s" y2="%s" width="%s" color="%s"/>'
                          % (num(x1), num(y1), num(x2), num(y2), num(width), color))

    def picture(self, name, x, y, w, h):
        self.boxes.append('<picture name="%s" x="%s" y="%s" w="%s" h="%s"/>' % (name, num(x), num(y), num(w), num(h)))

    def heading(self, key):
        self.y += self.gap
        self.text(0, self.y, WIDTH, self.head - 1, tr(key, self.lang), size=10.5, bold=True, color=BLUE)
        self.line(0, self.y + self.head - 0.8, WIDTH, self.y + self.head - 0.8, color=BLUE, width=0.4)
        self.y += self.head

    def cell(self, x, w, content, label, align=None):
        self.rect(x, self.y, w, self.row)
        self.text(x + 1.5, self.y, w - 3, self.row, content, color=LABEL if label else None, bold=not label, align=align)

    def pairs(self, rows, widths=(44, 46, 44, 46)):
        """Rows of (label, value) pairs; a value is a text with references."""
        for row in rows:
            x = 0
            for i, (label, value) in enumerate(row):
                lw, vw = widths[2 * i], widths[2 * i + 1]
                self.cell(x, lw, label, True)
                self.cell(x + lw, vw, value, False)
                x += lw + vw
            self.y += self.row

    def noise_table(self, rows):
        """Octave bands 1 to 8 and the total (9) of the rows "X8_<band>_<row>" or given slot names."""
        first, band = 42, (WIDTH - 42) / 9
        self.cell(0, first, tr("band", self.lang), True)
        for i, title in enumerate(BANDS + [tr("total", self.lang)]):
            self.rect(first + i * band, self.y, band, self.row)
            self.text(first + i * band, self.y, band, self.row, title, color=LABEL, align="center")
        self.y += self.row
        for caption, names in rows:
            self.cell(0, first, tr(caption, self.lang), True)
            for i, name in enumerate(names):
                self.rect(first + i * band, self.y, band, self.row)
                self.text(first + i * band, self.y, band, self.row, "${%s}" % name, bold=True, align="center")
            self.y += self.row


def band_rows(rows=3):
    return [["X8_%d_%d" % (n, r) for n in range(1, 10)] for r in range(1, rows + 1)]


def head_block(s):
    """Project head: every sheet alike."""
    L = s.lang
    s.pairs([[(tr("project", L), "${XPRJ}"), (tr("date", L), "${XDATE}")],
             [(tr("tag", L), "${XNO}"), (tr("index", L), "${Index}")]], widths=(26, 74, 26, 54))
    s.cell(0, 26, tr("remark", L), True)
    s.cell(26, WIDTH - 26, "${XREMARK}", False)
    s.y += s.row


def model_line(s, parameter):
    s.y += 3.0
    s.text(0, s.y, 36, 9, tr("model", s.lang), size=11, color=LABEL)
    s.text(36, s.y, WIDTH - 36, 9, "${%s}" % parameter, size=15, bold=True, color=BLUE)
    s.y += 9.5


def duty_block(s, flow="${ZV1}", pressure="${ZV2}", flow_label=None, pressure_label=None, extra=None):
    L = s.lang
    s.heading("duty")
    row = [(flow_label or tr("flow_u", L), flow), (pressure_label or tr("dutyp_u", L), pressure)]
    if extra:
        row.append(extra)
        s.pairs([row], widths=(36, 24, 36, 24, 36, 24))
    else:
        s.pairs([row])


def pictures(s, bottom, outline=True):
    """The curve picture and the outline drawing side by side down to `bottom` of the band; without
    the outline, the curve alone across the width."""
    L = s.lang
    s.y += s.gap
    boxes = [("curve", "PIC1"), ("outline", "PIC2")] if outline else [("curve", "PIC1")]
    w = (WIDTH - 4 * (len(boxes) - 1)) / len(boxes)
    for i, (key, name) in enumerate(boxes):
        x = i * (w + 4)
        s.text(x, s.y, w, 6, tr(key, L), size=10.5, bold=True, color=BLUE)
        s.line(x, s.y + 6.2, x + w, s.y + 6.2, color=BLUE, width=0.4)
        s.rect(x, s.y + 7.5, w, bottom - s.y - 7.5)
        s.picture(name, x + 0.8, s.y + 8.3, w - 1.6, bottom - s.y - 9.1)
    s.y = bottom


PAGE_HEADER = 17
PAGE_FOOTER = 8
BODY = 297 - TOP - BOTTOM - PAGE_HEADER - PAGE_FOOTER


def page_bands(lang):
    c = LANG[lang]
    header = [
        '<text x="0" y="0" w="110" h="7" size="13" bold="true" color="%s">%s</text>' % (BLUE, escape(c["maker"])),
        '<text x="0" y="7" w="110" h="5" size="8" color="#6B7780">%s</text>' % escape(c["maker2"]),
        '<text x="90" y="0" w="90" h="8" size="15" bold="true" align="right">%s</text>' % escape(c["title"]),
        '<text x="90" y="8" w="90" h="5" size="8" align="right" color="#6B7780">%s</text>' % escape(c["title2"]),
        '<line x1="0" y1="14" x2="%s" y2="14" width="0.7" color="%s"/>' % (num(WIDTH), BLUE),
    ]
    footer = [
        '<line x1="0" y1="1" x2="%s" y2="1" width="0.2" color="%s"/>' % (num(WIDTH), GRID),
        '<text x="0" y="1.8" w="140" h="5" size="7" color="#6B7780">%s</text>' % escape(c["footer"]),
        '<text x="140" y="1.8" w="40" h="5" size="7.5" align="right">%s</text>' % escape(c["page"]),
    ]
    return header, footer


def write(path, title, lang, parameters, body, static_pages=()):
    c = LANG[lang]
    header, footer = page_bands(lang)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Written by data/report/make_datasheets.py; edit the layout and the captions there. -->',
           '<report title="%s" font="%s" size="%s">' % (escape(title), c["font"], num(c["size"])),
           '  <page paper="A4" orientation="portrait" left="%d" top="%d" right="%d" bottom="%d"/>'
           % (LEFT, TOP, RIGHT, BOTTOM)]
    for name, kind, fmt in parameters:
        extra = ' format="%s"' % fmt if fmt else ""
        out.append('  <parameter name="%s" type="%s"%s/>' % (name, kind, extra))
    if body is not None:
        out.append('  <pageHeader height="%d">' % PAGE_HEADER)
        out += ["    " + b for b in header]
        out.append("  </pageHeader>")
        out.append('  <reportHeader height="%s">' % num(BODY))
        out += ["    " + b for b in body]
        out.append("  </reportHeader>")
        for page in static_pages:
            out.append("  <staticPage>")
            out += ["    " + b for b in page]
            out.append("  </staticPage>")
        out.append('  <pageFooter height="%d">' % PAGE_FOOTER)
        out += ["    " + b for b in footer]
        out.append("  </pageFooter>")
    out.append("</report>")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


COMMON = ["XPRJ", "XNO", "XDATE", "XREMARK", "TotalWeight"]
DUTY = ["FLOWUNIT", "PRESUNIT", "ZV2Title", "ZV1", "ZV2", "ZV4"]


def text_parameters(names):
    return [(n, "text", None) for n in names]


def with_common(names):
    return [("Index", "integer", None)] + text_parameters(COMMON + names)


def belt(lang):
    s = Sheet(lang, **LOW_TABLES)
    L = lang
    head_block(s)
    model_line(s, "ZV4")
    duty_block(s)
    s.heading("perf")
    s.pairs([[(tr("flow_u", L), "${ZV5}"), (tr("speed", L), "${ZV12}")],
             [(tr("tp_u", L), "${ZV6}"), (tr("shaft", L), "${ZV13}")],
             [(tr("sp_u", L), "${ZV7}"), (tr("teff", L), "${ZV10}")],
             [(tr("dp_u", L), "${ZV8}"), (tr("seff", L), "${ZV27}")],
             [(tr("vel", L), "${ZV9}"), (tr("fanw", L), "${ZV11}")],
             [(tr("maxspeed", L), "${ZV23}"), (tr("maxpow", L), "${ZV24}")],
             [(tr("temp", L), "${ZV25}"), (tr("bearing", L), "${ZV26}")],
             [(tr("totw", L), "${TotalWeight}"), ("", "")]])
    s.heading("motor")
    s.pairs([[(tr("motortag", L), "${ZV14}"), (tr("motorspeed", L), "${ZV16}")],
             [(tr("supply", L), "${ZV17}"), (tr("belts", L), "${ZV20}")],
             [(tr("fanpulley", L), "${ZV18}"), (tr("motorpulley", L), "${ZV19}")],
             [(tr("beltlen", L), "${ZV21}"), (tr("life", L), "${ZV22}")]])
    s.heading("noise")
    s.noise_table(list(zip(["lw_row", "lwa_row", "lpa_row"], band_rows())))
    pictures(s, BODY - 1)
    names = DUTY + ["ZV%d" % n for n in (5, 6, 7, 8, 9, 10, 27, 12, 13, 11, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26)]
    names += [n for row in band_rows() for n in row]
    return with_common(names), s.boxes, ()


def direct(lang):
    s = Sheet(lang)
    L = lang
    head_block(s)
    model_line(s, "ZV4")
    duty_block(s)
    s.heading("perf")
    s.pairs([[(tr("flow_u", L), "${volumn_sel}"), (tr("speed", L), "${ZV16}")],
             [(tr("tp_u", L), "${ZV5}"), (tr("fanw", L), "${ZV8}")],
             [(tr("sp_u", L), "${ZV6}"), (tr("totw", L), "${TotalWeight}")]])
    s.heading("motoronly")
    s.pairs([[(tr("motorname", L), "${ZV7}"), (tr("supply_u", L), "${ZV13}")],
             [(tr("rated_i", L), "${ZV9}"), (tr("run_i", L), "${ZV10}")]])
    s.heading("noise")
    s.pairs([[(tr("lwa", L), "${ZV11}"), (tr("lpa", L), "${lpa}")]])
    pictures(s, BODY - 1)
    names = DUTY + ["volumn_sel", "ZV5", "ZV6", "ZV7", "ZV8", "ZV9", "ZV10", "ZV11", "lpa", "ZV13", "ZV16"]
    return with_common(names), s.boxes, ()


def pipe(lang):
    s = Sheet(lang)
    L = lang
    head_block(s)
    model_line(s, "ZV4")
    duty_block(s)
    s.heading("perf")
    s.pairs([[(tr("tp_u", L), "${ZV5}"), (tr("speed", L), "${ZV16}")],
             [(tr("sp_u", L), "${ZV6}"), (tr("vel2", L), "${D15}")],
             [(tr("fanw", L), "${ZV8}"), (tr("totw", L), "${TotalWeight}")]])
    s.heading("motoronly")
    s.pairs([[(tr("motortag", L), "${CNData6}"), (tr("motorname", L), "${ZV7}")],
             [(tr("supply_u", L), "${DIANYA}"), (tr("volt", L), "${ZV13}")],
             [(tr("rated_i", L), "${ZV9}"), (tr("run_i", L), "${ZV10}")]])
    s.heading("noise")
    s.pairs([[(tr("lwa", L), "${ZV11}"), (tr("lpa", L), "${lpa}")]])
    pictures(s, BODY - 1)
    names = DUTY + ["ZV5", "ZV6", "ZV7", "ZV8", "ZV9", "ZV10", "ZV11", "lpa", "DIANYA", "ZV16", "D15", "CNData6"]
    params = with_common(names) + [("ZV13", "number", "0")]
    return params, s.boxes, ()


def roof(lang):
    s = Sheet(lang)
    L = lang
    head_block(s)
    model_line(s, "ZV4")
    duty_block(s, flow_label="${ZT1}", pressure_label="${ZT2}", extra=(tr("ptype", L), "${ZV2Title}"))
    s.heading("perf")
    s.pairs([[(tr("flow_u", L), "${ZV5}"), (tr("teff", L), "${ZV10}")],
             [(tr("tp_u", L), "${ZV6}"), (tr("seff", L), "${ZV27}")],
             [(tr("sp_u", L), "${ZV7}"), (tr("shaft", L), "${ZV13}")],
             [(tr("dp_u", L), "${ZV8}"), (tr("vel", L), "${ZV9}")],
             [(tr("fanw", L), "${ZV11}"), (tr("totw", L), "${TotalWeight}")]])
    s.heading("motoronly")
    s.pairs([[(tr("motortag", L), "${motorinfo}"), (tr("motorpow", L), "${ZV14}")],
             [(tr("poles", L), "${ZV15}"), (tr("supply_u", L), "${ZV16}")]])
    s.heading("noise")
    s.noise_table(list(zip(["lw_row", "lwa_row", "lpa_row"], band_rows())))
    pictures(s, BODY - 1)
    names = DUTY + ["ZT1", "ZT2", "motorinfo"] + ["ZV%d" % n for n in (5, 6, 7, 8, 9, 10, 27, 11, 13, 14, 15, 16)]
    names += [n for row in band_rows() for n in row]
    return with_common(names), s.boxes, ()


def shown_slots(boxes):
    """The candidate's texts "S<n>" and values "D<n>" that the boxes show, texts first, each in slot
    order. The presenter fills every slot; the sheet declares only those it prints."""
    shown = set(re.findall(r"\$\{([SD]\d+)\}", "".join(boxes)))
    return sorted(shown, key=lambda name: (name[0] != "S", int(name[1:])))


def axial(lang):
    s = Sheet(lang)
    L = lang
    head_block(s)
    model_line(s, "MODELNAME")
    duty_block(s, flow="${IFLOW}", pressure="${IPRES}", pressure_label=tr("axdutyp_u", L))
    s.heading("perf")
    s.pairs([[(tr("flow_u", L), "${D15}"), (tr("speed", L), "${D10}")],
             [(tr("tp_u", L), "${D16}"), (tr("shaft", L), "${D17}")],
             [(tr("sp_u", L), "${D21}"), (tr("axteff", L), "${D23}")],
             [(tr("dp_u", L), "${D57}"), (tr("axseff", L), "${D58}")],
             [(tr("vel", L), "${D60}"), (tr("fanw", L), "${D0}")],
             [(tr("series", L), "${S0}"), (tr("diameter", L), "${S1}")],
             [(tr("blades", L), "${S2} / ${S4}°"), (tr("arrangement", L), "${S5}")],
             [(tr("noise_db", L), "${D5}"), (tr("totw", L), "${TotalWeight}")]])
    s.heading("motoronly")
    s.pairs([[(tr("motortag", L), "${motorinfo}"), (tr("motorpow", L), "${D63}")],
             [(tr("poles", L), "${D14}"), (tr("supply_u", L), "${VOL}")]])
    s.heading("noise")
    s.noise_table([("lw_row", ["D%d" % n for n in range(30, 39)]),
                   ("lwa_row", ["D%d" % n for n in range(39, 48)]),
                   ("lpa_row", ["D%d" % n for n in range(48, 57)])])
    pictures(s, BODY - 1)
    names = ["IFLOW", "IPRES", "FLOWUNIT", "PRESUNIT", "PRESTYPE", "MODELNAME", "motorinfo", "VOL"]
    names += shown_slots(s.boxes)
    return with_common(names), s.boxes, ()


KINDS = {"belt": belt, "direct": direct, "axial": axial, "pipe": pipe, "roof": roof}
TITLES = {
    "belt": ("离心风机(皮带)数据表", "Data sheet, belt-driven centrifugal fan"),
    "direct": ("离心风机(直联)数据表", "Data sheet, direct-driven centrifugal fan"),
    "axial": ("轴流风机数据表", "Data sheet, axial fan"),
    "pipe": ("管道风机数据表", "Data sheet, in-line duct fan"),
    "roof": ("屋顶风机数据表", "Data sheet, roof fan"),
}


def main():
    os.makedirs(REPORT, exist_ok=True)
    for lang in LANG:
        for kind, make in KINDS.items():
            params, body, statics = make(lang)
            names = [p[0] for p in params]
            assert len(names) == len(set(names)), kind
            title = TITLES[kind][0 if lang == "cn" else 1]
            write(os.path.join(REPORT, "%s_%s.grf" % (kind, lang)), title, lang, params, body, statics)
        write(os.path.join(REPORT, "all_%s.grf" % lang), LANG[lang]["container"], lang, [], None)


if __name__ == "__main__":
    main()
