#!/usr/bin/env python3
"""Writes Norvo4's sample drawing library: one finished outline drawing per drawing name of the
sample catalogue's outline rows, into the folder given ("lib/dwg/" of the program folder).

    make_library.py <outlines.json> <folder>

Every outline row names its template ("dxfname"), its drawing ("dwgname") and the dimension values
of its placeholders (k1 = V1, ...). The drawing is the template's geometry with those values written
in, saved as ASCII DXF R12 (the program reads DXF whatever the extension). It is saved under every
name by which the drawing command looks a drawing name up in the library: the name with ".dwg"
appended unless it ends so, and the name with its extension replaced by ".dwg". The first row of a
name wins. Its title names the fan's kind in Chinese and English; for the boxed template, which
in-line and roof fans share, the kind comes from the size type of the row's arrangement
(outlet-arrangements.json beside the rows' folder). The build runs this; the drawings are not kept
in the repository.
"""
import json
import os
import sys

from make_templates import (AXIAL_CAPTION, BOX_CAPTION, CENTRIFUGAL_CAPTION, R12, draw_axial, draw_box,
                            draw_centrifugal, num, title)

# Per template: the drawing, where its title block goes and the kind named in the title.
TEMPLATES = {
    "outline_centrifugal.dxf": (draw_centrifugal, (820, 880), CENTRIFUGAL_CAPTION),
    "outline_axial.dxf": (draw_axial, (560, -320), AXIAL_CAPTION),
    "outline_box.dxf": (draw_box, (800, -140), BOX_CAPTION),
}

# A finished drawing describes one fan, so the boxed template's drawings name the kind of their
# row, known by the size type of the row's arrangement (outlet-arrangements.json beside the rows'
# folder): P in-line fans, R roof fans.
CAPTIONS_BY_SIZE_TYPE = {"P": ("管道风机外形尺寸", "In-line fan outline dimensions"),
                         "R": ("屋顶风机外形尺寸", "Roof fan outline dimensions")}


def library_names(drawing):
    """The file names the drawing command asks the library for."""
    appended = drawing if drawing.endswith(".dwg") else drawing + ".dwg"
    cut = drawing.rfind(".")
    replaced = (drawing[:cut] if cut > drawing.rfind("/") and cut >= 0 else drawing) + ".dwg"
    return [appended] if replaced == appended else [appended, replaced]


def dimensions(row):
    values = {}
    for i in range(1, 31):
        name = row.get("k%d" % i, "")
        if not name:
            break
        values[name] = num(row.get("V%d" % i, 0))
    return values


def captions_by_arrangement(rows_path):
    """The caption of a boxed drawing by its arrangement code."""
    path = os.path.join(os.path.dirname(os.path.abspath(rows_path)), "..", "outlet-arrangements.json")
    with open(path, encoding="utf-8") as f:
        arrangements = json.load(f)["rows"]
    return {a["itemindex2"]: CAPTIONS_BY_SIZE_TYPE[a["sol_name"]] for a in arrangements
            if a["sol_name"] in CAPTIONS_BY_SIZE_TYPE}


def drawing_of(row, captions):
    draw, (x, y), kind = TEMPLATES[row["dxfname"]]
    if draw is draw_box:
        kind = captions.get(row["rotate"], kind)
    values = dimensions(row)
    d = R12()
    if draw is draw_box:
        draw(d, lambda key: values.get(key, ""), hood=kind == CAPTIONS_BY_SIZE_TYPE["R"])
    else:
        draw(d, lambda key: values.get(key, ""))
    stem = row["dwgname"][:-4] if row["dwgname"].endswith(".dwg") else row["dwgname"]
    # The drawing's name once, on the first line: the English line below has the width for its kind.
    title(d, x, y, ("%s  %s" % (stem, kind[0]), kind[1]))
    return d


def main(rows_path, folder):
    with open(rows_path, encoding="utf-8") as f:
        rows = json.load(f)["rows"]
    os.makedirs(folder, exist_ok=True)
    captions = captions_by_arrangement(rows_path)
    written = set()
    for row in rows:
        if not row.get("dwgname") or row.get("dxfname") not in TEMPLATES:
            continue
        names = [n for n in library_names(row["dwgname"]) if n not in written]
        if not names:
            continue
        d = drawing_of(row, captions)
        for name in names:
            d.write(os.path.join(folder, name))
            written.add(name)
    if not written:
        sys.exit("no drawing names in " + rows_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
