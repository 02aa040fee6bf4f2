#!/usr/bin/env python3
"""Writes the technical handbooks of the sample catalogue's fan types as report templates.

One A5 page per fan type and language ("handbook_<code>_<language>.grf" under
data/norvo4/lib/data/, the names the fan-type rows of selection-entries.json give), the general
handbooks "default_cn.grf" and "default_en.grf" shown for a fan type without a handbook of its own,
and the common page "lib/Report/Handbook.grf" shown when a named handbook is missing.

Edit the texts here and run it again; the templates are kept in the repository as written.
"""
import math
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
NORVO4 = os.path.join(HERE, "..", "norvo4", "lib")

WIDTH = 132.0  # mm between the margins of an A5 page
BLUE = "#2D4F73"

LANG = {
    # "body": the size of the texts in points; the page is read zoomed down to the width of the sheet.
    "cn": {"font": "宋体", "body": 12, "maker": "岚朔通风设备有限公司",
           "params": "主要技术参数", "title": "{} 技术规范", "series": "{} 系列",
           "footer": "本手册内容以产品铭牌及合同为准，如有变更恕不另行通知。"},
    "en": {"font": "Arial", "body": 10.5, "maker": "Kestrane Ventilation Ltd.",
           "params": "Main technical data", "title": "{} – Technical handbook", "series": "Series {}",
           "footer": "The nameplate and the contract prevail; the content may change without notice."},
}

# Per fan type and language: name, series, sections (heading, text) and the data rows.
TYPES = {
    "0101": {
        "cn": ("离心风机(皮带)", "KT4-72、KT11-74、MOXT", [
            ("产品概述", "KT4-72 系列为单吸入后倾翼型叶轮离心风机，电机经 V 带驱动，风机转速可按工况选定，"
                         "适用于厂房、库房及空调系统的送风与排风。"),
            ("结构特点", "蜗壳与叶轮采用优质钢板焊接，叶轮经静、动平衡校正；轴承座内装调心滚动轴承；"
                         "皮带轮以锥套与轴连接，拆装方便。出风口可按八种角度供货。"),
            ("安装与维护", "风机安装在坚固基础上并加减振器，进出口宜设软接头。首次起动前核对叶轮转向和皮带张紧度，"
                           "运行 8 小时后复查；每运行 2000 小时检查轴承润滑。"),
        ], [("驱动方式", "V 带传动，电机可 2、4、6、8 极"), ("叶轮形式", "后倾翼型，单吸入或双吸入"),
            ("输送介质", "清洁空气，含尘量不大于 150 mg/m3"), ("介质温度", "-20 ～ 80 °C"),
            ("电源", "380 V，50 Hz 或 60 Hz"), ("噪声数据", "八倍频程声功率级，按 ISO 13347 测定")]),
        "en": ("Centrifugal fan, belt-driven", "KT4-72, KT11-74 and MOXT", [
            ("Overview", "The KT4-72 series are single-inlet centrifugal fans with backward-curved airfoil "
                         "impellers, driven by the motor through V-belts, so that the fan speed suits the duty. "
                         "They supply and exhaust air in plants, stores and air-conditioning systems."),
            ("Construction", "Casing and impeller are welded from quality steel sheet; every impeller is "
                             "balanced statically and dynamically. Self-aligning rolling bearings; pulleys on "
                             "taper bushes. The outlet is supplied in eight positions."),
            ("Installation and care", "Mount the fan on a rigid base with vibration isolators and flexible "
                                      "connections. Check the direction of rotation and the belt tension "
                                      "before the first start and again after 8 hours; check the bearing "
                                      "grease every 2000 hours."),
        ], [("Drive", "V-belts; motors of 2, 4, 6 or 8 poles"), ("Impeller", "backward-curved airfoil, single or double inlet"),
            ("Medium", "clean air, dust up to 150 mg/m3"), ("Air temperature", "-20 to 80 °C"),
            ("Supply", "380 V, 50 Hz or 60 Hz"), ("Noise data", "octave-band sound power, ISO 13347")]),
    },
    "0102": {
        "cn": ("离心风机(直联)", "KD-11", [
            ("产品概述", "KD-11 系列离心风机的叶轮直接装在电机轴上，无传动损失，结构紧凑、运行平稳，"
                         "适用于空调机组、新风系统及小型通风场合。"),
            ("结构特点", "前向多翼叶轮，镀锌钢板蜗壳；外转子或标准电机可选，电机与风机一体供货，"
                         "转速由电机极数及电源频率决定。"),
            ("安装与维护", "风机可卧装或吊装，安装时保证进风口前有不小于一倍叶轮直径的直管段；"
                           "电机轴承为免维护密封轴承，定期检查紧固件及叶轮积尘即可。"),
        ], [("驱动方式", "电机直联"), ("叶轮形式", "前向多翼，双吸入"), ("输送介质", "清洁空气"),
            ("介质温度", "-10 ～ 50 °C"), ("电源", "220 V 或 380 V，50 Hz 或 60 Hz"), ("防护等级", "IP54")]),
        "en": ("Centrifugal fan, direct-driven", "KD-11", [
            ("Overview", "The KD-11 series carry the impeller on the motor shaft: no drive losses, a compact "
                         "build and a smooth run, for air handling units, fresh-air systems and small "
                         "ventilation plants."),
            ("Construction", "Forward-curved multi-blade impeller in a galvanised casing; external-rotor or "
                             "standard motors, supplied as one unit with the fan. The speed follows from the "
                             "motor's poles and the supply frequency."),
            ("Installation and care", "Mount horizontally or suspended, with a straight inlet duct of at least "
                                      "one impeller diameter. The motor bearings are sealed for life; check "
                                      "the fixings and clean the impeller from time to time."),
        ], [("Drive", "direct, on the motor shaft"), ("Impeller", "forward-curved, double inlet"),
            ("Medium", "clean air"), ("Air temperature", "-10 to 50 °C"),
            ("Supply", "220 V or 380 V, 50 Hz or 60 Hz"), ("Protection", "IP54")]),
    },
    "0103": {
        "cn": ("轴流风机", "KA-40", [
            ("产品概述", "KA-40 系列轴流风机叶片角度可调，同一机号可覆盖较宽的风量与压力范围，"
                         "适用于隧道、车库、厂房的通风换气及排烟。"),
            ("结构特点", "机翼型铝合金叶片，轮毂可按 3 至 12 片叶片组装，叶片安装角分档可调；"
                         "风筒为钢板卷制，电机位于风筒内，直联驱动。"),
            ("安装与维护", "风机可水平或垂直安装，风筒法兰与风管间加软连接；调整叶片角度须在停机并断电后进行，"
                           "各叶片角度必须一致，调整后复核电机电流。"),
        ], [("驱动方式", "电机直联，2、4、6、8 极"), ("叶片", "机翼型，安装角可调"),
            ("输送介质", "空气，允许短时高温排烟"), ("介质温度", "-20 ～ 60 °C（排烟型 280 °C，0.5 h）"),
            ("电源", "380 V，50 Hz 或 60 Hz"), ("噪声数据", "八倍频程声功率级")]),
        "en": ("Axial fan", "KA-40", [
            ("Overview", "The KA-40 series are axial fans with adjustable blade angles, so that one size covers "
                         "a wide range of flows and pressures: ventilation and smoke exhaust of tunnels, car "
                         "parks and plants."),
            ("Construction", "Airfoil blades of aluminium alloy on a hub for 3 to 12 blades, the blade angle "
                             "set in steps; rolled steel casing with the motor inside, driving the impeller "
                             "directly."),
            ("Installation and care", "Install horizontally or vertically with flexible connections to the "
                                      "ducts. Change the blade angle only with the fan stopped and isolated; "
                                      "all blades must have the same angle; check the motor current afterwards."),
        ], [("Drive", "direct; motors of 2, 4, 6 or 8 poles"), ("Blades", "airfoil, adjustable angle"),
            ("Medium", "air; smoke for a limited time"), ("Air temperature", "-20 to 60 °C (smoke: 280 °C, 0.5 h)"),
            ("Supply", "380 V, 50 Hz or 60 Hz"), ("Noise data", "octave-band sound power")]),
    },
    "0104": {
        "cn": ("管道风机", "KP-100", [
            ("产品概述", "KP-100 系列管道风机进出风口与风管同轴，直接串接在管路中，安装简便、占用空间小，"
                         "适用于办公、住宅及商业建筑的送排风。"),
            ("结构特点", "混流式叶轮，外转子电机内置于叶轮，壳体为镀锌钢板或工程塑料；"
                         "电机带过热保护，可用调速器无级调速。"),
            ("安装与维护", "按壳体上的气流方向箭头安装，可任意角度安装于管路中，两端以卡箍连接；"
                           "维护时断电后拆下卡箍即可取出风机清洁。"),
        ], [("驱动方式", "外转子电机直联"), ("叶轮形式", "混流式"), ("输送介质", "清洁空气"),
            ("介质温度", "-20 ～ 55 °C"), ("电源", "220 V，50 Hz 或 60 Hz"), ("调速", "可配电子或变压器调速器")]),
        "en": ("In-line duct fan", "KP-100", [
            ("Overview", "The KP-100 series have inlet and outlet in line with the duct and are fitted into "
                         "the ductwork directly: easy to install and small, for the supply and exhaust of "
                         "offices, dwellings and shops."),
            ("Construction", "Mixed-flow impeller around an external-rotor motor, casing of galvanised steel "
                             "or engineering plastic; the motor has thermal protection and its speed can be "
                             "controlled continuously."),
            ("Installation and care", "Fit the fan in the direction of the arrow on the casing, in any "
                                      "position, with clamps at both ends. To clean it, isolate it and take "
                                      "it out after opening the clamps."),
        ], [("Drive", "external-rotor motor"), ("Impeller", "mixed flow"), ("Medium", "clean air"),
            ("Air temperature", "-20 to 55 °C"), ("Supply", "220 V, 50 Hz or 60 Hz"),
            ("Speed control", "electronic or transformer controller")]),
    },
    "0105": {
        "cn": ("屋顶风机", "KR-30", [
            ("产品概述", "KR-30 系列屋顶风机安装在建筑屋面，用于厂房、仓库和公共建筑的全面排风，"
                         "风帽可防雨并降低噪声。"),
            ("结构特点", "离心式后倾叶轮水平出风，铝合金或玻璃钢风帽，电机直联，设检修门；"
                         "底座与屋面基础以螺栓连接，配防雨罩和鸟网。"),
            ("安装与维护", "屋面基础须高出屋面完成面不少于 300 mm 并做好防水；检修前断开就地开关。"
                           "每年检查一次电机绝缘及风帽紧固件。"),
        ], [("驱动方式", "电机直联，4、6、8 极"), ("出风方式", "水平四向出风"), ("输送介质", "空气"),
            ("介质温度", "-20 ～ 60 °C"), ("电源", "380 V，50 Hz 或 60 Hz"), ("防护等级", "电机 IP55")]),
        "en": ("Roof fan", "KR-30", [
            ("Overview", "The KR-30 series stand on the roof and exhaust plants, stores and public buildings; "
                         "the hood keeps the rain out and damps the noise."),
            ("Construction", "Backward-curved centrifugal impeller blowing out horizontally, hood of "
                             "aluminium or glass fibre, motor on the impeller shaft, access door; bolted to "
                             "the roof curb, with rain hood and bird guard."),
            ("Installation and care", "The curb must stand at least 300 mm above the finished roof and be "
                                      "sealed. Open the local isolator before any work; check the motor "
                                      "insulation and the hood fixings once a year."),
        ], [("Drive", "direct; motors of 4, 6 or 8 poles"), ("Discharge", "horizontal, all round"),
            ("Medium", "air"), ("Air temperature", "-20 to 60 °C"), ("Supply", "380 V, 50 Hz or 60 Hz"),
            ("Protection", "motor IP55")]),
    },
}

GENERAL = {
    "cn": ("风机技术规范", "岚朔通风设备有限公司", [
        ("适用范围", "本手册适用于本公司各系列风机。所列性能为标准状态下的数据：空气密度 1.2 kg/m3、"
                     "温度 20 °C、大气压力 101.325 kPa。"),
        ("性能测定", "风量、压力、功率按 GB/T 1236 及 ISO 5801 在标准化风道中测定；"
                     "噪声按 ISO 13347 测定，给出八倍频程声功率级。"),
        ("选型说明", "选型结果中的轴功率未含传动损失；电机功率已计入电机容量安全系数。"
                     "非标准状态时，压力与功率按实际空气密度换算。"),
        ("质量保证", "风机出厂前逐台进行运转试验，保修期为交货后 18 个月或运行后 12 个月，以先到者为准。"),
    ], [("性能允差", "风量 ±5 %，压力 ±5 %，功率 +8 %"), ("平衡精度", "G6.3（ISO 1940）"),
        ("涂装", "环氧底漆加面漆"), ("检验", "出厂逐台运转试验")]),
    "en": ("Technical handbook of our fans", "Kestrane Ventilation Ltd.", [
        ("Scope", "This handbook applies to every series of our fans. The data refer to standard air: "
                  "density 1.2 kg/m3, 20 °C, 101.325 kPa."),
        ("Measurement", "Flow, pressure and power are measured in standardised ducts to ISO 5801; the "
                        "noise to ISO 13347 as octave-band sound power."),
        ("Selection", "The absorbed power of a selection excludes drive losses; the motor power includes "
                      "the motor safety factor. For other air states, pressure and power follow the air "
                      "density."),
        ("Warranty", "Every fan runs on the test bed before delivery. The warranty lasts 18 months from "
                     "delivery or 12 months from the start of operation, whichever ends first."),
    ], [("Tolerances", "flow ±5 %, pressure ±5 %, power +8 %"), ("Balance", "G6.3 (ISO 1940)"),
        ("Finish", "epoxy primer and top coat"), ("Testing", "run test of every fan")]),
}


def text_height(text, lang, size, width=None):
    """The height of a wrapped text box: CJK characters take a full em, others about half."""
    em = size * 25.4 / 72
    line_width = (width or WIDTH) - 1.5
    total = sum(em if ord(ch) > 0x2E7F else em * 0.55 for ch in text) * 1.04
    lines = max(1, math.ceil(total / line_width))
    return round(lines * em * 1.3 + 1.5, 1)


def box(x, y, w, h, text, **attrs):
    x, y, w, h = (round(v, 1) for v in (x, y, w, h))
    extra = "".join(' {}="{}"'.format(k, v) for k, v in attrs.items())
    return '    <text x="{}" y="{}" w="{}" h="{}"{}>{}</text>\n'.format(x, y, w, h, extra, escape(text))


def page(lang, title, subtitle, sections, rows):
    spec = LANG[lang]
    BODY = spec["body"]
    body = ""
    y = 0.0
    h = text_height(title, lang, 17)
    body += box(0, y, WIDTH, h, title, size=17, bold="true", color=BLUE)
    y += h
    h = text_height(subtitle, lang, 10.5)
    body += box(0, y, WIDTH, h, subtitle, size=10.5, color="#555555")
    y += h + 1
    body += '    <line x1="0" y1="{0}" x2="{1}" y2="{0}" width="0.5" color="{2}"/>\n'.format(round(y, 1), WIDTH, BLUE)
    y += 3
    for heading, text in sections:
        body += box(0, y, WIDTH, 7.5, heading, size=13.5, bold="true", color=BLUE)
        y += 8
        h = text_height(text, lang, BODY)
        body += box(0, y, WIDTH, h, text, size=BODY, valign="top")
        y += h + 2
    if rows:
        body += box(0, y, WIDTH, 7.5, spec["params"], size=13.5, bold="true", color=BLUE)
        y += 8.5
    for label, value in rows:
        h = max(7.5, text_height(value, lang, BODY, WIDTH - 38))
        body += box(0, y, 38, h, label, size=BODY, border="true", bold="true")
        body += box(38, y, WIDTH - 38, h, value, size=BODY, border="true")
        y += h
    y += 4
    body += '    <line x1="0" y1="{0}" x2="{1}" y2="{0}" width="0.2" color="#888888"/>\n'.format(round(y, 1), WIDTH)
    y += 1
    h = text_height(spec["footer"], lang, 8.5)
    body += box(0, y, WIDTH, h, spec["footer"], size=8.5, color="#555555")
    y += h
    assert y <= 192, "{}: the page overflows ({} mm)".format(title, y)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!-- Written by data/report/make_handbooks.py; edit the texts there. -->\n'
        '<report title="{title}" font="{font}" size="{body_size}">\n'
        '  <page paper="A5" orientation="portrait" left="8" top="8" right="8" bottom="8"/>\n'
        '  <reportHeader height="{height}">\n{body}  </reportHeader>\n'
        '</report>\n'
    ).format(title=escape(title), font=spec["font"], body_size=spec["body"], height=math.ceil(y), body=body)


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def main():
    for code, languages in TYPES.items():
        for lang, (name, series, sections, rows) in languages.items():
            spec = LANG[lang]
            title = spec["title"].format(name)
            subtitle = spec["series"].format(series) + " · " + spec["maker"]
            write(os.path.join(NORVO4, "data", "handbook_{}_{}.grf".format(code, lang)),
                  page(lang, title, subtitle, sections, rows))
    for lang, (title, subtitle, sections, rows) in GENERAL.items():
        write(os.path.join(NORVO4, "data", "default_{}.grf".format(lang)), page(lang, title, subtitle, sections, rows))
    write(os.path.join(NORVO4, "Report", "Handbook.grf"), page(
        "cn", "技术规范 Technical handbook", "岚朔通风设备有限公司 · Kestrane Ventilation Ltd.",
        [("暂无技术规范", "本风机类型的技术规范尚未收录，请与本公司技术部联系。"),
         ("No handbook yet", "The handbook of this fan type is not available yet; please ask our technical "
                             "department.")],
        []))


if __name__ == "__main__":
    main()
