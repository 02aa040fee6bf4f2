// The belt-drive page on the workbench over the sample catalogue: drives designed for a real
// belt-driven candidate, listed, chosen, saved and read back from the project file; the input
// checks; what "保存" refuses to store; a stored drive near the speed of every belt-driven candidate
// of a few duties.
#include "tests/current/details/DetailPagesFixture.h"

#include "common/catalogue/CatalogueLayout.h"
#include "controls/ControlEdit.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/gui/StringGrid.h"
#include "project/CatalogueLookup.h"
#include "selection/Cal_kernel.h"

#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

using details_test::DetailPagesTest;

namespace {

std::vector<bool> Ticks(const QListWidget* list)
{
    std::vector<bool> ticks;
    for (int i = 0; i < list->count(); ++i)
        ticks.push_back(list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

void TickAll(QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
}

std::vector<std::string> ValueColumn(const platform::StringGrid& grid)
{
    std::vector<std::string> column;
    for (int row = 0; row < grid.RowCount(); ++row)
        column.push_back(grid.Cells(1, row));
    return column;
}

bool SameRecord(const CResultRecord& a, const CResultRecord& b)
{
    return a.kind == b.kind && std::memcmp(a.texts, b.texts, sizeof a.texts) == 0 &&
           std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

// The decimals a number text shows ("12.5 mm" shows 1).
int DecimalsShown(const std::string& text)
{
    std::size_t used = 0;
    platform::CStrtod(text, &used);
    const std::size_t point = text.find('.');
    return point == std::string::npos || point >= used ? 0 : static_cast<int>(used - point - 1);
}

// Two texts showing one figure: both numbers, apart by no more than the rounding of the text that
// shows fewer decimals.
bool SameFigure(const std::string& a, const std::string& b)
{
    std::size_t usedA = 0, usedB = 0;
    const double x = platform::CStrtod(a, &usedA), y = platform::CStrtod(b, &usedB);
    if (usedA == 0 || usedB == 0)
        return false;
    return std::fabs(x - y) <= 0.5 * std::pow(10.0, -std::min(DecimalsShown(a), DecimalsShown(b))) + 1e-9;
}

// The variant of the sample's first standard motor of the brand with that pole count.
std::string SampleMotorSpecs(int poles)
{
    const CMyRecord* row =
        project::FirstRecord(catalogue::SlotMotors, "", {"0101", "ptdj", "VORK", std::to_string(poles)});
    return row ? row->GetText("specs") : std::string();
}

} // namespace

TEST(BeltPageRules, SectionByRequiredPowerAndPoleBoxByPoleCount)
{
    const std::pair<double, int> sections[] = {{0.5, 0}, {2.2, 0},  {2.3, 1},  {7.5, 1},          {7.6, 2},
                                               {37, 2},  {37.5, 3}, {500, 3},  {-1, 0},           {std::nan(""), -1}};
    for (const auto& [power, section] : sections)
        EXPECT_EQ(TBeltUnit::SuggestedSection(power), section) << power;
    const std::pair<int, int> boxes[] = {{2, 0}, {4, 1}, {6, 2}, {8, 3}, {0, -1}, {3, -1}, {10, -1}, {-4, -1}};
    for (const auto& [poles, box] : boxes)
        EXPECT_EQ(TBeltUnit::PoleBox(poles), box) << poles;
}

TEST_F(DetailPagesTest, BeltDriveDesignedChosenSavedAndReadBackFromTheProjectFile)
{
    FanSelItem& item = AddItem();
    const std::string specs = SampleMotorSpecs(6);
    ASSERT_FALSE(specs.empty());
    item.motorType = "ptdj";
    item.motorBrand = "VORK";
    item.SetMotorSpecs(specs);
    const CResultRecord candidate = [&] {
        CResultRecord c;
        c.Assign(*item.GetSelectedResult());
        return c;
    }();
    TDgvUnit& unit = OpenOnProject();
    ASSERT_NE(beltPage, nullptr);
    ClickButton(unit.btnSheet[4]);

    // Shown: the candidate's default distance, its motor's pole box, the suggested section, no drive.
    TBeltUnit& page = *beltPage;
    EXPECT_EQ(page.edtL->Text(), FormatValueUnit("0", candidate.values[53], ""));
    EXPECT_EQ(Ticks(page.chklst1), (std::vector<bool>{false, false, true, false}));
    std::vector<bool> suggested(4, false);
    suggested[static_cast<std::size_t>(TBeltUnit::SuggestedSection(candidate.values[10]))] = true;
    EXPECT_EQ(Ticks(page.chklst2), suggested);
    EXPECT_EQ(page.grd1->Cells(0, 1), "中心距");
    EXPECT_EQ(page.grd1->MergeSpan(0, 6), (std::pair<int, int>{2, 1}));
    EXPECT_EQ(page.grd1->Cells(1, 1), "");
    EXPECT_FALSE(page.btnSave->isEnabled());

    // "选型": the drives of every section for the six-pole motor, listed in belt mode.
    TickAll(page.chklst2);
    ClickButton(page.btnSelect);
    const int drives = GlobalCalResult().GetCount();
    ASSERT_GT(drives, 1);
    EXPECT_EQ(unit.listMode, 2);
    EXPECT_TRUE(unit.BeltDesignsShown());
    EXPECT_EQ(static_cast<int>(ListRows().size()), drives);
    EXPECT_EQ(List().Row(), 0) << "no drive is current before the user picks one";
    EXPECT_TRUE(page.btnSave->isEnabled());
    EXPECT_EQ(item.beltSections, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(item.beltPoles, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(item.motorDistance, std::round(candidate.values[53]));
    for (int i = 0; i < drives; ++i)
        EXPECT_EQ(GlobalCalResult().GetItem(i)->values[0], 6) << "drive " << i;

    // A click on a listed drive shows it here and its actual values in the duty grid.
    const int row = 3;
    const int index = List().RowNumber(row);
    CResultRecord design;
    design.Assign(*GlobalCalResult().GetItem(index));
    ASSERT_GE(design.values[62], design.values[7]);
    ASSERT_LE(design.values[62], design.values[8]);
    ClickRow(row);
    EXPECT_EQ(page.SelectedDrive(), index);
    const std::vector<std::string> shown = ValueColumn(*page.grd1);
    EXPECT_EQ(shown[1], FormatValueUnit("0", design.values[50], "mm"));
    EXPECT_EQ(shown[2], std::string(hc::BeltSectionNames[static_cast<std::size_t>(design.values[4])]));
    EXPECT_EQ(shown[4], FormatValueUnit("0", design.values[9], ""));
    EXPECT_EQ(shown[12], "6");
    EXPECT_EQ(shown[13], "50HZ");
    EXPECT_EQ(shown[18], FormatValueUnit("0.000", design.values[18], "kw"));
    EXPECT_EQ(unit.grid1->Cells(1, 3), FormatFlow(0, design.values[14]));
    EXPECT_EQ(unit.grid1->Cells(4, 3), FormatValueUnit("0", design.values[11], ""));
    EXPECT_EQ(unit.grid1->Cells(5, 3), FormatValueUnit("0.0", candidate.values[1], ""));
    EXPECT_EQ(unit.grid1->Cells(8, 3), FormatValueUnit("0.000", design.values[51], ""));

    // "保存": the drive into the item, and the project list again.
    ClickButton(page.btnSave);
    EXPECT_TRUE(item.beltDriveSaved);
    EXPECT_EQ(item.beltDriveState, 1);
    EXPECT_TRUE(SameRecord(item.beltDrive.Get(), design));
    EXPECT_EQ(unit.listMode, 0);
    EXPECT_FALSE(page.btnSave->isEnabled());

    // The project file keeps it; the page shows the stored drive and distance after reading it.
    const std::string path = folder.File("belt.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    Project().NewUntitled();
    unit.RefreshItemList();
    ASSERT_TRUE(Project().LoadFromFile(path));
    unit.RefreshItemList();
    FanSelItem& read = *Project().items.Get(0);
    EXPECT_TRUE(read.beltDriveSaved);
    EXPECT_EQ(read.beltDriveState, 1);
    EXPECT_TRUE(SameRecord(read.beltDrive.Get(), design));
    read.motorDistance = 1234;
    ClickButton(unit.btnSheet[4]);
    EXPECT_EQ(page.Item(), &read);
    EXPECT_EQ(page.edtL->Text(), "1234");
    EXPECT_EQ(ValueColumn(*page.grd1), shown);
    EXPECT_EQ(page.SelectedDrive(), -1);
}

// Every column of the drive list shows the figure the page shows for the drive under the same name:
// the drive grid's rows by section and caption, the required power in the workbench's duty grid.
// Figures are compared as numbers within the rounding of the coarser of the two texts.
TEST_F(DetailPagesTest, EveryColumnOfTheDriveListShowsWhatThePageShowsForTheDrive)
{
    struct Shown {
        const char* listTitle;
        const char* section; // a heading row of the drive grid; null: the duty grid's "电机功率"
        const char* caption;
    };
    const Shown columns[] = {
        {"极数", "电机参数", "极数"},        {"电机功率", "电机参数", "功率"},   {"电机转速", "电机参数", "转速"},
        {"电机皮带轮", "电机参数", "皮带轮"}, {"风机皮带轮", "风机参数", "皮带轮"}, {"皮带根数", "皮带参数", "根数"},
        {"皮带长度", "皮带参数", "长度"},    {"中心距", "皮带参数", "中心距"},   {"风机转速", "风机参数", "转速"},
        {"转速差", "风机参数", "转速差"},    {"皮带速度", "皮带参数", "带速"},   {"风机轴功率", "风机参数", "轴功率"},
        {"所需功率", nullptr, "电机功率"},
    };
    FanSelItem& item = AddItem();
    item.motorType = "ptdj";
    item.motorBrand = "VORK";
    item.SetMotorSpecs(SampleMotorSpecs(4));
    TDgvUnit& unit = OpenOnProject();
    ClickButton(unit.btnSheet[4]);
    TBeltUnit& page = *beltPage;
    TickAll(page.chklst2);
    ClickButton(page.btnSelect);
    ASSERT_GT(GlobalCalResult().GetCount(), 3);
    const int row = 3;
    ClickRow(row);
    ASSERT_EQ(page.SelectedDrive(), List().RowNumber(row));

    // The row of the drive grid under a heading with that caption.
    const auto pageRow = [&](const std::string& section, const std::string& caption) {
        bool inSection = false;
        for (int r = 0; r < page.grd1->RowCount(); ++r) {
            if (page.grd1->MergeSpan(0, r).first == 2)
                inSection = page.grd1->Cells(0, r) == section;
            else if (inSection && page.grd1->Cells(0, r) == caption)
                return r;
        }
        return -1;
    };
    const auto dutyColumn = [&](const std::string& caption) {
        for (int c = 1; c < unit.grid1->ColCount(); ++c)
            if (unit.grid1->Cells(c, 0) == caption)
                return c;
        return -1;
    };
    int compared = 0;
    for (int c = 1; c < List().ColCount(); ++c) {
        const std::string title = List().Cells(c, 0);
        SCOPED_TRACE(title);
        const auto column = std::find_if(std::begin(columns), std::end(columns),
                                         [&](const Shown& s) { return title == s.listTitle; });
        ASSERT_NE(column, std::end(columns)) << "a list column the page shows nowhere";
        std::string shown;
        if (column->section) {
            const int r = pageRow(column->section, column->caption);
            ASSERT_GE(r, 0) << column->section << " / " << column->caption;
            shown = page.grd1->Cells(1, r);
        } else {
            const int d = dutyColumn(column->caption);
            ASSERT_GE(d, 0) << column->caption;
            shown = unit.grid1->Cells(d, 3);
        }
        const std::string listed = List().Cells(c, row);
        EXPECT_TRUE(SameFigure(listed, shown)) << "list " << listed << ", page " << shown;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(std::size(columns)));
}

TEST_F(DetailPagesTest, BeltInputsAreCheckedInOrderAndWhatPassedStaysInTheItem)
{
    struct Case {
        const char* name;
        bool speedMode;
        const char* speed;
        const char* maxSpeed;
        const char* distance;
        const char* message; // "" when the design runs
        bool useSpeed, useMax;
        double speedDifference, maxBeltSpeed, life, motorDistance;
    };
    // The item starts with difference 7, belt speed 9, bearing life 5 and distance 11; the bearing
    // life typed is 20000.
    const Case cases[] = {
        {"empty difference", true, "", "20", "600", "请输入风机转速差|错误", true, false, 7, 9, 5, 11},
        {"blank zero difference", true, " 0 ", "20", "600", "请输入风机转速差|错误", true, false, 7, 9, 5, 11},
        {"endless difference", true, "1e999", "20", "600", "请输入风机转速差|错误", true, false, 7, 9, 5, 11},
        {"zero belt speed", false, "", "0", "600", "请输入设定的最大皮带运动速度|错误", false, true, 7, 9, 5, 11},
        {"zero distance", true, "30", "0", "0", "请输入中心距|错误", true, false, 30, 9, 20000, 11},
        {"negative distance", true, "30", "0", "-600", "请输入中心距|错误", true, false, 30, 9, 20000, 11},
        {"endless distance", false, "", "25", "1e999", "请输入中心距|错误", false, true, 7, 25, 20000, 11},
        {"text distance", true, "30", "", "abc", "请输入中心距|错误", true, false, 30, 9, 20000, 11},
        {"all given", false, "", "25", " 650 ", "", false, true, 7, 25, 20000, 650},
    };
    AddItem();
    TDgvUnit& unit = OpenOnProject();
    ClickButton(unit.btnSheet[4]);
    TBeltUnit& page = *beltPage;
    FanSelItem& item = *page.Item();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item.speedDifference = 7;
        item.maxBeltSpeed = 9;
        item.motorDistance = 11;
        item.bearingLifeL10 = 5;
        dialogs->shown.clear();
        GlobalCalResult().Clear();
        (c.speedMode ? page.rb1 : page.rb2)->setChecked(true);
        page.edtSpeed->SetText(c.speed);
        page.edtMaxV->SetText(c.maxSpeed);
        page.edtL->SetText(c.distance);
        page.edtL10->SetText("20000");
        ClickButton(page.btnSelect);
        EXPECT_EQ(unit.listMode, 2) << "belt mode is entered before the checks";
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(item.useSpeedDifference, c.useSpeed);
        EXPECT_EQ(item.useMaxBeltSpeed, c.useMax);
        EXPECT_EQ(item.speedDifference, c.speedDifference);
        EXPECT_EQ(item.maxBeltSpeed, c.maxBeltSpeed);
        EXPECT_EQ(item.motorDistance, c.motorDistance);
        EXPECT_EQ(item.bearingLifeL10, c.life);
        EXPECT_EQ(page.edtL50->Text(), "80000");
        EXPECT_EQ(GlobalCalResult().GetCount() > 0, !*c.message);
    }
}

TEST_F(DetailPagesTest, SaveStoresOnlyADriveTheLastDesignRunStillLists)
{
    AddItem();
    TDgvUnit& unit = OpenOnProject();
    ClickButton(unit.btnSheet[4]);
    TBeltUnit& page = *beltPage;
    FanSelItem& item = *page.Item();
    TickAll(page.chklst2);

    // A drive picked, then the global list replaced by a selection run: nothing is stored.
    ClickButton(page.btnSelect);
    ASSERT_GT(GlobalCalResult().GetCount(), 0);
    ClickRow(2);
    ASSERT_EQ(page.SelectedDrive(), List().RowNumber(2));
    CResultRecord fan;
    fan.kind = 0;
    GlobalCalResult().Clear();
    for (int i = 0; i < 5; ++i)
        GlobalCalResult().AddCopy(fan);
    ClickButton(page.btnSave);
    EXPECT_FALSE(item.beltDriveSaved);
    EXPECT_EQ(item.beltDriveState, 0);
    EXPECT_EQ(unit.listMode, 0) << "belt mode is left all the same";

    // The same drive again, the list rewritten by another design run whose drive at that index
    // differs: nothing is stored either.
    ClickButton(unit.btnSheet[1]);
    ClickButton(unit.btnSheet[4]);
    ClickButton(page.btnSelect);
    ClickRow(2);
    const int picked = page.SelectedDrive();
    GlobalCalResult().GetItem(picked)->values[50] += 1;
    ClickButton(page.btnSave);
    EXPECT_FALSE(item.beltDriveSaved);

    // Picked and saved while the list holds it.
    ClickButton(unit.btnSheet[1]);
    ClickButton(unit.btnSheet[4]);
    ClickButton(page.btnSelect);
    ClickRow(2);
    ClickButton(page.btnSave);
    ASSERT_TRUE(item.beltDriveSaved);
    const CResultRecord saved = [&] {
        CResultRecord r;
        r.Assign(item.beltDrive.Get());
        return r;
    }();

    // The stored drive shown (index -1) and "保存": nothing changes, belt mode is left.
    ClickButton(unit.btnSheet[1]);
    ClickButton(unit.btnSheet[4]);
    EXPECT_EQ(page.SelectedDrive(), -1);
    EXPECT_FALSE(page.btnSave->isEnabled());
    // The button is disabled now; its handler, run all the same, must not store anything.
    unit.EnterBeltMode(&item);
    page.btnSaveClick();
    EXPECT_TRUE(SameRecord(item.beltDrive.Get(), saved));
    EXPECT_EQ(unit.listMode, 0);

    // A run that finds no drive (no section ticked) unmarks the stored one but keeps its state.
    for (int i = 0; i < 4; ++i)
        page.chklst2->item(i)->setCheckState(Qt::Unchecked);
    dialogs->shown.clear();
    ClickButton(page.btnSelect);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"无此匹配|警告"}));
    EXPECT_FALSE(item.beltDriveSaved);
    EXPECT_EQ(item.beltDriveState, 1);
    EXPECT_FALSE(page.btnSave->isEnabled());
}

namespace {

// How far a drive may turn the fan off the candidate's speed: 2 %. Standard pulleys give no ratio
// between 1:1 and 1.05, so a fan 2 to 3 % off its motor's speed (whose pole count the page does not
// let the user change) gets the nearer of the two, within 3 %.
double AllowedDeviation(double fanSpeed, double motorSpeed)
{
    const double off = motorSpeed > 0 ? std::fabs(std::log(fanSpeed / motorSpeed)) : 0;
    return (off > std::log(1.02) && off < std::log(1.03) ? 0.03 : 0.02) * fanSpeed;
}

// Every belt-driven candidate of a duty over the sample's belt series: each chosen in turn as the
// workbench chooses it (the candidate, then the motor of the project's brand), the belt page shown,
// "选型" with the page's own pole tick, section tick and distance, and the listed drives near the
// candidate's speed clicked in list order until "保存" stores one.
class BeltCandidatesOfADuty : public DetailPagesTest, public ::testing::WithParamInterface<std::pair<double, double>> {
protected:
    FanSelItem& AddDutyItem(double flow, double pressure)
    {
        auto item = std::make_unique<FanSelItem>(Project().NextFreeNumber(), 1, flow, 0, 0, pressure, 0);
        item->useCode = "ptfj";
        item->fanTypeCode = "0101";
        for (const char* name : {"KT4-72", "KT11-74", "MOXT"}) {
            auto* series = new SerieName;
            series->name = name;
            item->series.Add(series);
        }
        FanSelItem& added = *item;
        Project().items.Add(item.release());
        return added;
    }

    // Whether a drive near the speed was stored.
    bool StoreADriveNearTheSpeed(TDgvUnit& unit, FanSelItem& item, int candidate)
    {
        item.SelectResult(candidate);
        item.SetMotorSpecs("");
        item.SetMotor(item.motorType, item.motorBrand);
        const double speed = item.GetSelectedResult()->values[0];
        ClickButton(unit.btnSheet[1]);
        ClickButton(unit.btnSheet[4]);
        ClickButton(beltPage->btnSelect);
        for (int row = 2; row < List().RowCount() && !item.beltDriveSaved; ++row) {
            const CResultRecord* drive = GlobalCalResult().GetItem(List().RowNumber(row));
            if (!drive || std::fabs(drive->values[11] - speed) > AllowedDeviation(speed, drive->values[2]))
                continue;
            ClickRow(row);
            if (beltPage->SelectedDrive() != List().RowNumber(row))
                continue;  // refused: the centre distance lies outside the drive's range
            ClickButton(beltPage->btnSave);
            if (!item.beltDriveSaved) {
                ClickButton(unit.btnSheet[1]);
                ClickButton(unit.btnSheet[4]);
                ClickButton(beltPage->btnSelect);
            }
        }
        return item.beltDriveSaved;
    }
};

} // namespace

TEST_P(BeltCandidatesOfADuty, EachGetsADriveAtItsSpeedThatThePageStores)
{
    const auto [flow, pressure] = GetParam();
    FanSelItem& item = AddDutyItem(flow, pressure);
    ASSERT_TRUE(item.Select());
    ASSERT_GE(item.results.GetCount(), 4);
    TDgvUnit& unit = OpenOnProject();
    for (int i = 0; i < item.results.GetCount(); ++i) {
        const bool stored = StoreADriveNearTheSpeed(unit, item, i);
        const CResultRecord& c = *item.GetSelectedResult();
        const double speed = c.values[0];
        const std::string what =
            c.Text(9) + " at " + std::to_string(flow) + " m3/h, " + std::to_string(pressure) + " Pa";
        EXPECT_TRUE(stored) << what << ", " << speed << " r/min";
        if (!stored)
            continue;
        const CResultRecord& drive = item.beltDrive.Get();
        EXPECT_NEAR(drive.values[11], speed, AllowedDeviation(speed, drive.values[2])) << what;
        EXPECT_EQ(item.beltDriveState, 1) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(FourDuties, BeltCandidatesOfADuty,
                         ::testing::Values(std::pair{3000.0, 400.0}, std::pair{6000.0, 800.0},
                                           std::pair{8000.0, 700.0}, std::pair{12000.0, 900.0}));
