// The result-grid layout file and the filling of the workbench list, without a window.
#include "current/model/LoadListMark.h"
#include "current/model/ResultViewMsg.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/current/model/MemoryGrid.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A set element with the given columns.
std::string Set(const std::string& name, const std::string& columns, const std::string& element = "set")
{
    // The element name can differ from "set": for example, Set("Belt", "", "grp") gives <grp
    // name="Belt"></grp>.
    return "<" + element + " name=\"" + name + "\">" + columns + "</" + element + ">";
}

std::string Col(const std::string& attributes) { return "<col " + attributes + "/>"; }

// The sets go under a single layout root, in the order given.
std::string Layout(const std::vector<std::string>& sets)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout>";
    for (const std::string& s : sets)
        xml += s;
    return xml + "</layout>";
}

// A compact layout whose Belt set has one column for every cell rule.
std::vector<std::string> CellRuleSets()
{
    // Eleven columns. Index 150 lies beyond the values and -1 before the texts, so those two cells
    // stay empty when candidates are shown.
    const std::string belt =
        Col(R"(title="风机型号" datatype="0" index="9")") + Col(R"(title="风量" unit="FlowUnit" datatype="1" index="50")") +
        Col(R"(title="全压" unit="PresUnit" datatype="1" index="8")") +
        Col(R"(title="转速" unit="r/min" datatype="1" index="0" format="0")") +
        Col(R"(title="轴功率" unit="kW" datatype="1" index="3" format="0.00")") +
        Col(R"(title="推荐功率" datatype="0" index="2")") + Col(R"(title="整机重量" datatype="1" index="42" format="0")") +
        Col(R"(title="效率" datatype="1" index="1" format="%s%n%d")") + Col(R"(title="远槽" datatype="1" index="150")") +
        Col(R"(title="负槽" datatype="0" index="-1")") + Col(R"(title="通用" datatype="1" index="5")");
    const std::string direct = Col(R"(title="风机型号" datatype="0" index="9")") +
                               Col(R"(title="电压" unit="V" datatype="1" index="8" format="0")");
    // Seven sets in the order All, Belt, Direct, Axial, Pipe, Roof, BeltSelect, which gives the
    // column counts {4, 11, 2, 0, 0, 0, 2}. All's columns use datatype 2 with a display-map key as
    // index.
    return {Set("All", Col(R"(title="选择" datatype="2" index="Check")") + Col(R"(title="序号" datatype="2" index="Index")") +
                           Col(R"(title="风机型号" datatype="2" index="Model")") +
                           Col(R"(title="风量" unit="FlowUnit" datatype="2" index="Flow")")),
            Set("Belt", belt),
            Set("Direct", direct),
            Set("Axial", ""),
            Set("Pipe", ""),
            Set("Roof", ""),
            Set("BeltSelect", Col(R"(title="极数" datatype="1" index="0" format="0")") +
                                  Col(R"(title="所需功率" unit="kW" datatype="1" index="51" format="0.000")"))};
}

// Text slot 9 holds the model, which the 风机型号 columns read through index 9. The kind picks the
// set: 0 is Belt and 1 is Direct.
CResultRecord Candidate(int kind, const std::string& model)
{
    CResultRecord r;
    r.kind = kind;
    r.SetText(9, model);
    r.SetText(8, "SYZ");
    return r;
}

class ResultViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoadConfig reads the layout file from the program folder, so Load writes it into the
        // temporary folder; TearDown clears the setting again.
        platform::SetProgramFolder(folder.Path());
        // project refers to TheFanSelProject(), so it is reset both before and after each test.
        project.NewUntitled();
    }
    void TearDown() override
    {
        project.NewUntitled();
        platform::SetProgramFolder({});
    }

    // The xml becomes the configuration file, and the result is whatever LoadConfig returns.
    bool Load(const std::string& xml)
    {
        folder.Write(ResultViewMsg::ConfigFileName, xml);
        return view.LoadConfig();
    }
    Strings Titles() const
    {
        Strings out;
        // Row 0 holds the titles; column 0, the hidden number column, is left out.
        for (int c = 1; c < grid.ColCount(); ++c)
            out.push_back(grid.Cells(c, 0));
        return out;
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        // Each message becomes "text|caption", the same form as the damaged and missing constants.
        for (const auto& m : dialogs->shown)
            out.push_back(m.text + "|" + m.caption);
        return out;
    }

    testsupport::TempFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject& project = TheFanSelProject();
    MemoryGrid grid;
    // view is declared after grid and project, so both exist when it is built around them, and it
    // is destroyed before them.
    ResultViewMsg view{grid, project};
};

// A belt-driven candidate of a two-pole motor: 6000 m3/h, 800 Pa, 1450 r/min, 4 kW shaft power.
CResultRecord BeltCandidate()
{
    CResultRecord r = Candidate(0, "SYZ-9");
    r.values[50] = 6000;
    r.values[8] = 800;
    r.values[0] = 1450;
    r.values[3] = 4;
    // Slots 47 and 38 give the "5.5/2" that the recommended-power column shows while text slot 2
    // is empty.
    r.values[38] = 2;
    r.values[47] = 5.5;
    r.values[42] = 120;
    // Under the format "%s%n%d" this value shows as "%s%n%d71": the pattern characters come out
    // literally.
    r.values[1] = 71.25;
    // With no format, the general number column shows "0.333333333333333".
    r.values[5] = 1.0 / 3;
    return r;
}

} // namespace

TEST_F(ResultViewTest, ShippedLayoutPutsTheEditedAndColouredColumnsWhereTheWorkbenchAddressesThem)
{
    ASSERT_TRUE(view.LoadConfigFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml"));
    EXPECT_TRUE(dialogs->shown.empty());
    // Laying out All fills row 1 with the units: columns 7 and 8 read m3/h and Pa.
    view.LayoutColumns(SetAll);
    // Column by position: the tick, number, equipment number, duty, count and remark.
    const std::vector<std::pair<int, std::string>> editedKeys = {
        {1, "Check"}, {2, "Index"}, {3, "No"}, {7, "Flow"}, {8, "TPres"}, {9, "SPres"}, {18, "Count"}, {19, "Remark"}};
    for (const auto& [col, key] : editedKeys) {
        // Grid column c shows column set entry c - 1, because grid column 0 is the number column.
        const ResultItem& column = view.ColumnSet(SetAll)[col - 1];
        EXPECT_EQ(column.datatype, 2) << col;
        EXPECT_EQ(column.index, key) << col;
    }
    EXPECT_EQ(grid.Cells(7, 1), "m3/h");
    EXPECT_EQ(grid.Cells(8, 1), "Pa");
    // Belt through Roof are consecutive set numbers, and each of those sets has 风速 as its eighth
    // column.
    for (int set = SetBelt; set <= SetRoof; ++set) {
        ASSERT_GE(view.ColumnSet(set).size(), 8u) << set;
        EXPECT_EQ(view.ColumnSet(set)[7].title, "风速") << set;
    }
    EXPECT_FALSE(view.ColumnSet(SetBeltSelect).empty());
}

TEST_F(ResultViewTest, LayoutFileVariants)
{
    const std::vector<std::string> good = CellRuleSets();
    // Reversed, with other element names for two of the sets.
    std::vector<std::string> shuffled(good.rbegin(), good.rend());
    // After the reversal, entries 0 and 3 are BeltSelect and Axial. Set always starts with "<set"
    // (4 characters) and ends with "</set>" (6), so both tags are swapped for grp.
    for (int i : {0, 3}) {
        std::string& s = shuffled[i];
        s.replace(0, 4, "<grp");
        s.replace(s.size() - 6, 6, "</grp>");
    }
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
        std::vector<std::string> messages;
        std::vector<std::size_t> setSizes; // All, Belt, Direct, Axial, Pipe, Roof, BeltSelect
    };
    const std::string damaged = "配置文件被破损|错误";
    const std::string missing = "配置文件不存在，或者被破损|错误";
    // without(3) drops Axial, which leaves six sets.
    auto without = [&](std::size_t i) {
        std::vector<std::string> s = good;
        s.erase(s.begin() + static_cast<long>(i));
        return s;
    };
    auto with = [&](std::size_t i, const std::string& set) {
        std::vector<std::string> s = good;
        s[i] = set;
        return s;
    };
    std::vector<std::string> eight = good;
    // A second All makes the file hold eight sets.
    eight.push_back(Set("All", ""));
    // A wrong set count refuses the file and leaves every set empty. A load that stops part way
    // keeps what it read before the fault: "direct" in third place keeps All and Belt at 4 and 11
    // columns, and a bad datatype keeps the one Belt column read before it. A repeated Belt adds
    // its column to Belt (11 + 1 = 12), leaves Direct empty, and still loads.
    const Case cases[] = {
        {"canonical", Layout(good), true, {}, {4, 11, 2, 0, 0, 0, 2}},
        {"any order, any element names", Layout(shuffled), true, {}, {4, 11, 2, 0, 0, 0, 2}},
        {"six sets", Layout(without(3)), false, {damaged}, {0, 0, 0, 0, 0, 0, 0}},
        {"eight sets", Layout(eight), false, {damaged}, {0, 0, 0, 0, 0, 0, 0}},
        {"a name outside the seven keeps the sets before it", Layout(with(2, Set("direct", ""))), false, {damaged},
         {4, 11, 0, 0, 0, 0, 0}},
        {"a name twice fills one set and leaves the other empty", Layout(with(2, Set("Belt", Col(R"(datatype="1" index="0")")))),
         true, {}, {4, 12, 0, 0, 0, 0, 2}},
        {"a datatype that is not a whole number", Layout(with(1, Set("Belt", Col(R"(title="a" datatype="1" index="0")") +
                                                                            Col(R"(title="b" datatype="x")")))),
         false, {damaged, damaged}, {4, 1, 0, 0, 0, 0, 0}},
        {"a column without datatype", Layout(with(0, Set("All", Col(R"(title="a")")))), false, {damaged, damaged},
         {0, 0, 0, 0, 0, 0, 0}},
        {"no file", "", false, {missing}, {0, 0, 0, 0, 0, 0, 0}},
        {"not well-formed", "<layout><set name=\"All\"></layout>", false, {missing}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->shown.clear();
        folder.Write(ResultViewMsg::ConfigFileName, c.xml);
        if (c.xml.empty())
            std::remove(folder.File(ResultViewMsg::ConfigFileName).c_str());
        // view is reused across cases, so every load must replace the sets of the one before,
        // including dropping them to zero on a refused file.
        EXPECT_EQ(view.LoadConfig(), c.loads);
        EXPECT_EQ(Messages(), c.messages);
        for (int set = 0; set < ResultColumnSetCount; ++set)
            EXPECT_EQ(view.ColumnSet(set).size(), c.setSizes[set]) << ResultViewMsg::SetNames[set];
        for (const auto& m : dialogs->shown)
            EXPECT_EQ(m.flags, unsigned(platform::MB_ICONWARNING));
    }
    // A set without columns lays out as the hidden number column alone.
    view.LayoutColumns(SetAxial);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.ColWidth(0), 0);
    EXPECT_EQ(grid.Cells(0, 0), "No");
}

TEST_F(ResultViewTest, ColumnWidthsFromTheFileAndFromTheUsersDrag)
{
    std::vector<std::string> sets = CellRuleSets();
    sets[3] = Set("Axial", Col(R"(title="a" datatype="1" index="0")") + Col(R"(title="b" width="0" datatype="1" index="0")") +
                               Col(R"(title="c" width="abc" datatype="1" index="0")") +
                               Col(R"(title="d" width="120px" datatype="1" index="0")") +
                               Col(R"(title="风机型号" width="77" datatype="0" index="9")") +
                               Col(R"(title="e" width="99999999999999" datatype="1" index="0")"));
    ASSERT_TRUE(Load(Layout(sets)));
    view.LayoutColumns(SetAxial);
    EXPECT_EQ(Titles(), (Strings{"a", "b", "c", "d", "风机型号", "e"}));
    // With no width the column gets 64. Both "0" and "abc" give 0, "120px" gives 120, and
    // 99999999999999 is capped at 4096. Column 0 is the hidden number column.
    const std::vector<int> widths = {0, 64, 0, 0, 120, 77, 4096};
    for (int c = 0; c < grid.ColCount(); ++c)
        EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
    // Dragged to 120 in one list, the title keeps that width in every later layout of any set.
    view.RememberColumnWidth("风机型号", 120);
    view.LayoutColumns(SetDirect);
    // The dragged width goes with the title, not the position: 风机型号 is the first Direct column
    // here.
    EXPECT_EQ(grid.ColWidth(view.ColumnOfTitle("风机型号")), 120);
    view.LayoutColumns(SetAxial);
    // In Axial the title is column 5, and its file width of 77 gives way to the dragged 120.
    EXPECT_EQ(grid.ColWidth(5), 120);
}

TEST_F(ResultViewTest, CandidateCellsSingleAndTwoSpeed)
{
    ASSERT_TRUE(Load(Layout(CellRuleSets())));
    FanSelItem item;
    item.results.AddCopy(BeltCandidate());
    CResultRecord filled = BeltCandidate();
    // The second candidate has text slot 2 filled, so its recommended-power cell shows that text
    // instead of "5.5/2".
    filled.SetText(2, "YE3-132S-4");
    item.results.AddCopy(filled);
    item.selectedIndex = 0;
    struct Case {
        const char* what;
        double flow2, pressure2;
        int flowUnit;
        Strings row0, row1;
    };
    // Columns: model, flow, pressure, speed, shaft power, recommended power, weight, a printf-like
    // pattern, a slot beyond the values, a negative text slot, the general number text.
    const Case cases[] = {
        {"single speed", 0, 0, 0,
         {"SYZ-9", "6000", "800", "1450", "4", "5.5/2", "120", "%s%n%d71", "", "", "0.333333333333333"},
         {"SYZ-9", "6000", "800", "1450", "4", "YE3-132S-4", "120", "%s%n%d71", "", "", "0.333333333333333"}},
        // Two poles: ratio 2; flows halve, pressures quarter, shaft power falls to an eighth.
        {"two speed", 3000, 200, 0,
         {"SYZ-9", "6000/3000", "800/200", "1450/725", "4/0.5", "5.5/0.69", "120", "%s%n%d71", "", "",
          "0.333333333333333"},
         {"SYZ-9", "6000/3000", "800/200", "1450/725", "4/0.5", "YE3-132S-4", "120", "%s%n%d71", "", "",
          "0.333333333333333"}},
        {"display unit m3/s", 0, 0, 1,
         {"SYZ-9", "1.67", "800", "1450", "4", "5.5/2", "120", "%s%n%d71", "", "", "0.333333333333333"},
         {"SYZ-9", "1.67", "800", "1450", "4", "YE3-132S-4", "120", "%s%n%d71", "", "", "0.333333333333333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item.flow2 = c.flow2;
        item.pressure2 = c.pressure2;
        // With flowUnit 1, 6000 m3/h divided by 3600 gives 1.666…, which shows as "1.67".
        project.flowUnit = c.flowUnit;
        view.ShowCandidates(item);
        // Two header rows, titles and units, plus one row per candidate.
        ASSERT_EQ(grid.RowCount(), 4);
        EXPECT_EQ(grid.Row(2), c.row0);
        EXPECT_EQ(grid.Row(3), c.row1);
        // Column 0 holds the candidate's position in results.
        EXPECT_EQ(grid.Cells(0, 2), "0");
        EXPECT_EQ(grid.Cells(0, 3), "1");
    }
    // 7200 m3/h in m3/s reads 2.
    item.results.GetItem(0)->values[50] = 7200;
    // Grid row 2 is candidate 0. The unit row reads m3/s because the last case left flowUnit at 1.
    view.RefreshCandidateRow(item, 2);
    EXPECT_EQ(grid.Cells(2, 2), "2");
    EXPECT_EQ(grid.Cells(2, 1), "m3/s");
    // A value that is not a number shows nothing.
    item.results.GetItem(0)->values[0] = std::numeric_limits<double>::infinity();
    view.RefreshCandidateRow(item, 2);
    // Column 4 is the speed column, index 0, which now holds an infinite value.
    EXPECT_EQ(grid.Cells(4, 2), "");
    // A value that cannot be shown raises no message.
    EXPECT_TRUE(dialogs->shown.empty());
}

// A text or value column must name its slot by a whole number: anything else is refused when the
// file is read, as a damaged file, and the list is then filled completely from what was read.
// A display-map key is any text.
TEST_F(ResultViewTest, ASlotThatIsNotAWholeNumberIsRefusedWhenTheFileIsRead)
{
    FanSelItem item;
    // Kind 1 candidates are laid out with the Direct set, which holds the column under test.
    item.results.AddCopy(Candidate(1, "FD-4"));
    item.results.AddCopy(Candidate(1, "FD-5"));
    item.selectedIndex = 0;
    const std::string damaged = "配置文件被破损|错误";
    struct Case {
        const char* column;
        bool loads;
    };
    const Case cases[] = {
        {R"(title="坏" datatype="1" index="x")", false},
        {R"(title="坏" datatype="0" index="abc")", false},
        {R"(title="坏" datatype="1" index="")", false},
        {R"(title="坏" datatype="1")", false},
        {R"(title="坏" datatype="0" index="99999999999")", false},
        {R"(title="坏" datatype="1" index="1.5")", false},
        // Whole numbers outside the record are read; their cells stay empty.
        {R"(title="坏" datatype="1" index="150")", true},
        {R"(title="坏" datatype="0" index=" -1 ")", true},
        {R"(title="坏" datatype="2" index="abc")", true},
        {R"(title="坏" datatype="7" index="abc")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        dialogs->shown.clear();
        std::vector<std::string> sets = CellRuleSets();
        sets[2] = Set("Direct", Col(R"(title="风机型号" datatype="0" index="9")") + Col(c.column));
        EXPECT_EQ(Load(Layout(sets)), c.loads);
        // A refused file shows the damaged message twice.
        EXPECT_EQ(Messages(), (c.loads ? Strings{} : Strings{damaged, damaged}));
        // A refused load keeps only the model column read before the bad one.
        ASSERT_EQ(view.ColumnSet(SetDirect).size(), c.loads ? 2u : 1u);
        ASSERT_NO_THROW(view.ShowCandidates(item));
        // Filling the list must leave no loading mark active, whether or not the file loaded.
        EXPECT_FALSE(LoadListMark::Active());
        ASSERT_EQ(grid.RowCount(), 4);
        // The model column is filled for both rows in every case, so the list is complete even
        // after a refused file.
        EXPECT_EQ(grid.Cells(1, 2), "FD-4");
        EXPECT_EQ(grid.Cells(1, 3), "FD-5");
        if (c.loads) {
            // Column 2 is the column under test; slots outside the record or keys that are not
            // numbers give empty cells.
            EXPECT_EQ(grid.Cells(2, 2), "");
            EXPECT_EQ(grid.Cells(2, 3), "");
        }
    }
}

TEST_F(ResultViewTest, CandidatesOfTwoKindsAddTheSecondKindsColumnsUntilTheNextLayout)
{
    ASSERT_TRUE(Load(Layout(CellRuleSets())));
    FanSelItem item;
    item.results.AddCopy(Candidate(1, "FD-4"));
    CResultRecord belt = BeltCandidate();
    item.results.AddCopy(belt);
    CResultRecord direct = Candidate(1, "FD-5");
    direct.values[8] = 380;
    item.results.AddCopy(direct);
    item.selectedIndex = 0;
    // The selected candidate is Direct, with 2 columns. Belt adds its 10 columns that Direct lacks
    // (風机型号 is shared), giving 12.
    view.ShowCandidates(item);
    // The direct set's two columns, then the belt set's columns that it lacks, headed alike.
    const Strings titles = Titles();
    ASSERT_EQ(titles.size(), 12u);
    EXPECT_EQ(titles[0], "风机型号");
    EXPECT_EQ(titles[1], "电压");
    EXPECT_EQ(titles[2], "风量");
    EXPECT_EQ(grid.Cells(3, 1), "m3/h");
    // Row 3 is the belt candidate and row 4 the second direct one.
    EXPECT_EQ(grid.Cells(1, 3), "SYZ-9");
    EXPECT_EQ(grid.Cells(3, 3), "6000");
    // The belt candidate has no 电压 cell, and the direct candidate's 380 comes from its value slot
    // 8.
    EXPECT_EQ(grid.Cells(2, 3), "");
    EXPECT_EQ(grid.Cells(2, 4), "380");
    EXPECT_EQ(grid.Cells(3, 4), "");
    // A new layout drops the Belt columns that were added.
    view.LayoutColumns(SetDirect);
    EXPECT_EQ(Titles(), (Strings{"风机型号", "电压"}));
    EXPECT_EQ(view.ColumnOfTitle("风量"), -1);
}

TEST_F(ResultViewTest, ListsWithoutCandidatesBeltDesignsAndProjectItems)
{
    ASSERT_TRUE(Load(Layout(CellRuleSets())));
    // No chosen candidate: the Belt headers alone.
    FanSelItem empty;
    view.ShowCandidates(empty);
    // Only the title and unit rows.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Titles().size(), 11u);
    EXPECT_EQ(Titles()[0], "风机型号");

    CCalResult designs;
    CResultRecord d;
    // Designs use kind -1 and are laid out with BeltSelect.
    d.kind = -1;
    d.values[0] = 4;
    d.values[51] = 3.14159;
    designs.AddCopy(d);
    d.values[0] = 6;
    designs.AddCopy(d);
    view.ShowBeltDrives(designs);
    // The pole count uses format "0" and shows "4"; 3.14159 uses "0.000" and shows "3.142".
    EXPECT_EQ(grid.Row(2), (Strings{"4", "3.142"}));
    EXPECT_EQ(grid.Row(3), (Strings{"6", "3.142"}));
    view.ShowBeltDrive(d, false);
    // With false, only the header rows remain; with true, the design fills a single row.
    EXPECT_EQ(grid.RowCount(), 2);
    view.ShowBeltDrive(d, true);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Row(2), (Strings{"6", "3.142"}));

    // Project items: number, unticked box, display-map cells; an item without a candidate too.
    for (int n : {1, 2}) {
        auto* item = new FanSelItem;
        item->number = n;
        if (n == 2) {
            item->results.AddCopy(Candidate(0, "SYZ-10"));
            item->selectedIndex = 0;
        }
        // The display map is refreshed before adding, so the All set's keys have texts to show.
        item->RefreshDisplayMap();
        project.items.Add(item);
    }
    view.ShowProjectItems();
    ASSERT_EQ(grid.RowCount(), 4);
    // The columns are Check, Index, Model and Flow. The item without a candidate shows no model.
    EXPECT_EQ(grid.Row(2), (Strings{"", "1", "", "6000"}));
    EXPECT_EQ(grid.Row(3), (Strings{"", "2", "SYZ-10", "6000"}));
    // Column 0 holds the item's position in the project.
    EXPECT_EQ(grid.Cells(0, 3), "1");
    EXPECT_EQ(grid.Check(1, 2), std::optional<bool>(false));
    EXPECT_EQ(grid.Check(1, 3), std::optional<bool>(false));
    project.items.Get(0)->number = 9;
    project.items.Get(0)->RefreshDisplayMap();
    view.RefreshItemRow(*project.items.Get(0), 0, 0);
    // After renumbering and refreshing item 0, its grid row 2 shows the new number.
    EXPECT_EQ(grid.Cells(2, 2), "9");

    // By title: a laid-out title sets its cell, another sets nothing, the number column included.
    view.SetCellByTitle(3, "风机型号", "X");
    // "No" is the hidden number column's header, yet column 0 keeps its "1".
    view.SetCellByTitle(3, "No", "X");
    view.SetCellByTitle(3, "电机品牌", "X");
    EXPECT_EQ(grid.Row(3), (Strings{"", "2", "X", "6000"}));
    EXPECT_EQ(grid.Cells(0, 3), "1");
}

TEST(LoadListMark, NestedMarksKeepTheListLoadingUntilTheOutermostEnds)
{
    EXPECT_FALSE(LoadListMark::Active());
    {
        LoadListMark outer;
        {
            LoadListMark inner;
            EXPECT_TRUE(LoadListMark::Active());
        }
        EXPECT_TRUE(LoadListMark::Active());
    }
    EXPECT_FALSE(LoadListMark::Active());
}
