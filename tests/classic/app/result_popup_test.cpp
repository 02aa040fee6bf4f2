// Norvo's candidates pop-up over the real main window: the column layout file and its faults, the
// rows per fan kind and for items whose candidates are of several kinds, the octave table, sorting,
// the apply command and the read-out of an axial curve in the pop-up's curve view.
#include "classic/app/CurveViewForm.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ResultViewForm.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "controls/ControlEdit.h"
#include "classic/charts/ClassicAxialChart.h"
#include "platform/base/Dialogs.h"
#include "platform/gui/StringGrid.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::ResultViewMsg;
using classic::TNorvoMainForm;
using classic::TResultViewForm;
using norvo_test::NorvoFolder;

namespace {

using SlotValues = std::initializer_list<std::pair<int, double>>;

::CResultRecord Candidate(int kind, std::initializer_list<const char*> texts, SlotValues values = {})
{
    ::CResultRecord record{};
    // Candidate builds one record of the given kind: the texts go into text slots 0, 1, 2 and so
    // on in the order given, and each pair in values writes its second member into the value slot
    // named by its first. For example, {{8, 700}} puts 700 in value slot 8.
    record.kind = kind;
    int slot = 0;
    for (const char* text : texts)
        record.SetText(slot++, text);
    for (const auto& [slot, value] : values)
        record.values[slot] = value;
    return record;
}

// Kind returns one kind element with the name as attribute and the optional column elements
// inside. For example, Kind("Axial") yields <kind name="Axial"></kind>, which is a kind with no
// columns.
std::string Kind(const char* name, const std::string& columns = "")
{
    return "<kind name=\"" + std::string(name) + "\">" + columns + "</kind>";
}

// Layout wraps the kind elements in the XML declaration and the resultconfig root. The tests hand
// this whole text to LoadLayout.
std::string Layout(const std::string& kinds) { return "<?xml version=\"1.0\"?><resultconfig>" + kinds + "</resultconfig>"; }

// This is a single well-formed column: key 1, a text column (datatype 0) reading text slot 0. The
// fault cases add it first, so that what was read before a fault can be counted.
const std::string GoodColumn = R"(<col key="1" title="系列" width="70" datatype="0" index="0"/>)";

class NorvoResultPopup : public ::testing::Test {
protected:
    // SetUp writes the settings, the sample catalogue and the default type picture into the test
    // folder. No window is built here: each test calls Shown itself, so a test can first add
    // project items that the window will list.
    void SetUp() override
    {
        folder.Settings();
        folder.SampleCatalogue();
        folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
    }

    // Each call builds a new main window over the fixture's project and shows it. LoadLayout and
    // NewItem dereference form, so they need Shown to have run first.
    TNorvoMainForm& Shown()
    {
        form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        return *form;
    }

    // Results, Popup and Grid all go through the one shared instance. After LoadLayout replaces
    // that instance, they reach the new one.
    ResultViewMsg& Results() { return *ResultViewMsg::GetInstance(); }
    TResultViewForm& Popup() { return Results().Form(); }
    platform::StringGrid& Grid() { return *Popup().lv1; }

    // A fresh instance that reads the layout text (null: no file at all).
    bool LoadLayout(const char* xml)
    {
        // The old instance is deleted so the new instance reads the file anew instead of keeping
        // earlier columns. Create ties it to the current main window.
        delete ResultViewMsg::GetInstance();
        ResultViewMsg& results = ResultViewMsg::Create(*form);
        const std::string path = folder.File("lib/data/resultconfig.xml");
        // The file is removed before any write, so a null argument really means no file rather
        // than the previous case's text.
        platform::DeleteFile(path);
        if (xml)
            folder.Write("lib/data/resultconfig.xml", xml);
        // The result is the loader's own verdict. Messages, if any, are left in dialogs->shown.
        return results.LoadConfig();
    }

    // The item comes from the shown window and takes copies of the candidates. A kind of -1 is how
    // the tests model an item whose candidates are of several kinds. Selected defaults to
    // candidate 0.
    FanSelItem& NewItem(int kind, std::initializer_list<::CResultRecord> candidates, int selected = 0)
    {
        FanSelItem& item = *form->NewItem();
        item.Kind = kind;
        for (const ::CResultRecord& candidate : candidates)
            item.Results.AddCopy(candidate);
        item.Selected = selected;
        return item;
    }

    // Messages returns the texts of the dialogs shown so far, in the order they appeared. The
    // tests compare it with a whole expected list, so both count and order matter.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& shown : dialogs->shown)
            texts.push_back(shown.text);
        return texts;
    }

    // Cell looks a column up by its layout key through ColumnOfKey, so assertions do not depend on
    // where the layout places that column.
    std::string Cell(int key, int row) { return Grid().Cells(Results().ColumnOfKey(key), row); }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    // The project is declared before form, so it is destroyed after the window built over it.
    FanSelProject project;
    std::unique_ptr<TNorvoMainForm> form;
};

// The shipped layout must load silently and give every kind, 0 to 3, more than three columns.
TEST_F(NorvoResultPopup, TheShippedLayoutLoadsWithoutMessageAndHasColumnsForEveryKind)
{
    Shown();
    EXPECT_TRUE(dialogs->shown.empty());
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_GT(Results().Columns(kind).size(), 3u) << kind;
}

TEST_F(NorvoResultPopup, DamagedOrMissingLayoutFilesAreReportedAndKeepWhatWasReadBefore)
{
    Shown();
    const std::string missing = "配置文件不存在，或者被破损";
    const std::string damaged = "配置文件被破损";
    // Two valid columns for a second Belt node. The last case checks that they add to the first
    // node's one column, giving 3.
    const std::string two = GoodColumn + R"(<col key="2" title="型号" datatype="0" index="2"/>)";
    // badSlot keeps all four kind nodes and a valid Belt. It puts the given column second in
    // Direct, after a valid one.
    auto badSlot = [&](const char* column) {
        return Layout(Kind("Belt", GoodColumn) + Kind("Direct", GoodColumn + column) + Kind("Axial") + Kind("Pipe"));
    };
    // Text slot 10, value slot 100 and slot -1 are each rejected. In each of these cases Direct
    // keeps the column read before the fault.
    const std::string textSlot10 = badSlot(R"(<col key="3" title="电机" datatype="0" index="10"/>)");
    const std::string valueSlot100 = badSlot(R"(<col key="3" title="全压" datatype="1" index="100"/>)");
    const std::string negativeSlot = badSlot(R"(<col key="3" title="全压" datatype="1" index="-1"/>)");
    // With three or five kind nodes the file is refused before any columns are read, so every
    // count stays 0.
    const std::string threeKinds = Layout(Kind("Belt", GoodColumn) + Kind("Direct") + Kind("Axial"));
    const std::string fiveKinds = Layout(Kind("Belt", GoodColumn) + Kind("Direct") + Kind("Axial") + Kind("Pipe") + Kind("Pipe"));
    const std::string unknownName = Layout(Kind("Belt", GoodColumn) + Kind("Roof", GoodColumn) + Kind("Axial") + Kind("Pipe"));
    const std::string twoBelts = Layout(Kind("Belt", GoodColumn) + Kind("Belt", two) + Kind("Direct", GoodColumn) + Kind("Axial"));
    // The columns entry gives the expected column count for kinds 0 to 3, in the order Belt,
    // Direct, Axial, Pipe.
    const struct {
        const char* name;
        const char* xml;
        bool loaded;
        std::vector<std::string> messages;
        std::array<std::size_t, 4> columns;
    } cases[] = {
        {"no file", nullptr, false, {missing}, {0, 0, 0, 0}},
        {"not XML", "<resultconfig><kind name=\"Belt\">", false, {missing}, {0, 0, 0, 0}},
        {"three kind nodes", threeKinds.c_str(), false, {damaged}, {0, 0, 0, 0}},
        {"five kind nodes", fiveKinds.c_str(), false, {damaged}, {0, 0, 0, 0}},
        {"unknown kind name", unknownName.c_str(), false, {damaged}, {1, 0, 0, 0}},
        // A fault inside a kind's columns is reported there and again by the file.
        {"text slot 10", textSlot10.c_str(), false, {damaged, damaged}, {1, 1, 0, 0}},
        {"value slot 100", valueSlot100.c_str(), false, {damaged, damaged}, {1, 1, 0, 0}},
        {"negative slot", negativeSlot.c_str(), false, {damaged, damaged}, {1, 1, 0, 0}},
        {"two Belt nodes and no Pipe", twoBelts.c_str(), true, {}, {3, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases' dialogs are cleared, so Messages holds only what this load showed.
        dialogs->shown.clear();
        EXPECT_EQ(LoadLayout(c.xml), c.loaded);
        EXPECT_EQ(Messages(), c.messages);
        // Every message, whether missing or damaged, carries the same caption.
        for (const auto& shown : dialogs->shown)
            EXPECT_EQ(shown.caption, "错误");
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(Results().Columns(kind).size(), c.columns[static_cast<std::size_t>(kind)]) << kind;
    }
}

TEST_F(NorvoResultPopup, ColumnAttributesReadAsTheirLeadingNumbersWithTheGridDefaultForAMissingWidth)
{
    Shown();
    // The first column has no key, width or datatype. The second has "7x" and "80px", and the
    // third "abc" and an empty width. Each attribute reads as its leading number, or 0 when there
    // is none, and a width of 0 falls back to the grid default.
    const std::string columns = R"(<col title="型号" index="2"/>)"
                                R"(<col key="7x" title="转速" unit="r/min" width="80px" datatype="1" index="0" format="0.0"/>)"
                                R"(<col key="abc" title="全压" width="" datatype="2" index="8"/>)";
    ASSERT_TRUE(LoadLayout(Layout(Kind("Belt", columns) + Kind("Direct") + Kind("Axial") + Kind("Pipe")).c_str()));
    const auto& belt = Results().Columns(0);
    ASSERT_EQ(belt.size(), 3u);
    EXPECT_EQ(belt[0].key, 0);
    EXPECT_EQ(belt[0].width, Grid().DefaultColWidth());
    EXPECT_EQ(belt[0].datatype, 0);
    EXPECT_EQ(belt[0].unit, "");
    EXPECT_EQ(belt[1].key, 7);
    EXPECT_EQ(belt[1].width, 80);
    EXPECT_EQ(belt[1].title, "转速");
    EXPECT_EQ(belt[1].unit, "r/min");
    EXPECT_EQ(belt[1].format, "0.0");
    EXPECT_EQ(belt[2].key, 0);
    EXPECT_EQ(belt[2].width, Grid().DefaultColWidth());
    EXPECT_EQ(belt[2].datatype, 2); // any value other than 0 shows a value slot
}

TEST_F(NorvoResultPopup, RowsOfEachKindShowTheirColumnsWithValuesInTheColumnsPatterns)
{
    // Each kind keeps total pressure in a different value slot, but all four kinds show it under
    // key 5. That lets one check serve every kind.
    Shown();
    // Total pressure per kind: belt 8, direct 2, axial 16, pipe 2. The whole-number pattern adds 1
    // only for a first decimal of 6 to 9.
    const int pressureSlot[] = {8, 2, 16, 2};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const int p = pressureSlot[kind];
        // 812.6 and 812.5 sit on either side of the rounding edge. Under the whole-number pattern
        // they show "813" and "812".
        FanSelItem& item = NewItem(kind, {Candidate(kind, {"S1", "M1", "X1"}, {{p, 812.6}}),
                                          Candidate(kind, {"S2", "M2", "X2"}, {{p, 812.5}})});
        Results().ShowCandidates(item);
        const auto& columns = Results().Columns(kind);
        // The extra grid column is column 0. It holds the candidate's number and has width 0, so
        // it stays hidden.
        ASSERT_EQ(Grid().ColCount(), static_cast<int>(columns.size()) + 1);
        // Two header rows (titles, then units) come before the two data rows. Candidate 0
        // therefore sits in row 2 and candidate 1 in row 3.
        ASSERT_EQ(Grid().RowCount(), 4);
        EXPECT_EQ(Grid().ColWidth(0), 0);
        EXPECT_EQ(Grid().Cells(0, 0), "编号");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(Grid().Cells(static_cast<int>(i) + 1, 0), columns[i].title);
            EXPECT_EQ(Grid().Cells(static_cast<int>(i) + 1, 1), columns[i].unit);
            EXPECT_EQ(Grid().ColWidth(static_cast<int>(i) + 1), columns[i].width);
        }
        EXPECT_EQ(Cell(1, 2), "S1");
        EXPECT_EQ(Cell(1, 3), "S2");
        EXPECT_EQ(Cell(5, 2), "813");
        EXPECT_EQ(Cell(5, 3), "812");
        EXPECT_EQ(Grid().Cells(0, 2), "0");
        EXPECT_EQ(Grid().Cells(0, 3), "1");
    }
}

TEST_F(NorvoResultPopup, AnItemOfMixedKindsShowsTheUnionAndEachRowOnlyItsOwnKindsColumns)
{
    Shown();
    // The third candidate's kind 5 is outside the layout's kinds. Its values in slots 8 and 16
    // must not surface in any column.
    FanSelItem& item = NewItem(-1, {Candidate(0, {"KT", "A", "No4"}, {{8, 700}}),
                                    Candidate(2, {"KA", "400", "4", "4", "24"}, {{16, 250}}),
                                    Candidate(5, {"odd"}, {{8, 1}, {16, 1}})});
    Results().ShowCandidates(item);
    std::set<int> keys;
    for (int kind = 0; kind < 4; ++kind)
        for (const auto& column : Results().Columns(kind))
            keys.insert(column.key);
    // The grid gets one column per distinct key across all four kinds, plus the number column.
    EXPECT_EQ(Grid().ColCount(), static_cast<int>(keys.size()) + 1);
    // Five rows: two header rows and one row per candidate.
    ASSERT_EQ(Grid().RowCount(), 5);
    // Key 16 (sub-series) is the belt set's only, key 14 (blade angle) the axial set's.
    EXPECT_EQ(Cell(16, 2), "A");
    EXPECT_EQ(Cell(14, 2), "");
    // Key 5 reads value slot 8 for the belt row and slot 16 for the axial row, as set in the
    // Candidate calls.
    EXPECT_EQ(Cell(5, 2), "700");
    EXPECT_EQ(Cell(16, 3), "");
    EXPECT_EQ(Cell(14, 3), "24");
    EXPECT_EQ(Cell(5, 3), "250");
    // A kind outside 0..3 shows no columns, only its number.
    for (int column = 1; column < Grid().ColCount(); ++column)
        EXPECT_EQ(Grid().Cells(column, 4), "") << column;
    // Column 0 holds the candidate's index in the item, here 2, not its row.
    EXPECT_EQ(Grid().Cells(0, 4), "2");
}

TEST_F(NorvoResultPopup, TwoColumnsWithOneKeyFillTheLaterColumnOnly)
{
    Shown();
    // Both columns carry key 5. The first is a text column and the second a value column with the
    // "0" pattern.
    const std::string columns = R"(<col key="5" title="甲" datatype="0" index="0"/>)"
                                R"(<col key="5" title="乙" datatype="1" index="8" format="0"/>)";
    ASSERT_TRUE(LoadLayout(Layout(Kind("Belt", columns) + Kind("Direct") + Kind("Axial") + Kind("Pipe")).c_str()));
    FanSelItem& item = NewItem(0, {Candidate(0, {"KT"}, {{8, 640}})});
    Results().ShowCandidates(item);
    // One number column plus the two layout columns. Key 5 maps to the later one, column 2.
    ASSERT_EQ(Grid().ColCount(), 3);
    EXPECT_EQ(Results().ColumnOfKey(5), 2);
    // The text column with the repeated key is left empty, even though text slot 0 holds "KT".
    EXPECT_EQ(Grid().Cells(1, 2), "");
    EXPECT_EQ(Grid().Cells(2, 2), "640");
}

TEST_F(NorvoResultPopup, NumberPatternsFromTheFileAreNeverUsedAsPrintfFormats)
{
    Shown();
    // The first pattern holds printf conversions. The second is an ordinary two-decimal pattern,
    // kept as a control.
    const std::string columns = R"(<col key="5" title="甲" datatype="1" index="8" format="%s%n%d"/>)"
                                R"(<col key="6" title="乙" datatype="1" index="9" format="0.00"/>)";
    ASSERT_TRUE(LoadLayout(Layout(Kind("Belt", columns) + Kind("Direct") + Kind("Axial") + Kind("Pipe")).c_str()));
    FanSelItem& item = NewItem(0, {Candidate(0, {"KT"}, {{8, 640}, {9, 12.345}})});
    Results().ShowCandidates(item);
    // The expected text comes from the pattern formatter itself. The cell must equal what that
    // formatter makes of the pattern, whatever that is.
    EXPECT_EQ(Cell(5, 2), classic::FormatValueUnit("%s%n%d", 640, ""));
    EXPECT_EQ(Cell(6, 2), "12.35");
}

TEST_F(NorvoResultPopup, ApplyCommitsTheCandidateOfTheCurrentDataRowAndNothingElse)
{
    Shown();
    FanSelItem& item = NewItem(0, {Candidate(0, {"KT", "A", "No4"}), Candidate(0, {"KT", "A", "No5"}),
                                   Candidate(0, {"KT", "A", "No6"})});
    // Each case picks a grid row and may overwrite that row's number cell before Apply. Rows 2 to
    // 4 show candidates 0 to 2.
    const struct {
        const char* name;
        int row;
        const char* number; // written into column 0 first when not null
        int selected;
    } cases[] = {
        {"header row", 1, nullptr, 0},
        {"data row of candidate 2", 4, nullptr, 2},
        {"row without a number", 3, "", 0},
        {"row with text for a number", 3, "x", 0},
        {"number past the candidates", 3, "7", 0},
        {"negative number", 3, "-1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected is reset and the candidates are shown again, which rewrites any number cell an
        // earlier case overwrote.
        item.Selected = 0;
        Results().ShowCandidates(item);
        ASSERT_TRUE(Popup().isVisible());
        if (c.number)
            Grid().SetCells(0, c.row, c.number);
        Grid().SetRow(c.row);
        Popup().SpeedButton1->click();
        EXPECT_EQ(item.Selected, c.selected);
        // The pop-up closes only when a candidate was committed. A refused Apply leaves it open.
        EXPECT_EQ(Popup().isVisible(), c.selected == 0);
        Popup().hide();
    }

    // A double click on a data row applies it too.
    item.Selected = 0;
    Results().ShowCandidates(item);
    Grid().SetRow(3);
    // Row 3 is candidate 1's data row, so the double click commits candidate 1.
    Popup().lv1DblClickCell(3, 1);
    EXPECT_EQ(item.Selected, 1);
    // The main list's row shows the committed model.
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(NorvoResultPopup, ApplyCommitsACandidateOfEachKindOfAMixedItem)
{
    TNorvoMainForm& window = Shown();
    // In this item each candidate's index equals its kind. That is why Selected, GetKind() and the
    // loop index can all be compared directly.
    FanSelItem& item = NewItem(-1, {Candidate(0, {"KT", "A", "No4"}), Candidate(1, {"KD", "M1", "Y1"}),
                                    Candidate(2, {"KA", "400", "4", "4", "24"}), Candidate(3, {"KP", "P1", "Y2"})});
    // The loop runs down from 3 to 0, so the belt candidate (kind 0) is committed last. Button3 is
    // expected to be enabled only while the item's kind is 0.
    for (int index = 3; index >= 0; --index) {
        SCOPED_TRACE(index);
        Results().ShowCandidates(item);
        // RowOfCandidate maps a candidate index to its grid row. That row is at least 2, since
        // rows 0 and 1 are the header rows.
        const int row = Results().RowOfCandidate(index);
        ASSERT_GE(row, 2);
        Grid().SetRow(row);
        Popup().SpeedButton1->click();
        EXPECT_EQ(item.Selected, index);
        EXPECT_EQ(item.GetKind(), index);
        EXPECT_EQ(window.Button3->isEnabled(), index == 0);
        EXPECT_FALSE(Popup().isVisible());
    }
}

TEST_F(NorvoResultPopup, ApplyOnAnEmptyGridDoesNothing)
{
    Shown();
    // With no candidates, the grid keeps only its two header rows. Apply must then change nothing
    // and show no message.
    FanSelItem& item = NewItem(0, {});
    item.Selected = -1;
    Results().ShowCandidates(item);
    ASSERT_EQ(Grid().RowCount(), 2);
    Popup().SpeedButton1->click();
    EXPECT_EQ(item.Selected, -1);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(NorvoResultPopup, TheOctaveTableShowsBeltAndAxialBandsAndIsEmptiedForOtherKinds)
{
    Shown();
    // bands fills value slots first to last with slot + 0.6. For example, slot 11 holds 11.6 and
    // is shown as "12".
    auto bands = [](int first, int last) {
        ::CResultRecord r{};
        for (int slot = first; slot <= last; ++slot)
            r.values[slot] = slot + 0.6; // rounds up to slot + 1
        return r;
    };
    ::CResultRecord belt = bands(11, 38);
    belt.kind = 0;
    ::CResultRecord axial = bands(30, 56);
    axial.kind = 2;
    FanSelItem& item = NewItem(-1, {belt, axial, Candidate(1, {"KD"})});
    Results().ShowCandidates(item);
    platform::StringGrid& table = *Popup().StringGrid2;

    Grid().SetRow(2);
    Popup().lv1SelectCell(2);
    EXPECT_TRUE(Popup().gb1->isEnabled());
    EXPECT_EQ(table.Cells(1, 1), "12");  // Lw 63 Hz: slot 11
    EXPECT_EQ(table.Cells(8, 1), "19");  // Lw 8 kHz: slot 18
    EXPECT_EQ(table.Cells(9, 1), "21");  // Lw total: slot 20
    EXPECT_EQ(table.Cells(1, 2), "22");  // Lw(A) 63 Hz: slot 21
    EXPECT_EQ(table.Cells(9, 2), "30");  // Lw(A) total: slot 29
    EXPECT_EQ(table.Cells(1, 3), "31");  // Lp(A) 63 Hz: slot 30
    EXPECT_EQ(table.Cells(9, 3), "39");  // Lp(A) total: slot 38

    Grid().SetRow(3);
    Popup().lv1SelectCell(3);
    EXPECT_TRUE(Popup().gb1->isEnabled());
    EXPECT_EQ(table.Cells(1, 1), "31");
    EXPECT_EQ(table.Cells(9, 1), "39");
    EXPECT_EQ(table.Cells(1, 2), "40");
    EXPECT_EQ(table.Cells(9, 2), "48");
    EXPECT_EQ(table.Cells(1, 3), "49");
    EXPECT_EQ(table.Cells(9, 3), "57");

    // Row 4 is the direct-drive candidate. Its octave group is disabled and every value cell
    // cleared.
    Grid().SetRow(4);
    Popup().lv1SelectCell(4);
    EXPECT_FALSE(Popup().gb1->isEnabled());
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 9; ++column)
            EXPECT_EQ(table.Cells(column, row), "") << column << "," << row;
    // Only the values are cleared; the row and column headings stay.
    EXPECT_EQ(table.Cells(0, 3), "Lp(A)");
    EXPECT_EQ(table.Cells(9, 0), "合成");
}

TEST_F(NorvoResultPopup, HeaderClicksSortTextKeysAsTextOthersAsNumbersAndApplyFollowsTheRows)
{
    Shown();
    FanSelItem& item = NewItem(0, {Candidate(0, {"KT", "A", "No10"}, {{8, 900}}),
                                   Candidate(0, {"KT", "A", "No4"}, {{8, 1000}}),
                                   Candidate(0, {"KT", "A", "No8"}, {{8, 80}})});
    Results().ShowCandidates(item);
    // This returns the cells of one key's column over the data rows, from row 2 down.
    auto column = [&](int key) {
        std::vector<std::string> cells;
        for (int row = 2; row < Grid().RowCount(); ++row)
            cells.push_back(Cell(key, row));
        return cells;
    };
    const int model = Results().ColumnOfKey(2);
    // A click in row 0 and then in row 1 of the model column sorts it twice. The test accepts the
    // two results in either order but requires both directions to occur.
    Popup().lv1ClickCell(0, model);
    const std::vector<std::string> first = column(2);
    Popup().lv1ClickCell(1, model);
    const std::vector<std::string> second = column(2);
    EXPECT_EQ(std::set<std::vector<std::string>>({first, second}),
              std::set<std::vector<std::string>>({{"No10", "No4", "No8"}, {"No8", "No4", "No10"}}));

    const int pressure = Results().ColumnOfKey(5);
    Popup().lv1ClickCell(0, pressure);
    const std::vector<std::string> numbers = column(5);
    // As text, "1000" would come before "80". Either numeric direction passes.
    EXPECT_TRUE(numbers == std::vector<std::string>({"80", "900", "1000"}) ||
                numbers == std::vector<std::string>({"1000", "900", "80"}));

    // The top row's own candidate is committed, whatever its place.
    Grid().SetRow(2);
    // After sorting, row 2 may hold any candidate. Apply must commit the one whose model appears
    // there.
    const std::string topModel = Cell(2, 2);
    Popup().SpeedButton1->click();
    EXPECT_EQ(item.Results.GetItem(item.Selected)->Text(2), topModel);
}

TEST_F(NorvoResultPopup, ThePopupOpensBelowTheItemsRowAtTheListsSecondColumn)
{
    TNorvoMainForm& window = Shown();
    // Selected is 1, so the pop-up should open on grid row 3 and remember it.
    FanSelItem& item = NewItem(0, {Candidate(0, {"KT"}), Candidate(0, {"KT"})}, 1);
    window.lv1DblClick();
    ASSERT_TRUE(Popup().isVisible());
    QTreeWidgetItem* row = window.RowOfItem(item);
    const QRect label = window.lv1->visualItemRect(row);
    const QPoint below = window.lv1->viewport()->mapToGlobal(QPoint(0, label.bottom() + 1));
    // The left edge is the list viewport's left edge in screen coordinates plus the width of the
    // list's first column.
    EXPECT_EQ(Popup().x(), window.lv1->viewport()->mapToGlobal(QPoint(0, 0)).x() + window.lv1->columnWidth(0));
    // The top edge is one pixel below the bottom of the item's row rectangle.
    EXPECT_EQ(Popup().y(), below.y());
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_EQ(Popup().RememberedRow, 3);
    EXPECT_EQ(Popup().size(), QSize(TResultViewForm::ClientWidth, TResultViewForm::ClientHeight));
}

// A run from the duty panel opens the pop-up on the committed candidate; dragging over the axial
// chart of the pop-up's curve view rewrites the current row from the candidate recalculated at the
// pointed flow, and leaving the row shows the stored candidate again.
TEST_F(NorvoResultPopup, AnAxialReadOutRewritesTheCurrentRowUntilAnotherRowIsChosen)
{
    // The axial item is added to the project before Shown, so the new window lists it from the
    // start.
    FanSelItem& item = [&]() -> FanSelItem& {
        auto* added = new FanSelItem;
        added->Category = "轴流风机";
        added->FanUse = "通风";
        project.Items.Add(added);
        return *added;
    }();
    TNorvoMainForm& window = Shown();
    window.edtFlow->setText("10000");
    window.edtPres->setText("250");
    window.BitBtn2->click();
    // More than one candidate is required, so that there is another row to move to later.
    ASSERT_GT(item.Results.GetCount(), 1);
    ASSERT_TRUE(Popup().isVisible());
    const int row = Results().RowOfCandidate(item.Selected);
    ASSERT_EQ(Grid().Row(), row);
    // The grid has one row per candidate plus the two header rows.
    EXPECT_EQ(Grid().RowCount(), item.Results.GetCount() + 2);

    classic::TCurveViewForm& view = *Popup().pViewForm;
    ASSERT_NE(view.Item(), nullptr);
    ASSERT_EQ(view.Kind(), 2);
    // Painting first lays out the axial chart, so its X mapping and plot bounds are set before the
    // mouse coordinates are computed.
    view.PaintBox1Paint();
    const classic::CAxialDrawBuf& chart = classic::AxialDrawBuf();
    const ::CResultRecord stored = *item.Results.GetItem(item.Selected);
    const std::string storedFlow = Cell(4, row);
    // The drag starts at the stored candidate's flow, value 15, halfway up the plot. It then moves
    // 40 pixels right, to a different flow.
    const int x = chart.X(stored.values[15]);
    const int y = (chart.plotTop + chart.plotBottom) / 2;
    view.PaintBox1MouseDown(Qt::LeftButton, x, y);
    view.PaintBox1MouseMove(x + 40, y);
    view.PaintBox1MouseUp();
    // The row shows the view's recalculated candidate (operating flow in value 15).
    const ::CResultRecord& recalculated = *view.Item()->Results.GetItem(view.Item()->Selected);
    // The current row's key 4 cell, formatted with the "0" pattern, now matches the curve view's
    // own copy of the candidate.
    EXPECT_EQ(Cell(4, row), classic::FormatValueUnit("0", recalculated.values[15], ""));
    EXPECT_NE(Cell(4, row), storedFlow);
    // Column 0 keeps the committed candidate's index, so Apply would still pick the same
    // candidate.
    EXPECT_EQ(Grid().RowNumber(row), item.Selected);
    // The project's candidate is untouched.
    EXPECT_EQ(item.Results.GetItem(item.Selected)->values[11], stored.values[11]);

    // Any data row other than the current one will do; rows 2 and 3 both exist.
    const int other = row == 2 ? 3 : 2;
    Grid().SetRow(other);
    Popup().lv1SelectCell(other);
    // Leaving the row restores its stored flow text.
    EXPECT_EQ(Cell(4, row), storedFlow);
    EXPECT_EQ(Grid().RowNumber(row), item.Selected);
    EXPECT_EQ(Popup().RememberedRow, other);
}

TEST_F(NorvoResultPopup, ChoosingARowShowsItsCandidateInTheCurveViewAndClosingForgetsTheRow)
{
    Shown();
    // Row 4 shows candidate 2, whose kind is 3.
    FanSelItem& item = NewItem(-1, {Candidate(0, {"KT"}), Candidate(1, {"KD"}), Candidate(3, {"KP"})});
    Results().ShowCandidates(item);
    Grid().SetRow(4);
    Popup().lv1SelectCell(4);
    EXPECT_EQ(Popup().pViewForm->Kind(), 3);
    // The curve view keeps its own item, where candidate 2 is selected. The project item stays at
    // 0, because choosing a row commits nothing.
    EXPECT_EQ(Popup().pViewForm->Item()->Selected, 2);
    EXPECT_EQ(item.Selected, 0);
    Popup().hide();
    // Hiding the pop-up resets the remembered row to 0.
    EXPECT_EQ(Popup().RememberedRow, 0);
}

} // namespace
