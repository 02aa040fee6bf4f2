/*
 * Lists the drawings the probe can load, each a short name, a description and a function returning
 * DXF text, with some entries also carrying a Whole value. Three small drawings are built here
 * with dxftest::Dxf, and the rest come from the test fixtures. The descriptions state what each
 * generator produces.
 */
#include "tools/drawing-probe/ProbeDrawings.h"

#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"

namespace probe {

namespace {

using dxftest::Line;
using dxftest::Num;
using dxftest::P;

// DXF group codes: 0 starts an INSERT, 8 puts it on layer "0", 2 names the block, and 10/20 give
// the insertion point.
std::string Insert(const std::string& block, double x, double y)
{
    return P(0, "INSERT") + P(8, "0") + P(2, block) + P(10, Num(x)) + P(20, Num(y));
}

// A block that inserts a block defined after it, inserted once: the smallest such file.
std::string BlockInsertingALaterBlock()
{
    // OUTER is added first, yet its content inserts INNER, which is added afterwards, so the
    // reference comes before the definition.
    dxftest::Dxf dxf;
    dxf.AddBlock("OUTER", Insert("INNER", 0, 0) + Line("0", 0, 0, 10, 0));
    dxf.AddBlock("INNER", Line("0", 0, 0, 0, 10));
    dxf.entities = Insert("OUTER", 0, 0);
    return dxf.Text();
}

// Door sets as a DXF library writes them: five sets of two doors each, every set defined before
// the door it inserts.
std::string DoorSets()
{
    // Each of the five sets inserts DOOR twice, at x 0 and 1000, and the sets are placed at x 0,
    // 3000 … 12000, which gives the ten doors.
    dxftest::Dxf dxf;
    for (int set = 0; set < 5; ++set)
        dxf.AddBlock("DOORSET" + std::to_string(set), Insert("DOOR", 0, 0) + Insert("DOOR", 1000, 0));
    // A door is a 900-long line plus an arc at the origin with radius 900 (code 40), running from
    // 0 to 90 degrees (codes 50 and 51).
    dxf.AddBlock("DOOR", Line("0", 0, 0, 900, 0) + P(0, "ARC") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "900") +
                             P(50, "0") + P(51, "90"));
    for (int set = 0; set < 5; ++set)
        dxf.entities += Insert("DOORSET" + std::to_string(set), set * 3000.0, 0);
    return dxf.Text();
}

// 90,000 lines a hundredth of a pixel long when fitted, side by side: a block of one line in a
// 300 x 300 array, the file padded so that it is allowed its cells.
std::string SubPixelLines()
{
    dxftest::Dxf dxf;
    // Codes 70 and 71 ask for 300 columns and 300 rows, and 44 and 45 space them 1 apart, so 300 ×
    // 300 gives the 90,000 copies of the single line.
    dxf.AddBlock("L", Line("0", 0, 0, 0.002, 0.001));
    dxf.entities = P(0, "INSERT") + P(8, "0") + P(2, "L") + P(10, "0") + P(20, "0") + P(70, "300") + P(71, "300") +
                   P(44, "1") + P(45, "1");
    // Group 999 is a DXF comment, so the 25,000 x's lengthen the file without adding an entity.
    return P(999, std::string(25000, 'x')) + dxf.Text();
}

} // namespace

std::vector<ProbeDrawing> ProbeDrawings()
{
    using namespace dxftest;
    // Generators that need arguments, or take default ones, are wrapped in lambdas so that each
    // entry holds a call with none.
    return {
        {"later-block", "a block inserting a block defined after it", BlockInsertingALaterBlock},
        {"door-sets", "10 doors in 5 door sets, each set before its door", DoorSets},
        {"notes", "a sheet's notes: one MTEXT of 5,535 characters", DrawingNotes},
        {"curves-grid", "1,000 cubic curves, then a red grid", [] { return CurvesThenGrid(); }, Whole::Grid},
        {"symbol-inserts", "a 300-line symbol inserted 20,000 times", [] { return SymbolInserts(); }, Whole::Inserts},
        {"short-lines-700k", "700,000 short lines, then a red diagonal", [] { return ShortLinesThenDiagonal(); },
         Whole::Diagonal},
        {"short-lines-500k", "500,000 short lines, then a red diagonal",
         [] { return ShortLinesThenDiagonal(500000); }, Whole::Diagonal},
        {"mtext-16x60k", "16 narrow MTEXTs of 60,000 characters", [] { return NarrowMTexts(16, 60000); }},
        {"mtext-48x60k", "48 narrow MTEXTs of 60,000 characters", [] { return NarrowMTexts(48, 60000); }},
        {"mtext-1m", "one narrow MTEXT of 1 M characters", [] { return LongNarrowMText(); }},
        {"mtext-200x4k", "200 narrow MTEXTs of 4,000 characters", [] { return NarrowMTexts(200, 4000); }},
        {"zigzag-100", "100 degree-10 zig-zag splines", [] { return ZigzagSplines(100); }},
        {"zigzag-1000", "1,000 degree-10 zig-zag splines", [] { return ZigzagSplines(1000); }},
        {"splines-1700x250", "1,700 splines of 250 control points", [] { return WanderingSplines(); }},
        {"block-name-cells", "a 1 MB block name in 2 M array cells", [] { return LongBlockNameInCells(); }},
        {"block-name-long-cells", "a 1 MB block name in 2 M array cells of a long line",
         [] { return LongBlockNameInCells(1000000, 2000000, kLongCellLineX, kLongCellLineY); }},
        {"exploded-hatch", "a hatch exploded into 100,000 lines 0.02 apart", [] { return ExplodedHatch(); }},
        {"nested-diagonals", "200,000 nested diagonals", [] { return NestedDiagonals(); }},
        {"two-line-array", "a two-line block in a 1000 x 1000 array", [] { return TwoLineBlockArray(); }},
        {"two-long-line-array", "a block of two long lines in a 2000 x 1000 array", [] { return TwoLongLineBlockArray(); }},
        {"random-lines-700k", "700,000 random long lines", [] { return RandomLongLines(); }},
        {"plant", "plant drawing, $LTSCALE 1, 1,400 CENTER lines", [] { return PlantDrawing(); }},
        {"mixed-100k", "mixed drawing of 100,000 entities, 15 % texts", [] { return MixedDrawing(100000); }},
        {"lines-200k", "200,000 lines as a CAD program writes them", [] { return Lines(200000); }},
        {"lines-1m", "1,000,000 lines as a CAD program writes them", [] { return Lines(1000000); }},
        {"sub-pixel-lines-90k", "90,000 lines each a hundredth of a pixel, side by side", SubPixelLines},
        {"zigzag-inserts-1000", "a 50,000-vertex zig-zag inserted 100 times, then 1,000 lines",
         [] { return ZigzagInsertsThenLines(1000); }},
        {"zigzag-inserts-4000", "a 50,000-vertex zig-zag inserted 100 times, then 4,000 lines",
         [] { return ZigzagInsertsThenLines(4000); }},
        {"line-array-damaged", "a one-line block in a 2,000 x 2 array among damaged records",
         [] { return LineArrayAmongDamagedRecords(); }},
        {"texts-in-inserts", "a title block of lines and 7 MTEXTs inserted 101 times", [] { return TextsInInserts(); }},
    };
}

} // namespace probe
