#!/usr/bin/env python3
"""Writes the technical handbook pages that a report run of Norvo4 appends after the data sheets:
one A4 page per fan type and language ("lib/data/<handbook name>.out.grf", the names the sample
catalogue gives its fan types), the general pages of a fan type without a name
("lib/data/default_cn.out.grf") and the common pages used when a fan type's own are missing
("lib/Report/Handbook _Out.grf", in both languages).

The pages are used as they are: no parameters, no records. Edit the texts here and run it again;
the templates are kept in the repository as written.
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
LIB = os.path.join(HERE, "..", "norvo4", "lib")

LEFT, TOP, RIGHT, BOTTOM = 18, 14, 18, 14
WIDTH = 210 - LEFT - RIGHT
BLUE = "#1F4E79"
GREY = "#6B7780"
GRID = "#8C9AA8"

MAKER = {"cn": "岚朔通风设备有限公司", "en": "Kestrane Ventilation Ltd."}
HEAD = {"cn": "技术规范", "en": "Technical handbook"}
FOOT = {"cn": "本技术规范随产品改进而更新，以合同及产品铭牌为准。",
        "en": "This handbook follows the products as they improve; the contract and the nameplate prevail."}
FONT = {"cn": ("宋体", 10), "en": ("Arial", 9.5)}

# What every fan type shares: the test and the documents.
COMMON = {
    "cn": [
        ("性能测试", "风机性能按 GB/T 1236 在标准进口状态（20 °C，101.325 kPa，相对湿度 50%，空气密度 1.2 kg/m3）"
                   "下测定；数据表中的风量、压力、功率与效率均换算到所选工况的空气密度。噪声按 GB/T 2888 测定，"
                   "声压级为距风机 1 m 处的自由场值。"),
        ("随机文件", "每台风机随带合格证、使用说明书、外形尺寸图及电机说明书；订货时注明的附件（减振器、"
                   "软接头、防护网、调节阀）随机发货。"),
        ("质量保证", "在正确安装与使用的前提下，自发货之日起十二个月内因制造缺陷造成的损坏免费修理或更换。"),
    ],
    "en": [
        ("Performance tests", "Performance is tested to ISO 5801 at standard inlet conditions (20 °C, 101.325 kPa, "
                              "50 % relative humidity, air density 1.2 kg/m3); flow, pressure, power and efficiency "
                              "on the data sheet are converted to the air density of the selected duty. Sound is "
                              "measured to ISO 3744; sound pressure is the free-field level at 1 m."),
        ("Documents", "Every fan ships with its certificate, the operating instructions, the outline drawing and "
                      "the motor manual; accessories named in the order (isolators, flexible connectors, guards, "
                      "dampers) ship with it."),
        ("Warranty", "Twelve months from delivery: parts that fail through a manufacturing fault are repaired or "
                     "replaced free of charge, provided the fan was installed and used as instructed."),
    ],
}

TYPES = {
    "0101": {
        "cn": ("离心风机(皮带)", [
            ("适用范围", "用于一般工业及民用建筑的送风、排风和空调系统，输送不含粘性物质、含尘量不大于 150 mg/m3、"
                       "温度 -20 °C 至 80 °C 的空气。"),
            ("结构", "机壳为钢板焊接蜗壳，可按出口角度 0°、45°、90°、135°、180°、225°、270° 安装；叶轮为后倾翼型，"
                   "经静、动平衡校正，平衡精度 G2.5。轴承座采用双列调心球轴承，润滑脂润滑。"),
            ("传动", "电机经 SPZ、SPA、SPB 或 SPC 窄 V 带驱动，带轮以锥套固定；传动按选型计算的风机转速配置，"
                   "带速不超过 30 m/s。电机底座可调，便于张紧皮带。"),
            ("安装与维护", "风机应安装在平整的基础或减振台座上，进出口宜用软接头与风管连接。首次运行 8 小时后"
                        "复查皮带张力；轴承每运行 2000 小时补充润滑脂一次。"),
        ]),
        "en": ("Centrifugal fan, belt-driven", [
            ("Application", "Supply, exhaust and air-conditioning systems of industrial and public buildings, for "
                            "clean air or air with at most 150 mg/m3 of non-sticky dust, from -20 °C to 80 °C."),
            ("Construction", "Welded sheet-steel scroll housing, outlet at 0°, 45°, 90°, 135°, 180°, 225° or 270°; "
                             "backward-curved aerofoil impeller balanced statically and dynamically to G2.5. "
                             "Pedestal bearings: self-aligning double-row ball bearings, grease lubricated."),
            ("Drive", "SPZ, SPA, SPB or SPC wedge belts with taper-bush pulleys, set for the fan speed the "
                      "selection calculated; belt speed at most 30 m/s. Adjustable motor base for belt tension."),
            ("Installation and care", "Mount on a level base or an isolation frame and connect the ducts through "
                                      "flexible connectors. Check the belt tension after the first 8 hours; "
                                      "regrease the bearings every 2000 running hours."),
        ]),
    },
    "0102": {
        "cn": ("离心风机(直联)", [
            ("适用范围", "用于空调机组、通风系统及洁净场所的送排风，输送温度 -20 °C 至 60 °C 的清洁空气。"),
            ("结构", "叶轮直接装于电机轴上，无传动损失；机壳为镀锌钢板咬口或焊接，叶轮经动平衡校正，平衡精度 G2.5。"),
            ("电机", "配用全封闭自扇冷三相或单相异步电机，防护等级 IP55，绝缘等级 F；可配变频器调速。"),
            ("安装与维护", "风机可水平或垂直安装；电机轴承为免维护密封轴承，运行中如有异常振动或噪声应立即停机检查。"),
        ]),
        "en": ("Centrifugal fan, direct-driven", [
            ("Application", "Air-handling units, ventilation systems and clean rooms, for clean air from -20 °C "
                            "to 60 °C."),
            ("Construction", "Impeller mounted directly on the motor shaft, so no drive losses; galvanised "
                             "sheet-steel housing, seamed or welded; impeller balanced dynamically to G2.5."),
            ("Motor", "Totally enclosed fan-cooled three- or single-phase induction motor, IP55, insulation "
                      "class F; suitable for frequency converters."),
            ("Installation and care", "Mount horizontally or vertically. The motor bearings are sealed for life; "
                                      "stop the fan and inspect it at any unusual vibration or noise."),
        ]),
    },
    "0103": {
        "cn": ("轴流风机", [
            ("适用范围", "用于厂房、车库、隧道等场所的大风量通风换气，输送温度不超过 60 °C 的空气。"),
            ("结构", "圆筒形钢板机壳，叶轮为铝合金机翼型叶片，叶片安装角可在停机时调节（数据表注明所选角度）；"
                   "叶轮经动平衡校正，平衡精度 G2.5。"),
            ("电机", "电机置于气流中，防护等级 IP55，绝缘等级 F；双速电机按所选转速分别给出性能。"),
            ("安装与维护", "风机可水平或垂直安装，进风侧宜设集流器，出风侧宜设防护网；调节叶片角度后须重新校核电机电流。"),
        ]),
        "en": ("Axial fan", [
            ("Application", "High-volume ventilation of workshops, car parks and tunnels, for air up to 60 °C."),
            ("Construction", "Cylindrical sheet-steel casing; aluminium aerofoil blades whose pitch can be set at "
                             "standstill (the data sheet gives the pitch selected); impeller balanced dynamically "
                             "to G2.5."),
            ("Motor", "Motor in the air stream, IP55, insulation class F; two-speed motors have their performance "
                      "given for each speed."),
            ("Installation and care", "Mount horizontally or vertically, with an inlet bell on the suction side "
                                      "and a guard on the outlet; check the motor current again after changing "
                                      "the blade pitch."),
        ]),
    },
    "0104": {
        "cn": ("管道风机", [
            ("适用范围", "直接串联安装在圆形或矩形风管中，用于局部送风、排风及增压，输送温度不超过 50 °C 的清洁空气。"),
            ("结构", "进出口与风管同径，斜流或离心叶轮，机壳为镀锌钢板；外形紧凑，可任意角度安装。"),
            ("电机", "外转子或内置电机，防护等级 IP44 及以上，内置过热保护。"),
            ("安装与维护", "风机两端宜设检修口及软接头，吊装时应设减振吊架；定期清理叶轮积尘。"),
        ]),
        "en": ("In-line duct fan", [
            ("Application", "Fitted straight into round or rectangular ducts for local supply, exhaust and "
                            "boosting, for clean air up to 50 °C."),
            ("Construction", "Inlet and outlet of the duct's size; mixed-flow or centrifugal impeller; galvanised "
                             "sheet-steel casing, compact, for any mounting angle."),
            ("Motor", "External-rotor or built-in motor, IP44 or better, with built-in thermal protection."),
            ("Installation and care", "Provide access panels and flexible connectors at both ends and isolating "
                                      "hangers when suspended; clean the impeller regularly."),
        ]),
    },
    "0105": {
        "cn": ("屋顶风机", [
            ("适用范围", "安装于建筑屋面，用于厂房、仓库及公共建筑的排风，输送温度不超过 60 °C 的空气。"),
            ("结构", "防雨风帽与底座为玻璃钢或镀锌钢板，叶轮为离心或轴流型；配防鸟网，可选电动或重力式止回阀。"),
            ("电机", "电机置于气流之外或密封腔内，防护等级 IP55，适合室外长期运行。"),
            ("安装与维护", "风机底座与屋面基座用螺栓连接并做好防水；每年检查防鸟网、紧固件及电机接线盒密封。"),
        ]),
        "en": ("Roof fan", [
            ("Application", "On the roof, exhausting workshops, warehouses and public buildings, for air up to "
                            "60 °C."),
            ("Construction", "Weather cowl and base of glass-fibre or galvanised steel; centrifugal or axial "
                             "impeller; bird guard, optional motorised or gravity back-draught damper."),
            ("Motor", "Motor outside the air stream or in a sealed chamber, IP55, made for outdoor service."),
            ("Installation and care", "Bolt the base to the roof curb and seal it against rain; check the bird "
                                      "guard, the fasteners and the seal of the terminal box every year."),
        ]),
    },
}

GENERAL = {
    "cn": ("通用风机", [
        ("适用范围", "本公司各类通风机的一般技术要求；具体型号的结构与参数见其数据表。"),
        ("安装与维护", "风机应安装在平整牢固的基础上，进出口与风管之间宜设软接头；运行前检查叶轮转向，"
                    "运行中定期检查振动、轴承温度与电机电流。"),
    ]),
    "en": ("General", [
        ("Application", "General requirements for all fans of our range; the construction and the figures of a "
                        "model are on its data sheet."),
        ("Installation and care", "Mount on a firm, level base with flexible connectors to the ducts; check the "
                                  "direction of rotation before the first run, then watch vibration, bearing "
                                  "temperature and motor current."),
    ]),
}


def num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def text(x, y, w, h, content, size=None, bold=False, color=None, align=None, wrap=False):
    attrs = 'x="%s" y="%s" w="%s" h="%s"' % (num(x), num(y), num(w), num(h))
    if size:
        attrs += ' size="%s"' % num(size)
    if bold:
        attrs += ' bold="true"'
    if color:
        attrs += ' color="%s"' % color
    if align:
        attrs += ' align="%s"' % align
    if wrap:
        attrs += ' wrap="true" valign="top"'
    return "<text %s>%s</text>" % (attrs, escape(content))


def line(y, color=BLUE, width=0.5):
    return '<line x1="0" y1="%s" x2="%s" y2="%s" width="%s" color="%s"/>' % (num(y), num(WIDTH), num(y), num(width), color)


def paragraph_height(content, lang):
    """Room for a wrapped paragraph: characters per line by the script of the language."""
    per_line = 46 if lang == "cn" else 98
    lines = max(1, -(-len(content) // per_line))
    return lines * (5.0 if lang == "cn" else 4.4) + 1.5


def page(lang, fan, sections):
    """One page: the maker, the title of the fan type, numbered sections, the shared ones after them."""
    boxes = [
        text(0, 0, 110, 7, MAKER[lang], size=13, bold=True, color=BLUE),
        text(90, 0, WIDTH - 90, 8, HEAD[lang], size=15, bold=True, align="right"),
        line(12, width=0.7),
        text(0, 16, WIDTH, 9, fan, size=16, bold=True, color=BLUE),
    ]
    y = 28.0
    for i, (title, body) in enumerate(sections + COMMON[lang], start=1):
        boxes.append(text(0, y, WIDTH, 6.5, "%d  %s" % (i, title), size=11, bold=True, color=BLUE))
        boxes.append(line(y + 6.6, color=GRID, width=0.2))
        y += 8.0
        h = paragraph_height(body, lang)
        boxes.append(text(0, y, WIDTH, h, body, wrap=True))
        y += h + 3.0
    assert y < 297 - TOP - BOTTOM - 12, fan
    return boxes


def write(path, title, lang, boxes):
    font, size = FONT[lang]
    footer = [line(1, color=GRID, width=0.2),
              text(0, 1.8, 140, 5, FOOT[lang], size=7, color=GREY),
              text(140, 1.8, WIDTH - 140, 5, ("第 ${DocPageNumber} 页 / 共 ${DocPageCount} 页" if lang == "cn"
                                              else "Page ${DocPageNumber} of ${DocPageCount}"), size=7.5,
                   align="right")]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Written by data/report/make_handbook_pages.py; edit the texts there. -->",
           '<report title="%s" font="%s" size="%s">' % (escape(title), font, num(size)),
           '  <page paper="A4" orientation="portrait" left="%d" top="%d" right="%d" bottom="%d"/>'
           % (LEFT, TOP, RIGHT, BOTTOM),
           "  <staticPage>"]
    out += ["    " + b for b in boxes]
    out.append("  </staticPage>")
    out.append('  <pageFooter height="8">')
    out += ["    " + b for b in footer]
    out.append("  </pageFooter>")
    out.append("</report>")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    data = os.path.join(LIB, "data")
    for code, languages in TYPES.items():
        for lang, (fan, sections) in languages.items():
            write(os.path.join(data, "handbook_%s_%s.out.grf" % (code, lang)), "%s %s" % (HEAD[lang], fan), lang,
                  page(lang, fan, sections))
    fan, sections = GENERAL["cn"]
    write(os.path.join(data, "default_cn.out.grf"), "%s %s" % (HEAD["cn"], fan), "cn", page("cn", fan, sections))
    # The common pages serve every language: the Chinese page, then the English one.
    both = page("cn", GENERAL["cn"][0], GENERAL["cn"][1])
    write(os.path.join(LIB, "Report", "Handbook _Out.grf"), "技术规范 Technical handbook", "cn", both)
    english = page("en", GENERAL["en"][0], GENERAL["en"][1])
    path = os.path.join(LIB, "Report", "Handbook _Out.grf")
    with open(path, encoding="utf-8") as f:
        content = f.read()
    second = "  <staticPage>\n" + "\n".join("    " + b for b in english) + "\n  </staticPage>\n"
    content = content.replace("  <pageFooter", second + "  <pageFooter", 1)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


if __name__ == "__main__":
    main()
