/*
 * Checks how FanSelItem::BuildOutlineDrawing makes an outline drawing from the selected candidate.
 * It finds the first outline-table row whose fan model pattern, outlet form, arrangement and motor
 * fit the item. It copies that row's drawing name and size onto the item, returns its template
 * name through the reference, and fills the template into tmpshow.dxf. It returns the working
 * file's name only when that file was written.
 */
#include "tests/project/ProjectTestSupport.h"

#include "platform/base/Encoding.h"
#include "project/FanSelItem.h"

#include <gtest/gtest.h>

#include <filesystem>

using projecttest::ProjectTest;
using projecttest::ScopedTable;

namespace {

class OutlineTest : public ProjectTest {
protected:
    // The No5A rows show the order rule: the Y-OTHER row fails on its motor, the second row wins,
    // and the ?_?_No5A row is never reached.
    ScopedTable outlines{
        catalogue::SlotOutlineDrawings,
        {{"fanmodel"}, {"motormodel"}, {"type"}, {"rotate"}, {"dxfname"}, {"dwgname"}, {"lwh"}, {"k1"}, {"k2"}, {"k3"},
         {"k4"}, {"k5"}, {"V1", CT_DOUBLE}, {"V2", CT_DOUBLE}, {"V3", CT_DOUBLE}, {"V4", CT_DOUBLE}, {"V5", CT_DOUBLE}},
        {
            {"KT4-72_?_No5A", "Y-OTHER", "1", "II1", "other.dxf", "DWG-0", "0x0"}, // another motor: passed over
            {"KT4-72_?_No5A", "", "1", "II1", "tpl.dxf", "DWG-1", "1200x900", "A", "B", "高", "", "D", "350", "12.25",
             "7", "99", "5"},
            {"?_?_No5A", "", "1", "II1", "later.dxf", "DWG-2", "9x9"}, // also matches, but comes later
            {"KT4-72_?_No6A", "Y-MINE", "1", "II1", "tpl.dxf", "DWG-6", "600x600", "A", "", "", "", "", "6"},
            {"KT4-72_?_No7A", "", "1", "II1", "", "DWG-7", "700x700"},
            {"KT4-72_?_No8A", "", "1", "II1", "missing.dxf", "DWG-8", "800x800"},
            {"KT4-72_?_No9A", "", "1", "II1", "empty.dxf", "DWG-9", "900x900", "A", "", "", "", "", "9"},
            {"KT4-72_?_No5A", "", "2", "II1", "tpl.dxf", "DWG-F2", "2x2"}, // another outlet form
        }};
    // Full path of the file BuildOutlineDrawing writes; the call itself returns only the file
    // name.
    std::string working = folder.File("lib/data/dxf/tmpshow.dxf");

    void SetUp() override
    {
        ProjectTest::SetUp();
        // A drawing's text entity whose value holds the placeholders; line ends as the file has them.
        folder.WriteCp936("lib/data/dxf/tpl.dxf", "  0\r\nTEXT\r\n  1\r\nA=[A] B=[B] A again=[A] 高=[高] D=[D] [a]\r\n"
                                                  "  0\r\nEOF\r\n");
        // A template that exists but holds no bytes, for the No9A row.
        folder.Write("lib/data/dxf/empty.dxf", "");
    }
    // Gives the item one KT4-72 candidate of the given model and selects it; outlet form 1 and
    // arrangement II1 match the rows' type and rotate columns.
    void Item(FanSelItem& item, const char* model, const char* motor = "Y-MINE")
    {
        CResultRecord c;
        c.kind = 0;
        c.SetText(0, "KT4-72");
        c.SetText(2, model); // text 1 stays empty: "?" matches it
        // Clearing first lets a test call Item twice on one item and still have a single candidate
        // at index 0.
        item.results.Clear();
        item.results.AddCopy(c);
        item.selectedIndex = 0;
        item.outletForm = "1";
        item.arrangement = "II1";
        item.motorName = motor;
    }
    std::string Working() { return folder.Read("lib/data/dxf/tmpshow.dxf"); }
};

TEST_F(OutlineTest, TheFirstMatchingRowFillsTheTemplate)
{
    FanSelItem item;
    Item(item, "No5A");
    // Starts as "stale" to show the call sets the name from the chosen row.
    std::string templateName = "stale";
    EXPECT_EQ(item.BuildOutlineDrawing(templateName), "tmpshow.dxf");
    EXPECT_EQ(templateName, "tpl.dxf");
    EXPECT_EQ(item.drawingName, "DWG-1");
    // Worked through the template: V1 350 gives 350, V2 12.25 gives 12.3, V3 7 fills 高; k4 is
    // empty, so k5's D is never used and [D] stays.
    EXPECT_EQ(item.outlineSize, "1200x900");
    // One decimal, a trailing ".0" dropped; every occurrence; names compared exactly; the names stop
    // at the first empty one.
    EXPECT_EQ(platform::Cp936ToUtf8(Working()),
              "  0\r\nTEXT\r\n  1\r\nA=350 B=12.3 A again=350 高=7 D=[D] [a]\r\n  0\r\nEOF\r\n");
}

// A row naming a motor serves only items with that motor, and No6A has no row with an empty motor.
TEST_F(OutlineTest, RowsOfTheItemsMotorAndRowsForAnyMotor)
{
    FanSelItem mine;
    Item(mine, "No6A", "Y-MINE");
    std::string templateName;
    EXPECT_EQ(mine.BuildOutlineDrawing(templateName), "tmpshow.dxf");
    EXPECT_EQ(mine.drawingName, "DWG-6");
    FanSelItem other;
    Item(other, "No6A", "Y-ELSE");
    EXPECT_EQ(other.BuildOutlineDrawing(templateName), "");
    EXPECT_EQ(other.drawingName, "");
}

// Each case first builds a No5A drawing on the same item, so it also shows the old working file is
// deleted and the earlier fields are replaced.
TEST_F(OutlineTest, NothingWrittenGivesNoDrawing)
{
    struct Case {
        const char* name;
        const char* model;
        const char* templateName;
        const char* drawingName;
        const char* outlineSize;
    };
    const Case cases[] = {
        {"no row matches: no stale size either", "No3A", "", "", ""},
        {"a row without a template", "No7A", "", "DWG-7", "700x700"},
        {"a template that is not there", "No8A", "missing.dxf", "DWG-8", "800x800"},
        {"an empty template", "No9A", "empty.dxf", "DWG-9", "900x900"},
    };
    for (const Case& c : cases) {
        FanSelItem item;
        Item(item, "No5A");
        std::string templateName;
        ASSERT_EQ(item.BuildOutlineDrawing(templateName), "tmpshow.dxf");
        ASSERT_TRUE(platform::FileExists(working));
        // No3A clears the name and size left from No5A; No7A to No9A take their row's name and
        // size though no drawing results.
        Item(item, c.model);
        EXPECT_EQ(item.BuildOutlineDrawing(templateName), "") << c.name;
        EXPECT_EQ(templateName, c.templateName) << c.name;
        EXPECT_EQ(item.drawingName, c.drawingName) << c.name;
        EXPECT_EQ(item.outlineSize, c.outlineSize) << c.name;
        EXPECT_FALSE(platform::FileExists(working)) << c.name; // the previous item's drawing is gone
    }
    // A working file that cannot be written is no drawing either.
    std::filesystem::create_directories(working);
    FanSelItem blocked;
    Item(blocked, "No5A");
    std::string blockedName;
    EXPECT_EQ(blocked.BuildOutlineDrawing(blockedName), "");
    std::filesystem::remove(working);

    // An item with no candidates: the template and drawing names left from before are cleared.
    FanSelItem none;
    none.drawingName = "old";
    std::string templateName = "old";
    EXPECT_EQ(none.BuildOutlineDrawing(templateName), "");
    EXPECT_EQ(templateName, "");
    EXPECT_EQ(none.drawingName, "");
}

} // namespace
