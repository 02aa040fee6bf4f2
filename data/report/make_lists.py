"""Writes the project-list templates of Norvo4 into data/norvo4/lib/Report/:

ReportModule_<lang>.grf  the equipment list, a row per selection item, with the project's header data
fittingout_<lang>.grf    the fittings list, the motor and the accessories of every item
wheelout_<lang>.grf      the pulley and belt list of the belt-driven items with a saved drive

for the languages cn and en. The field and parameter names are those the program fills; the
layout and the captions are ours. Run: python3 make_lists.py
"""
import os
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "norvo4", "lib", "Report")

# (field, number cell, width in mm, Chinese title, English title); a width of 0 declares the field
# without showing it.
EQUIPMENT = [
    ("number", True, 8, "序号", "No."),
    ("eqnumber", False, 18, "设备编号", "Tag No."),
    ("eqtype", False, 22, "风机类型", "Fan type"),
    ("volumn", True, 16, "风量", "Air volume"),
    ("spres", True, 12, "静压", "Static pres."),
    ("tpres", True, 12, "全压", "Total pres."),
    ("fanmodel", False, 30, "型号", "Model"),
    ("motorpower", False, 18, "电机功率", "Motor power"),
    ("role", False, 0, "用途", "Role"),
    ("texing", False, 14, "电源", "Supply"),
    ("sped", True, 13, "转速(r/min)", "Speed (r/min)"),
    ("teff", True, 11, "效率(%)", "Eff. (%)"),
    ("brakepower", True, 12, "轴功率(kW)", "Abs. power (kW)"),
    ("lpa", True, 11, "LpA(dB)", "LpA (dB)"),
    ("lwa", True, 11, "LwA(dB)", "LwA (dB)"),
    ("lwa_63", True, 9, "63Hz", "63Hz"),
    ("lwa_125", True, 9, "125Hz", "125Hz"),
    ("lwa_250", True, 9, "250Hz", "250Hz"),
    ("lwa_500", True, 9, "500Hz", "500Hz"),
    ("lwa_1k", True, 9, "1kHz", "1kHz"),
    ("lwa_2k", True, 9, "2kHz", "2kHz"),
    ("lwa_4k", True, 9, "4kHz", "4kHz"),
    ("lwa_8k", True, 9, "8kHz", "8kHz"),
    ("out_sped", True, 13, "出口风速(m/s)", "Outlet vel. (m/s)"),
    ("weight", True, 11, "重量(kg)", "Weight (kg)"),
    ("count", True, 8, "数量", "Qty"),
    ("remark", False, 20, "备注", "Remark"),
    ("outsize", False, 26, "外形尺寸", "Outline size"),
    ("brand", False, 14, "品牌", "Brand"),
    ("dxfname", False, 22, "外形图", "Drawing"),
]

FITTINGS = [
    ("item", True, 12, "序号", "No."),
    ("equimentno", False, 26, "设备编号", "Tag No."),
    ("model", False, 34, "风机型号", "Fan model"),
    ("fittings", False, 30, "配件", "Fitting"),
    ("brand", False, 22, "品牌", "Brand"),
    ("spec", False, 34, "规格", "Spec."),
    ("quantity", True, 12, "数量", "Qty"),
    ("remark", False, 30, "备注", "Remark"),
]

PULLEYS = [
    ("item", True, 10, "序号", "No."),
    ("equimentno", False, 22, "设备编号", "Tag No."),
    ("model", False, 26, "风机型号", "Fan model"),
    ("fittings", False, 20, "电机皮带轮", "Motor pulley"),
    ("brand", False, 20, "电机轮锥套-轴径", "Motor bush-shaft"),
    ("spec", False, 20, "风机皮带轮", "Fan pulley"),
    ("quantity", False, 20, "风机轮锥套-轴径", "Fan bush-shaft"),
    ("remark", False, 20, "皮带", "Belt"),
    ("beltcount", True, 12, "皮带根数", "Belts"),
    ("PartBrand", False, 18, "电机品牌", "Motor brand"),
    ("PartSpec", False, 24, "电机规格", "Motor spec."),
    ("BaseNo", False, 24, "电机型号", "Motor"),
    ("CenterDistance", True, 16, "中心距(mm)", "Centre dist. (mm)"),
    ("OutletType", False, 22, "出风口形式", "Outlet form"),
]

EQUIPMENT_PARAMETERS = ["CreateTime", "CreateUser", "Remark", "Name", "LinkMan", "Fax", "Tel", "Customer",
                        "FLOWUNIT", "PRESUNIT"]

TEXTS = {
    "cn": {
        "font": "宋体",
        "equipment": "设备清单", "fittings": "配件清单", "pulleys": "皮带轮及皮带清单",
        "project": "工程名称", "customer": "客户", "linkman": "联系人", "tel": "电话", "fax": "传真",
        "user": "编制", "time": "日期", "units": "风量单位", "presunit": "压力单位",
        "page": "第 ${PageNumber} 页 / 共 ${PageCount} 页",
    },
    "en": {
        "font": "Arial",
        "equipment": "Equipment list", "fittings": "Fittings list", "pulleys": "Pulley and belt list",
        "project": "Project", "customer": "Customer", "linkman": "Contact", "tel": "Tel", "fax": "Fax",
        "user": "Prepared by", "time": "Date", "units": "Air volume unit", "presunit": "Pressure unit",
        "page": "Page ${PageNumber} of ${PageCount}",
    },
}


def text(x, y, w, h, content, **attrs):
    extra = "".join(f" {k}={quoteattr(str(v))}" for k, v in attrs.items())
    return f'    <text x="{x}" y="{y}" w="{w}" h="{h}"{extra}>{escape(content)}</text>\n'


def fields_and_grid(columns, lang, size):
    out = ""
    for name, number, _, _, _ in columns:
        out += f'  <field name="{name}"' + (' type="number"' if number else "") + "/>\n"
    out += f'  <grid titleHeight="12" rowHeight="7" size="{size}" border="true">\n    <title bold="true"/>\n'
    for name, number, width, cn, en in columns:
        if width:
            title = cn if lang == "cn" else en
            align = "right" if number else "left"
            out += f'    <column field="{name}" title={quoteattr(title)} width="{width}" align="{align}"/>\n'
    return out + "  </grid>\n"


def page_footer(t, width):
    return ('  <pageFooter height="8">\n'
            f'    <line x1="0" y1="1" x2="{width}" y2="1" width="0.3"/>\n'
            + text(0, 2, width, 5, t["page"], align="center") + "  </pageFooter>\n")


def report(title, font, paper, orientation, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- Written by data/report/make_lists.py; edit the layout and the captions there. -->\n"
            f"<report title={quoteattr(title)} font={quoteattr(font)} size=\"8\">\n"
            f'  <page paper="{paper}" orientation="{orientation}" left="10" top="10" right="10" bottom="10"/>\n'
            + body + "</report>\n")


def equipment(lang):
    t = TEXTS[lang]
    width = 400
    body = "".join(f'  <parameter name="{p}" type="text"/>\n' for p in EQUIPMENT_PARAMETERS)
    body += fields_and_grid(EQUIPMENT, lang, 7)
    body += '  <reportHeader height="26">\n'
    body += text(0, 0, width, 9, t["equipment"], size=16, bold="true", align="center")
    body += text(0, 11, 40, 5, t["project"] + ":") + text(40, 11, 140, 5, "${Name}")
    body += text(190, 11, 30, 5, t["customer"] + ":") + text(220, 11, 180, 5, "${Customer}")
    body += text(0, 16, 40, 5, t["linkman"] + ":") + text(40, 16, 60, 5, "${LinkMan}")
    body += text(100, 16, 20, 5, t["tel"] + ":") + text(120, 16, 60, 5, "${Tel}")
    body += text(190, 16, 30, 5, t["fax"] + ":") + text(220, 16, 60, 5, "${Fax}")
    body += text(0, 21, 40, 5, t["user"] + ":") + text(40, 21, 60, 5, "${CreateUser}")
    body += text(100, 21, 20, 5, t["time"] + ":") + text(120, 21, 60, 5, "${CreateTime}")
    body += text(190, 21, 30, 5, t["units"] + ":") + text(220, 21, 40, 5, "${FLOWUNIT}")
    body += text(270, 21, 30, 5, t["presunit"] + ":") + text(300, 21, 40, 5, "${PRESUNIT}")
    body += '  </reportHeader>\n'
    body += '  <reportFooter height="8" visibleIf="Remark">\n' + text(0, 1, width, 6, "${Remark}") + "  </reportFooter>\n"
    body += page_footer(t, width)
    return report(t["equipment"], t["font"], "A3", "landscape", body)


def plain_list(lang, key, columns, orientation, width):
    t = TEXTS[lang]
    body = fields_and_grid(columns, lang, 8)
    body += '  <reportHeader height="12">\n'
    body += text(0, 0, width, 9, t[key], size=14, bold="true", align="center")
    body += "  </reportHeader>\n"
    body += page_footer(t, width)
    return report(t[key], t["font"], "A4", orientation, body)


def main():
    os.makedirs(OUT, exist_ok=True)
    for lang in ("cn", "en"):
        files = {
            f"ReportModule_{lang}.grf": equipment(lang),
            f"fittingout_{lang}.grf": plain_list(lang, "fittings", FITTINGS, "landscape", 277),
            f"wheelout_{lang}.grf": plain_list(lang, "pulleys", PULLEYS, "landscape", 277),
        }
        for name, content in files.items():
            with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(content)


if __name__ == "__main__":
    main()
