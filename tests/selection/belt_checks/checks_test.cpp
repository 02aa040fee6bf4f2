// Motor checks and the limits of the belt-driven selection over a small catalogue of our own,
// written to a temporary folder and loaded once into the process-wide catalogue.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"
#include "selection/Beltselect.h"
#include "selection/CheckCommon.h"
#include "selection/FanSelection.h"
#include "selection/SelectionHost.h"
#include "tests/support/ScopedTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using catalogue::FieldSpec;
using catalogue::TableSpec;
using catalogue::ValueSpec;

ValueSpec T(std::string s) { return ValueSpec{{std::move(s)}, {}}; }
ValueSpec N(double d) { return ValueSpec{{}, {d}}; }
ValueSpec Ns(std::vector<double> d) { return ValueSpec{{}, std::move(d)}; }

FieldSpec Text(const char* name) { return {name, CT_TEXT, 1, CT_TEXT}; }
FieldSpec Int(const char* name) { return {name, CT_INT, 1, CT_INT}; }
FieldSpec Double(const char* name, int count = 1) { return {name, CT_DOUBLE, count, CT_DOUBLE}; }

TableSpec Empty(const char* field)
{
    TableSpec t;
    t.fields = {Text(field)};
    return t;
}

TableSpec SelectionEntries()
{
    TableSpec t;
    t.fields = {Text("usecode"), Text("code"), Text("code_r")};
    t.records = {{T("ptfj"), T("0101"), T("C1")}};
    return t;
}

TableSpec SeriesEntries()
{
    TableSpec t;
    t.fields = {Text("ccode"), Text("name"), Int("caltype"), Text("name_r"), Text("nametype"), Int("minsped"),
                Int("maxsped"), Double("PresDown"), Double("PresUp"), Int("bPresEx")};
    t.records = {{T("0101"), T("T1"), N(0), T("T1"), T("[S0]-[S2]"), N(3), N(12), N(5), N(15), N(0)}};
    return t;
}

TableSpec CategorySeries()
{
    TableSpec t;
    t.fields = {Text("Category"), Text("Series"), Text("usage"), {"disvoice", CT_FLOAT, 1, CT_FLOAT}};
    t.records = {{T("C1"), T("T1"), T("ptfj"), N(2)}};
    return t;
}

TableSpec Poles()
{
    TableSpec t;
    t.fields = {Text("Category"), {"Minrotate", CT_FLOAT, 1, CT_FLOAT}, {"Maxrotate", CT_FLOAT, 1, CT_FLOAT},
                Int("Pole")};
    t.records = {{T("C1"), N(0), N(749), N(8)}, {T("C1"), N(750), N(999), N(6)}, {T("C1"), N(1000), N(1499), N(4)},
                 {T("C1"), N(1500), N(3600), N(2)}};
    return t;
}

TableSpec MotorSafety()
{
    TableSpec t;
    t.fields = {Text("Series"), Double("MinMotorPow"), Double("MaxMotorPow"), Double("SafeEff")};
    return t;
}

TableSpec CheckList()
{
    TableSpec t;
    t.fields = {Text("Series")};
    t.records = {{T("T1")}};
    return t;
}

TableSpec RatedSpeedMotors()
{
    TableSpec t;
    t.fields = {Double("Power"), Int("Pole"), Double("RatingSped")};
    for (auto [power, poles, speed] : {std::tuple{0.75, 4, 1390.0}, {1.1, 4, 1400.0}, {1.5, 4, 1400.0},
                                       {2.2, 4, 1430.0}, {3.0, 4, 1430.0}, {1.5, 2, 2840.0}, {20000.0, 6, 990.0}})
        t.records.push_back({N(power), N(poles), N(speed)});
    return t;
}

TableSpec StandardPowers()
{
    TableSpec t;
    t.fields = {Double("StdPower")};
    for (double p : {0.75, 1.1, 1.5, 2.2, 3.0, 4.0})
        t.records.push_back({N(p)});
    return t;
}

// Models of series T1 around one curve: 600 Pa at 3000 m3/h (x0), where the system parabola of
// the test duty (3000 m3/h, 600 Pa, 1.2 kg/m3) meets it; efficiency 0.8 there.
struct Model {
    const char* name;
    double outletArea = 100000;
    std::vector<double> efficiency = {0.8, 0, -2e-8, 0, 0, 0};
    double maxSpeed = 3000;
    double minEfficiency = 50;
    std::vector<double> sameSpeedLines = {1000, 1200, 0};
};

TableSpec Models(const std::vector<Model>& models)
{
    TableSpec t;
    t.fields = {Text("Series"), Text("SubType"), Text("ModelName"), Text("DoubleFan"), Text("IsDoubleFan"),
                Double("OutwindArea"), Double("A_Averge"), Double("MinFlow"), Double("MaxFlow"),
                Double("TPRS_FLOW", 6), Double("TEFF_FLOW", 6), Double("SDBA_FLOW", 6), Double("DBA_FLOW", 6),
                Double("NormalSped"), Double("MinSped"), Double("MaxSped"), Double("MaxInpow"), Double("MinFEff"),
                Int("ImplDiam"), Double("Sped8"), Int("F8Count"), Double("MaxTempture"), Double("MinTempture"),
                Double("Weight"), Text("BaseWeight"), Double("BearLoad"), Double("MaxInPow_Pic"),
                Double("SameSpedLineData1"), Double("SameSpedLineData2"), Double("SameSpedLineData3")};
    for (const Model& m : models)
        t.records.push_back({T("T1"), T("A"), T(m.name), T("否"), T("N"), N(m.outletArea), N(3000), N(1000),
                             N(5000), Ns({600, -0.05, -1e-5, 0, 0, 0}), Ns(m.efficiency), Ns({30, 0, 0, 0, 0, 0}),
                             Ns({82, 0, 0, 0, 0, 0}), N(1450), N(300), N(m.maxSpeed), N(100), N(m.minEfficiency),
                             N(500), N(1450), N(0), N(80), N(-20), N(120), T("12.5"), N(30000), N(4),
                             N(m.sameSpeedLines[0]), N(m.sameSpeedLines[1]), N(m.sameSpeedLines[2])});
    return t;
}

std::string FileBytes(std::initializer_list<TableSpec> tables)
{
    platform::ByteWriter out;
    for (const TableSpec& t : tables)
        catalogue::WriteTable(out, t);
    return out.Take();
}

class CatalogueEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::TempFolder>();
        dir_->Write("Kestrane.series.para", FileBytes({Empty("code"), SelectionEntries(), SeriesEntries()}));
        dir_->Write("Kestrane.base.para",
                    FileBytes({CategorySeries(), Poles(), MotorSafety(), CheckList(), RatedSpeedMotors()}));
        dir_->Write("Kestrane.param.para", FileBytes({Empty("paramname"), StandardPowers()}));
        Model eff{"E"};
        eff.efficiency = {1.2, 0, 0, 0, 0, 0};
        Model noArea{"Z"};
        noArea.outletArea = 0;
        Model noEff{"N"};
        noEff.efficiency = {0, 0, 0, 0, 0, 0};
        Model lowEff{"F"};
        lowEff.minEfficiency = 90;
        Model slow{"S"};
        slow.maxSpeed = 1000;
        Model unbounded{"L"};  // its speed lines run into a field the table lacks
        unbounded.sameSpeedLines = {1000, 1200, 1400};
        dir_->Write("Kestrane.fan.para", FileBytes({Models({eff, noArea, noEff, lowEff, slow, unbounded, Model{"G"}})}));
        ASSERT_TRUE(TheDataMgr().Load(dir_->Path()));
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<testsupport::TempFolder> dir_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new CatalogueEnvironment);

TEST(SelectionHostTest, DefaultsUntilTheProgramInstallsItsOwn)
{
    EXPECT_EQ(selection::CurrentSelectionHost().ProductLine(), selection::ProductLineAirConditioning);
    EXPECT_FALSE(selection::CurrentSelectionHost().WorkbenchExists());
    {
        selection::ScopedSelectionHost outer(selection::ProductLineEngineering, true);
        EXPECT_EQ(selection::CurrentSelectionHost().ProductLine(), selection::ProductLineEngineering);
        {
            selection::ScopedSelectionHost inner;
            EXPECT_FALSE(selection::CurrentSelectionHost().WorkbenchExists());
        }
        EXPECT_TRUE(selection::CurrentSelectionHost().WorkbenchExists());
    }
    EXPECT_FALSE(selection::CurrentSelectionHost().WorkbenchExists());
}

TEST(MotorSpeedTest, ExactPowerOrTheNearestLargerOfThePoles)
{
    const CCheckCommon& check = TheCheckCommon();
    const struct {
        double power;
        int poles;
        double speed;
    } cases[] = {
        {1.1, 4, 1400}, {1.3, 4, 1400}, {2.5, 4, 1430}, {0.5, 4, 1390},
        {5, 4, 0},      // nothing larger
        {1, 6, 0},      // the only 6-pole motor is 19999 kW larger
        {1.5, 8, 0},    // no motor of those poles
        {1.5, 2, 2840},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check.GetMotorSpeed(c.power, c.poles), c.speed) << c.power << " kW, " << c.poles << " poles";
    EXPECT_TRUE(check.IsCheckedSeries("T1"));
    EXPECT_FALSE(check.IsCheckedSeries("T2"));
}

// A motor table that stores its powers in single precision: a motor of the asked power gives its own
// rated speed, and counts as no larger than itself, whichever way single precision rounds its power
// (0.12 rounds down, 0.37 and 2.2 up, 1.5 is exact).
TEST(MotorSpeedTest, SinglePrecisionPowersMatchTheirOwnMotor)
{
    testsupport::ScopedTable motors(catalogue::SlotRatedSpeedMotors,
                                    {{"Power", CT_FLOAT}, {"Pole", CT_INT}, {"RatingSped", CT_DOUBLE}},
                                    {{"0.12", "4", "1300"}, {"0.18", "4", "1310"}, {"0.37", "4", "1370"},
                                     {"0.55", "4", "1380"}, {"1.5", "4", "1400"}, {"2.2", "4", "1430"},
                                     {"3", "4", "1440"}});
    const struct {
        double power, speed, next;
    } cases[] = {{0.12, 1300, 0.18}, {0.37, 1370, 0.55}, {2.2, 1430, 3}, {1.5, 1400, 2.2}};
    selection::ScopedSelectionHost host{selection::ProductLineAirConditioning, true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        EXPECT_EQ(TheCheckCommon().GetMotorSpeed(c.power, 4), c.speed);
        // At 1000 1/min the motor itself is not enough: the next larger one, not itself again.
        ClearScratchCandidate();
        SetResultTextAt(ResultTexts, 0, "T1");
        ResultValues[0] = 1000;
        ResultValues[38] = 4;
        ResultValues[47] = c.power;
        ASSERT_TRUE(TheCheckCommon().CheckMotor(0, 1.0, c.power * 1000 / c.speed * 1.01));
        EXPECT_EQ(ResultValues[47], static_cast<float>(c.next));
    }
}

class MotorCheckTest : public ::testing::Test {
protected:
    // A belt-driven candidate in the scratch blocks: fan speed, poles and motor power.
    static void Candidate(const char* series, double speed, int poles, double motorPower)
    {
        ClearScratchCandidate();
        SetResultTextAt(ResultTexts, 0, series);
        ResultValues[0] = speed;
        ResultValues[38] = poles;
        ResultValues[47] = motorPower;
    }
    selection::ScopedSelectionHost host{selection::ProductLineAirConditioning, true};
};

TEST_F(MotorCheckTest, SlowedMotorMustCoverTheRequiredPower)
{
    // At 1000 of 1400 1/min a 1.1 kW motor gives 0.786 kW; the safety factor is 1.2.
    const struct {
        const char* series;
        double speed;
        int poles;
        double absorbed;
        int kind;
        bool kept;
        double motor;
    } cases[] = {
        {"T1", 1000, 4, 0.6, 0, true, 1.1},   // 0.72 is covered
        {"T1", 1000, 4, 0.7, 0, true, 1.5},   // 0.84: the next motor, 1.07 at that speed
        {"T1", 1000, 4, 1.2, 0, true, 2.2},   // 1.44: two motors up
        {"T1", 1000, 4, 2.0, 0, false, 1.1},  // 2.4: even 3 kW gives only 2.14
        {"T1", 1450, 4, 2.0, 0, true, 1.1},   // at or above the motor's speed
        {"T1", 1400, 4, 2.0, 0, true, 1.1},
        {"T1", 1000, 8, 2.0, 0, true, 1.1},   // no motor of those poles: its speed counts as 0
        {"T2", 1000, 4, 2.0, 0, true, 1.1},   // not on the check list
        {"T1", 1000, 4, 2.0, 1, true, 1.1},   // only belt-driven candidates have these slots
    };
    for (const auto& c : cases) {
        Candidate(c.series, c.speed, c.poles, 1.1);
        EXPECT_EQ(TheCheckCommon().CheckMotor(c.kind, 1.2, c.absorbed), c.kept) << c.absorbed << " " << c.speed;
        EXPECT_EQ(ResultValues[47], c.motor) << c.absorbed << " " << c.speed;
    }
}

TEST_F(MotorCheckTest, NothingIsCheckedBeforeTheWorkbenchExists)
{
    host.workbenchExists = false;
    Candidate("T1", 1000, 4, 1.1);
    EXPECT_TRUE(TheCheckCommon().CheckMotor(0, 1.2, 2.0));
    EXPECT_EQ(ResultValues[47], 1.1);
}

int SelectDuty(double flow = 3000, double pressure = 600, int pressureKind = 0)
{
    GlobalCalResult().Clear();
    double dutyFlow = 0;
    return SelectBeltFans("C1", "ptfj", "T1", "", flow, 0, pressure, 0, pressureKind, 1.2, -1, dutyFlow, 0, false,
                          "[S0]-[S2]", 3, 12, 100, 1, 85, 110, false);
}

TEST(BeltLimitsTest, ModelsOutsideTheirLimitsOrWithoutFiniteValuesAreSkipped)
{
    platform::ScopedScriptedDialogs dialogs;
    ASSERT_EQ(SelectDuty(), 1);
    const CResultRecord& c = *GlobalCalResult().GetItem(0);
    EXPECT_EQ(c.Text(2), "G");
    // The model before it lacks a speed-line field: reported once, skipped, and the loop goes on.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "字段SameSpedLineData4不存在");

    const double* v = c.values;
    EXPECT_NEAR(v[46], 3000, 0.02);
    EXPECT_NEAR(v[0], 1450, 0.01);
    EXPECT_NEAR(v[1], 80, 1e-6);
    EXPECT_NEAR(v[3], 0.625, 1e-6);
    EXPECT_NEAR(v[6], 3000 / 360.0, 1e-12);
    EXPECT_NEAR(v[9], 600 - 0.6 * (3000 / 360.0) * (3000 / 360.0), 1e-9);
    EXPECT_EQ(v[38], 4);
    EXPECT_NEAR(v[10], 0.75, 1e-6);  // no safety row for the series: 1.2
    // The need works out a hair over 0.75 kW (0.75000000000040823): the next standard power.
    EXPECT_GT(v[10], 0.75);
    EXPECT_EQ(v[47], 1.1);
    // No octave rows: the estimate stands and the sound pressure is 8 dB below it.
    const double estimate = 30 + 10 * std::log10(600.0 * 600 * 3000 / 60) - 19.8;
    EXPECT_NEAR(v[4], estimate, 1e-6);
    EXPECT_NEAR(v[37], estimate - 8, 1e-6);
    EXPECT_EQ(v[28], 0);
    EXPECT_EQ(v[45], 1200);
    EXPECT_EQ(v[54], 12.5);
    EXPECT_EQ(v[97], 3);
    EXPECT_EQ(v[98], 12);
    EXPECT_EQ(c.Text(3), "C1");
    EXPECT_EQ(c.Text(9), "T1-G");
}

TEST(BeltLimitsTest, DutyWithoutFlowOrPressureSelectsNothing)
{
    platform::ScopedScriptedDialogs dialogs;
    EXPECT_EQ(SelectDuty(0, 600), 0);
    EXPECT_EQ(SelectDuty(3000, -1), 0);
    EXPECT_EQ(SelectDuty(std::nan(""), 600), 0);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST(BeltLimitsTest, RecalculationOfADamagedModelReportsFailure)
{
    platform::ScopedScriptedDialogs dialogs;
    ASSERT_EQ(SelectDuty(), 1);
    CResultRecord c;
    c.Assign(*GlobalCalResult().GetItem(0));
    ASSERT_TRUE(RecalcBeltResult(c.texts, c.values, 3000, 600, 1.2, -1));
    EXPECT_NEAR(ResultValues[4], 82, 1e-9);  // the rated sound power curve at the point
    EXPECT_NEAR(ResultValues[37], 82 - 8, 1e-9);
    ClearScratchCandidate();
    c.SetText(2, "Z");  // no outlet area: the velocity is no number
    EXPECT_FALSE(RecalcBeltResult(c.texts, c.values, 3000, 600, 1.2, -1));
    EXPECT_EQ(ResultValues[0], 0);
}

} // namespace
