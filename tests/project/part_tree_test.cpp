#include "tests/project/ProjectTestSupport.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/Numbers.h"
#include "project/CPartNode.h"
#include "project/FanSelItem.h"

#include <gtest/gtest.h>

using projecttest::ProjectTest;
using projecttest::ScopedTable;

namespace {

// "name(default)[children]" of a subtree, to compare whole trees at once.
std::string Shape(const CPartNode& node)
{
    std::string out = node.code;
    if (node.level == CPartNode::SpecLevel)
        return out + "=" + node.value;
    out += "(" + std::to_string(node.defaultChild) + ")[";
    bool first = true;
    node.children.ForEach([&](const CPartNode* child) {
        out += (first ? "" : " ") + Shape(*child);
        first = false;
    });
    return out + "]";
}

class PartTreeTest : public ProjectTest {
protected:
    ScopedTable parts{catalogue::SlotAccessoryParts,
                      {{"code"}, {"cn_name"}, {"en_name"}, {"brandfirst"}, {"doublefan", CT_INT}},
                      {{"ptdj", "普通电机", "Standard", "VORK", "0"},
                       {"fbdj", "防爆电机", "Explosion-proof", "VORK", "0"},
                       {"sddj", "双速电机", "Two-speed", "VORK", "1"}}};
    ScopedTable motors{
        catalogue::SlotMotors,
        {{"Category"}, {"type"}, {"brand"}, {"Pole", CT_INT}, {"Pole2", CT_INT}, {"Power", CT_DOUBLE}, {"specs"},
         {"MotorName"}, {"SeriesLimit"}},
        {
            {"0101", "ptdj", "VORK", "4", "0", "3", "S3", "M3"},
            {"0101", "ptdj", "VORK", "4", "0", "4", "S4", "M4"},
            {"0101", "ptdj", "VORK", "4", "0", "5.5", "S5.5", "M5.5"},
            {"0101", "ptdj", "VORK", "2", "0", "2.5", "S2.5", "M2.5"}, // as large as required: offered
            {"0101", "ptdj", "VORK", "6", "0", "1.1", "S1.1", "M1.1"}, // too small
            {"0101", "ptdj", "ABB", "4", "0", "5.5", "A5.5", "MA5.5"},
            {"0101", "ptdj", "ABB", "4", "0", "4", "A4", "MA4"},
            {"0101", "ptdj", "ABB", "4", "0", "3", "A3", "MA3"},
            {"0101", "ptdj", "SMALL", "4", "0", "1", "X1", "MX1"},
            {"0101", "ptdj", "LIM", "4", "0", "3", "L3", "ML3", "KT4-79;KT4-68"},
            {"0101", "ptdj", "LIM", "4", "0", "4", "L4", "ML4", "KT4-72;KT4-68"},
            {"0101", "ptdj", "PREV", "2", "0", "3", "P2a", "MP2a"},
            {"0101", "ptdj", "PREV", "2", "0", "3.5", "P2b", "MP2b"},
            {"0101", "ptdj", "PREV", "4", "0", "1", "P4", "MP4"},
            {"0101", "sddj", "VORK", "2", "4", "3", "D24", "MD24"},
            {"0101", "sddj", "VORK", "4", "6", "4", "D46", "MD46"},
            {"0101", "sddj", "VORK", "4", "8", "3", "D48a", "MD48a"},
            {"0101", "sddj", "VORK", "4", "8", "5.5", "D48b", "MD48b"},
            {"0101", "sddj", "VORK", "6", "8", "4", "D68", "MD68"},
            {"0102", "ptdj", "OTHER", "4", "0", "4", "O4", "MO4"},
        }};
    ScopedTable ownMotors{catalogue::SlotSeriesMotors,
                          {{"Series"}, {"MotorName"}, {"type"}, {"brand"}, {"specs"}},
                          {{"KD-11", "YE3-90S-2", "zldj", "OWN", "2.2kW-2"}, {"KD-11", "YE3-90S-2", "x", "y", "z"}}};

    // An item whose chosen candidate is a belt-driven fan of category 0101 needing 2.5 kW on 4 poles.
    void BeltItem(FanSelItem& item, bool twoSpeed = false)
    {
        CResultRecord c;
        c.kind = 0;
        c.SetText(0, "KT4-72");
        c.SetText(3, "0101");
        c.values[47] = 2.5;
        c.values[38] = 4;
        item.results.AddCopy(c);
        item.selectedIndex = 0;
        if (twoSpeed) {
            item.SetFlow(6000, 3000);
            item.SetPressure(800, 200);
        }
    }
};

TEST_F(PartTreeTest, SingleSpeedTreeOffersTheSmallestAdequateMotorsPerPoleCount)
{
    FanSelItem item;
    BeltItem(item);
    item.fixedMotor = true;
    CPartNode root;
    root.BuildOptions(item, item.GetSelectedResult());
    EXPECT_FALSE(item.fixedMotor);
    // Parts without brands, brands without an adequate motor are gone; VORK offers 2.5 kW on two
    // poles, then 3 and 4 kW on its own four poles (the default); ABB's rows in falling order leave
    // only the last; LIM's row for other series is skipped; PREV's four-pole group has rows but none
    // adequate, so its default is the entry before the group.
    // The two-speed part offers its motors by their high-speed pole count.
    const std::string shape = Shape(root);
    EXPECT_EQ(shape, "(0)[ptdj(0)[VORK(1)[S2.5=M2.5 S3=M3 S4=M4] ABB(0)[A3=MA3] LIM(0)[L4=ML4] "
                     "PREV(1)[P2a=MP2a P2b=MP2b]] sddj(0)[VORK(1)[D24=MD24 D48a=MD48a D48b=MD48b D68=MD68]]]");
    EXPECT_EQ(root.children.Get(0)->name, "普通电机");
    EXPECT_EQ(root.children.Get(0)->children.Get(0)->parent, root.children.Get(0));

    // Building again changes nothing.
    root.BuildOptions(item, item.GetSelectedResult());
    EXPECT_EQ(Shape(root), shape);
}

TEST_F(PartTreeTest, TwoSpeedTreeOffersTwoSpeedPartsAndPolePairs)
{
    FanSelItem item;
    BeltItem(item, true);
    CPartNode root;
    root.BuildOptions(item, item.GetSelectedResult());
    EXPECT_EQ(Shape(root), "(0)[sddj(0)[VORK(2)[D24=MD24 D46=MD46 D48a=MD48a D48b=MD48b D68=MD68]]]");
    EXPECT_EQ(item.speedRatio, 2.0); // 4 poles at flows 6000 and 3000: low speed on 8 poles
}

TEST_F(PartTreeTest, AFanWithItsOwnMotorOffersThatMotorAlone)
{
    FanSelItem item;
    CResultRecord c;
    c.kind = 1;
    c.SetText(0, "KD-11");
    c.SetText(2, "YE3-90S-2");
    c.SetText(3, "0102");
    item.results.AddCopy(c);
    item.selectedIndex = 0;
    CPartNode root;
    root.BuildOptions(item, item.GetSelectedResult());
    EXPECT_TRUE(item.fixedMotor);
    // The first row of the model-motor table; the motor name goes with the choice.
    EXPECT_EQ(Shape(root), "(0)[zldj(0)[OWN(0)[2.2kW-2=YE3-90S-2]]]");

    CPartNode::ChoicePath path{"ptdj", "VORK", "old", "old"};
    root.ResolveChoice(path);
    EXPECT_EQ(path, (CPartNode::ChoicePath{"zldj", "OWN", "2.2kW-2", "YE3-90S-2"}));

    item.results.GetItem(0)->SetText(2, "UNKNOWN");
    CPartNode empty;
    empty.BuildOptions(item, item.GetSelectedResult());
    EXPECT_EQ(empty.children.Count(), 0);
    EXPECT_TRUE(item.fixedMotor);
}

TEST_F(PartTreeTest, ResolvingFollowsTheCallbackThenThePathThenTheDefaults)
{
    FanSelItem item;
    BeltItem(item);
    CPartNode root;
    root.BuildOptions(item, item.GetSelectedResult());
    struct Case {
        const char* name;
        CPartNode::ChoicePath path;
        const char* answer; // the callback's answer at a part node; null: no callback
        CPartNode::ChoicePath expected;
    };
    const Case cases[] = {
        {"a brand the part lacks: its first brand and that brand's default", {"ptdj", "NOPE", "", "x"}, nullptr,
         {"ptdj", "VORK", "S3", "M3"}},
        {"the path's own choices", {"ptdj", "ABB", "A3", "x"}, nullptr, {"ptdj", "ABB", "A3", "MA3"}},
        {"an unknown part: the default part", {"nope", "", "", ""}, nullptr, {"ptdj", "VORK", "S3", "M3"}},
        {"the callback's brand wins", {"ptdj", "VORK", "S4", ""}, "LIM", {"ptdj", "LIM", "L4", "ML4"}},
        {"a callback naming no child leaves it to the path", {"ptdj", "PREV", "", ""}, "0",
         {"ptdj", "PREV", "P2b", "MP2b"}},
    };
    for (const Case& c : cases) {
        CPartNode::ChoicePath path = c.path;
        CPartNode::ChoiceCallback callback;
        if (c.answer)
            callback = [&](std::string& out, const CPartNode& node) {
                if (node.level == CPartNode::PartLevel)
                    out = c.answer;
            };
        root.ResolveChoice(path, callback);
        EXPECT_EQ(path, c.expected) << c.name;
    }
    // A tree without children leaves the path as it was.
    CPartNode::ChoicePath path{"a", "b", "c", "d"};
    CPartNode().ResolveChoice(path);
    EXPECT_EQ(path, (CPartNode::ChoicePath{"a", "b", "c", "d"}));
}

TEST_F(PartTreeTest, TheProjectsBrandOfAPartDecidesTheItemsMotor)
{
    Project().brandByPart.Clear();
    Project().brandByPart.Add("ptdj", "ABB");
    FanSelItem item;
    BeltItem(item);
    item.motorBrand = "VORK";
    item.SetMotor("ptdj", "VORK");
    EXPECT_EQ(item.motorType, "ptdj");
    EXPECT_EQ(item.motorBrand, "ABB");
    EXPECT_EQ(item.motorSpecs, "A3");
    EXPECT_EQ(item.motorName, "MA3");
    // A part without a project brand keeps the item's.
    item.SetMotor("sddj", "VORK");
    EXPECT_EQ(item.motorBrand, "VORK");
    EXPECT_EQ(item.motorSpecs, "D48a");
}

// A direct-driven fan without a motor of its own needs its series' rating, which the catalogue
// stores in single precision, while the motor table holds double powers: the motor of the rating is
// large enough, is offered first and becomes the item's motor, on the workbench (SetMotor with the
// project's brand) and on the accessories page (resolved without a callback), whether or not single
// precision holds the rating exactly.
TEST_F(PartTreeTest, TheMotorOfAFansRatingIsOfferedFirstAndChosen)
{
    std::vector<std::vector<std::string>> rows;
    for (const char* power : {"0.25", "0.37", "0.55", "0.75", "1.1", "1.5", "2.2", "3", "4"})
        rows.push_back({"0102", "ptdj", "VORK", "2", "0", power, std::string("S") + power, std::string("M") + power});
    ScopedTable rated{catalogue::SlotMotors,
                      {{"Category"}, {"type"}, {"brand"}, {"Pole", CT_INT}, {"Pole2", CT_INT}, {"Power", CT_DOUBLE},
                       {"specs"}, {"MotorName"}, {"SeriesLimit"}},
                      rows};
    Project().brandByPart.Clear();
    Project().brandByPart.Add("ptdj", "VORK");
    const struct {
        const char *rating, *next;
    } cases[] = {{"0.37", "0.55"}, {"0.55", "0.75"}, {"1.1", "1.5"}, {"2.2", "3"}, {"1.5", "2.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        const double rating = platform::CStrtod(c.rating);
        FanSelItem item;
        CResultRecord candidate;
        candidate.kind = 1;
        candidate.SetText(0, "KD-11");
        candidate.SetText(3, "0102");
        candidate.values[6] = static_cast<float>(rating); // as the engine reads the series' "Power"
        candidate.values[20] = 2;
        item.results.AddCopy(candidate);
        item.selectedIndex = 0;

        CPartNode root;
        root.BuildOptions(item, item.GetSelectedResult());
        EXPECT_EQ(Shape(root), std::string("(0)[ptdj(0)[VORK(0)[S") + c.rating + "=M" + c.rating + " S" + c.next +
                                   "=M" + c.next + "]]]");
        CPartNode::ChoicePath path{"ptdj", "VORK", "", ""};
        root.ResolveChoice(path);
        EXPECT_EQ(path, (CPartNode::ChoicePath{"ptdj", "VORK", std::string("S") + c.rating, std::string("M") + c.rating}));

        item.SetMotor("ptdj", "VORK");
        EXPECT_EQ(item.motorSpecs, std::string("S") + c.rating);
        EXPECT_EQ(item.GetMotorPower(), rating);
    }

    // A roof fan needs the power worked out at its duty with the safety factor, no stored number: a
    // need a hair over 2.2 kW is not met by the 2.2 kW motor.
    FanSelItem roof;
    CResultRecord candidate;
    candidate.kind = 4;
    candidate.SetText(0, "KR-30");
    candidate.SetText(2, "2");
    candidate.SetText(3, "0102");
    candidate.values[11] = 2.2000000527;
    roof.results.AddCopy(candidate);
    roof.selectedIndex = 0;
    CPartNode root;
    root.BuildOptions(roof, roof.GetSelectedResult());
    EXPECT_EQ(Shape(root), "(0)[ptdj(0)[VORK(0)[S3=M3 S4=M4]]]");
    roof.SetMotor("ptdj", "VORK");
    EXPECT_EQ(roof.GetMotorPower(), 3);
}

TEST_F(PartTreeTest, DumpWritesEveryNodeChildrenLastFirst)
{
    std::vector<std::string> lines;
    auto previous = platform::SetDebugOutputSink([&](std::string_view line) { lines.emplace_back(line); });
    CPartNode root;
    CPartNode* a = root.AddChild("A", "a");
    a->AddChild("A1", "a1");
    root.AddChild("B", "b");
    root.DumpTree();
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"**************,-1", "**************B,0", "**************A,0",
                                               "**************A1,1"}));
}

} // namespace
