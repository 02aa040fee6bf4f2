// Selection runs of items over the sample catalogue: every fan kind, a two-speed item, the smart run;
// the chosen candidate's motor, accessories, outline drawing and texts.
#include "tests/project/ProjectTestSupport.h"

#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "common/catalogue/CatalogueLayout.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

using projecttest::ProjectTest;

namespace {

struct KindDuty {
    const char* typeCode;
    const char* series;
    int kind;
    double flow, pressure;
    const char* drawing; // the outline template the first candidate's row names
    const char* kindWord; // what the caption of its outline drawing calls the fan
    // The first candidate's motor from the motor table: its model and tag (the smallest
    // motor of its poles whose power is at least the candidate's); empty for a fan with its own.
    const char *motorSpecs, *motorTag;
};
constexpr KindDuty Duties[] = {
    {"0101", "KT4-72", 0, 6000, 600, "outline_centrifugal.dxf", "离心", "90S-2", "1.5kW/2P"},
    {"0102", "KD-11", 1, 4000, 600, "outline_centrifugal.dxf", "离心", "90L-2", "2.2kW/2P"},
    {"0102", "KD-11 直联", 1, 4000, 600, "outline_centrifugal.dxf", "离心", "90L-2", "2.2kW/2P"},
    {"0103", "KA-40", 2, 12000, 200, "outline_axial.dxf", "轴流", "100L1-4", "2.2kW/4P"},
    {"0104", "KP-100", 3, 1500, 300, "outline_box.dxf", "管道", "", ""},
    {"0105", "KR-30 屋顶", 4, 6000, 250, "outline_box.dxf", "屋顶", "90S-6", "0.75kW/6P"},
};

// The caption of an outline drawing: the text line that ends in "外形尺寸" ("... 风机外形尺寸").
std::string OutlineCaption(const std::string& dxfBytes)
{
    const std::string text = platform::Cp936ToUtf8(dxfBytes);
    const std::string ending = "外形尺寸";
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
            return line;
        from = end + 1;
    }
    return {};
}

class SampleSelectionTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The program folder of the test holds the staged drawing templates.
        std::filesystem::create_directories(folder.Path() + "lib/data");
        std::filesystem::copy(NORVO4_DIR "/lib/data/dxf", folder.Path() + "lib/data/dxf",
                              std::filesystem::copy_options::recursive);
        Project().NewUntitled(); // the brands of the sample's motor parts
    }
    void Item(FanSelItem& item, const KindDuty& d)
    {
        item.fanTypeCode = d.typeCode;
        item.useCode = "ptfj";
        item.flow = d.flow;
        item.pressure = d.pressure;
        auto* s = new SerieName;
        s->name = d.series;
        item.series.Add(s);
    }
};

TEST_F(SampleSelectionTest, EveryKindSelectsAndChoosesACandidateWithItsMotorAndDrawing)
{
    settings.innerMode = true;
    for (const KindDuty& d : Duties) {
        SCOPED_TRACE(d.series);
        FanSelItem item(1, 1, d.flow, 0, 0, d.pressure, 0);
        Item(item, d);
        ASSERT_TRUE(item.Select());
        ASSERT_GE(item.results.GetCount(), 1);
        EXPECT_EQ(item.GetKind(), d.kind);
        EXPECT_EQ(item.beltDriveState, 0);
        const CResultRecord* chosen = item.GetSelectedResult();
        EXPECT_EQ(item.displayMap.Get("Model"), chosen->Text(9));
        EXPECT_EQ(item.displayMap.Get("Power"), item.GetPowerPoleText(nullptr, false));
        // The motor: the type of the selection entry, the project's brand of it, a variant.
        EXPECT_FALSE(item.motorType.empty());
        EXPECT_FALSE(item.motorSpecs.empty()) << item.motorType << " " << item.motorBrand;
        EXPECT_EQ(item.fixedMotor, (d.kind == 1 || d.kind == 3) && chosen->texts[2][0] != 0);
        if (!item.fixedMotor) {
            EXPECT_EQ(item.motorBrand, Project().brandByPart.Get(item.motorType));
            EXPECT_EQ(item.motorSpecs, d.motorSpecs);
            EXPECT_EQ(item.GetMotorTag(), d.motorTag);
            EXPECT_EQ(item.displayMap.Get("Pow_Pole"), item.GetMotorTag());
        }
        // Outlet form, arrangement and the filled outline drawing.
        EXPECT_FALSE(item.outletForm.empty());
        EXPECT_FALSE(item.arrangement.empty());
        EXPECT_FALSE(item.drawingName.empty());
        EXPECT_FALSE(item.outlineSize.empty());
        std::string templateName;
        ASSERT_EQ(item.BuildOutlineDrawing(templateName), "tmpshow.dxf");
        EXPECT_EQ(templateName, d.drawing);
        const std::string drawing = folder.Read("lib/data/dxf/tmpshow.dxf");
        EXPECT_EQ(drawing.find("[D]"), std::string::npos);
        EXPECT_NE(drawing.find("AC1009"), std::string::npos);
        // The drawing on the sheet, and the finished one of the drawing library, name the fan's kind.
        EXPECT_NE(OutlineCaption(drawing).find(d.kindWord), std::string::npos) << OutlineCaption(drawing);
        std::string finished;
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO4_DIR) + "/lib/dwg/" + item.drawingName, finished))
            << item.drawingName;
        EXPECT_NE(OutlineCaption(finished).find(d.kindWord), std::string::npos) << OutlineCaption(finished);
        // Size type "A" on "II1" weighs the fan alone; the others add base or accessories and motor.
        if (item.GetSizeTypeName() == "A" && item.arrangement == "II1")
            EXPECT_EQ(item.GetTotalWeight(), FanSelItem::GetFanWeight(chosen));
        else
            EXPECT_GT(item.GetTotalWeight(), FanSelItem::GetFanWeight(chosen));

        // Every other candidate can be chosen as well.
        for (int i = 1; i < item.results.GetCount(); ++i) {
            ASSERT_TRUE(item.SelectResult(i));
            EXPECT_EQ(item.displayMap.Get("Model"), item.results.GetItem(i)->Text(9));
        }
    }
}

// A run gives its first candidate the motor a new item's run gives it, whichever candidate was chosen
// before (as a row click chooses it): the motor of another fan, a four-pole motor of a fan's own or
// a six-pole default, is offered among the other pole counts of the first fan's motors too, and
// stayed on it.
TEST_F(SampleSelectionTest, ARunGivesItsFirstCandidateTheMotorOfANewItemWhateverWasChosenBefore)
{
    const auto motor = [](const FanSelItem& item) {
        return std::vector<std::string>{item.motorType, item.motorBrand, item.motorSpecs, item.motorName,
                                        item.fixedMotor ? "own" : "chosen", item.displayMap.Get("Pow_Pole")};
    };
    for (const KindDuty& d : Duties) {
        SCOPED_TRACE(d.series);
        FanSelItem fresh(1, 1, d.flow, 0, 0, d.pressure, 0);
        Item(fresh, d);
        ASSERT_TRUE(fresh.Select());
        FanSelItem item(1, 1, d.flow, 0, 0, d.pressure, 0);
        Item(item, d);
        ASSERT_TRUE(item.Select());
        for (int i = 1; i < item.results.GetCount(); ++i) {
            ASSERT_TRUE(item.SelectResult(i));
            item.SetMotorSpecs({});
            item.SetMotor(item.motorType, item.motorBrand);
            const std::string before = item.GetModelName() + " " + item.motorSpecs;
            ASSERT_TRUE(item.Select());
            EXPECT_EQ(motor(item), motor(fresh)) << "after " << before;
        }
    }
}

// Ticking a whole fan type offers every fan of its series once: no series of the sample lists the
// fans of another under a second name. A fan is known by its figures, whatever its series and model
// are called: the same weight, power, poles, supply, outlet velocity and efficiency at the duty are
// the same fan. The series that offer fans at the duty are named, so that each of them is compared.
TEST_F(SampleSelectionTest, EveryFanTypeOffersEachFanOnce)
{
    struct TypeDuty {
        const char* typeCode;
        double flow, pressure;
        std::set<std::string> offering;
    };
    const TypeDuty Types[] = {
        {"0101", 6000, 600, {"KT4-72", "KT11-74", "MOXT"}},
        {"0102", 4000, 600, {"KD-11", "KD-11 直联"}},
        {"0103", 12000, 200, {"KA-40"}},
        {"0104", 1500, 300, {"KP-100", "KP-100 管道"}},
        {"0105", 6000, 250, {"KR-30", "KR-30 屋顶"}},
    };
    for (const TypeDuty& type : Types) {
        SCOPED_TRACE(type.typeCode);
        FanSelItem item(1, 1, type.flow, 0, 0, type.pressure, 0);
        item.fanTypeCode = type.typeCode;
        item.useCode = "ptfj";
        CMyList<CMyRecord> entries(false);
        project::SelectRecords(entries, catalogue::SlotSeriesEntries, {}, {type.typeCode});
        ASSERT_GE(entries.Count(), 1);
        for (int i = 0; i < entries.Count(); ++i) {
            auto* s = new SerieName;
            s->name = entries.Get(i)->GetText("name");
            item.series.Add(s);
        }
        ASSERT_TRUE(item.Select());
        ASSERT_GE(item.results.GetCount(), 2);
        std::set<std::vector<double>> fans;
        std::set<std::string> offering;
        for (int i = 0; i < item.results.GetCount(); ++i) {
            const CResultRecord* c = item.results.GetItem(i);
            offering.insert(c->Text(8));
            const std::vector<double> figures = {
                static_cast<double>(c->kind),         FanSelItem::GetFanWeight(c),      item.GetPower(c),
                static_cast<double>(item.GetPoles(c)), FanSelItem::GetMotorVoltage(c), FanSelItem::GetOutletVelocity(c),
                FanSelItem::GetEfficiency(c)};
            EXPECT_TRUE(fans.insert(figures).second) << c->Text(8) << ": " << c->Text(9);
        }
        EXPECT_EQ(offering, type.offering);
    }
}

TEST_F(SampleSelectionTest, RequiredAccessoriesOfTheChosenFan)
{
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    Item(item, Duties[0]);
    ASSERT_TRUE(item.Select());
    EXPECT_TRUE(item.accessories.Exists("jzq"));  // must be fitted
    EXPECT_FALSE(item.accessories.Exists("rjt")); // optional
}

TEST_F(SampleSelectionTest, TwoSpeedItemsGetTwoSpeedMotorsAndNoEightPoleFans)
{
    FanSelItem item(1, 1, 6000, 0, 0, 600, 0);
    Item(item, Duties[0]);
    item.SetFlow(6000, 3000);
    item.SetPressure(600, 150);
    ASSERT_TRUE(item.Select());
    for (int i = 0; i < item.results.GetCount(); ++i)
        EXPECT_NE(item.GetPoles(item.results.GetItem(i)), 8);
    EXPECT_EQ(item.motorType, "sddj"); // the only part offered to two-speed items
    EXPECT_NE(item.motorSpecs.find('/'), std::string::npos) << item.motorSpecs;
    const std::string power = item.displayMap.Get("Power");
    EXPECT_EQ(std::count(power.begin(), power.end(), '/'), 1) << power;
}

TEST_F(SampleSelectionTest, SmartRunKeepsOneCandidate)
{
    struct Case {
        const char* use;
        const char* type;
        double flow, pressure;
        int kind;
    };
    const Case cases[] = {
        {"ptfj", "0101", 6000, 600, 0},
        {"ptfj", "", 8000, 700, 0}, // the series found by the smart range table
        {"ptfj", "0103", 12000, 200, 2}, // the series of the smart table by fan type
        {"ptfj", "0104", 1500, 300, 3},
    };
    for (const Case& c : cases) {
        FanSelItem item(1, 1, c.flow, 0, 0, c.pressure, 0);
        ASSERT_TRUE(item.SmartSelect(c.use, c.type)) << c.type;
        EXPECT_EQ(item.results.GetCount(), 1);
        EXPECT_EQ(item.GetKind(), c.kind);
        EXPECT_EQ(item.useCode, c.use);
        EXPECT_FALSE(item.fanTypeCode.empty());
        EXPECT_FALSE(item.displayMap.Get("Model").empty());
    }
}

} // namespace
