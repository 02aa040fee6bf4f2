// The V-belt drive design: the pulley pairs tried, speed-up drives, the wrap angle, the belt count,
// the small-pulley and belt-count checks with their "STOP" lines, the bearing life, and designs for
// a candidate of the sample catalogue.
#include "classic/catalogue/MsgLog.h"
#include "classic/selection/BeltDriveDesign.h"
#include "classic/selection/Selections.h"
#include "tests/classic/selection/SelectionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace classic::test {

namespace {

class InFolder {
public:
    InFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
    ~InFolder() { std::filesystem::current_path(previous_); }
    std::string Log() const { return platform::Cp936ToUtf8(folder_.Read(MsgLogFileName)); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    testsupport::TempFolder folder_;
    std::filesystem::path previous_;
};

int CountStarting(const std::vector<std::string>& lines, const std::string& start)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(start, 0) == 0;
    return n;
}

// A belt candidate of the sample and the design request for it.
BeltDriveRequest RequestFor(const CResultRecord& r)
{
    BeltDriveRequest q;
    q.seriesCode = r.Text(0);
    q.subType = r.Text(1);
    q.model = r.Text(2);
    q.requiredSpeed = r.values[0];
    q.requiredPower = r.values[10];
    q.flow = r.values[50];
    q.totalPressure = r.values[8];
    q.staticPressure = r.values[9];
    q.efficiency = r.values[1];
    q.specificSound = r.values[7];
    q.ratedFlow = r.values[46];
    q.poles = {true, true, true, true};
    q.sections = {true, true, true, true};
    q.useLayout = true;
    q.minBearingLife = 20000;
    return q;
}

CResultRecord SampleCandidate()
{
    SelectBeltFans(SampleCatalogue(), SampleBeltDuty());
    CResultRecord r;
    r.Assign(*TheCalResult().Get(0));
    return r;
}

} // namespace

TEST(ClassicBeltDrive, DesignsForASampleCandidate)
{
    InFolder here;
    const CResultRecord fan = SampleCandidate();
    BeltDriveRequest request = RequestFor(fan);
    const int designs = DesignBeltDrive(SampleCatalogue(), request);
    ASSERT_GT(designs, 0);
    for (const CResultRecord& d : Candidates()) {
        const double* v = d.values;
        EXPECT_EQ(d.kind, -1);
        EXPECT_FALSE(d.Text(0).empty());
        EXPECT_GE(v[1], request.requiredPower);
        EXPECT_LE(v[9], LargestBeltCount[static_cast<std::size_t>(v[4])]);
        EXPECT_GE(v[9], 1);
        EXPECT_NEAR(v[11], v[2] / v[3], 1e-9 * v[11]);
        EXPECT_DOUBLE_EQ(v[12], v[11] - request.requiredSpeed);
        EXPECT_GT(v[47], 0);
        EXPECT_GT(v[48], 0);
        EXPECT_GT(v[49], 0);
        EXPECT_GE(v[59], 20000);
        EXPECT_EQ(v[60], 4 * v[59]);
        EXPECT_DOUBLE_EQ(v[14], fan.values[50] * v[11] / request.requiredSpeed);
        CFanSeries* series = nullptr;
        SampleCatalogue().FindBeltFan(request.seriesCode, std::nullopt, std::nullopt, &series, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(v[51], v[18] * MotorSafetyFactor(series->SafetyRows, v[18], 0, false));
        EXPECT_NEAR(v[19], v[37], 1e-9);
    }
    const auto lines = here.Lines();
    EXPECT_EQ(lines[0], "Pole 2");
    EXPECT_EQ(lines[1], "极数,电压,功率[>=理论电机功率]从电机库中匹配电机");
    EXPECT_EQ(lines[2].rfind("寻找到匹配电机YE3-", 0), 0u);
    EXPECT_EQ(lines[3].rfind("获得中心距", 0), 0u);
    EXPECT_EQ(lines[4], "皮带类型循环 1(1-SPZ 2-SPA 3-SPB 4-SPC)");

    // A bearing life beyond every design lists none, though all other checks pass.
    request.minBearingLife = 1e30;
    EXPECT_EQ(DesignBeltDrive(SampleCatalogue(), request), 0);
    // An unknown fan designs nothing and logs nothing.
    request.model = "none";
    InFolder quiet;
    EXPECT_EQ(DesignBeltDrive(SampleCatalogue(), request), 0);
    EXPECT_FALSE(std::filesystem::exists(MsgLogFileName));
}

// The sample's KT4-72 A 5.6 at 8000 m3/h and 700 Pa as Norvo's window selects it (10 % motor
// margin): its required power of 2.02 kW gives the 2.2 kW four-pole motor, whose check refuses the
// drives at 1450 r/min (the fan needs 1.88 kW there, 2.44 kW with the series' factor of 1.3).
TEST(ClassicBeltDrive, EachDriveCarriesTheSmallestMotorItsCheckAccepts)
{
    InFolder here;
    SelectBeltFans(SampleCatalogue(), SampleBeltDuty(10));
    const std::vector<CResultRecord> fans = Candidates();
    const auto fan = std::find_if(fans.begin(), fans.end(), [](const CResultRecord& r) { return r.Text(2) == "5.6"; });
    ASSERT_NE(fan, fans.end());
    BeltDriveRequest request = RequestFor(*fan);
    request.poles = {false, true, false, false};
    request.useLayout = false;
    request.givenDistance = 500;
    request.allPairs = true;
    request.maxDeviation = 50;
    request.minBearingLife = 0;
    request.margin = 10;
    ASSERT_GT(DesignBeltDrive(SampleCatalogue(), request), 0);
    int largerMotors = 0;
    for (const CResultRecord& d : Candidates()) {
        EXPECT_TRUE(MotorCarries(d.values[51], d.values[1])) << d.values[11] << " r/min, " << d.values[1] << " kW";
        EXPECT_GE(d.values[1], request.requiredPower);
        if (d.values[1] > 2.2) {
            ++largerMotors;  // only where the smallest one would be refused (the motors turn alike)
            EXPECT_FALSE(MotorCarries(d.values[51], 2.2)) << d.values[11] << " r/min";
        }
    }
    EXPECT_GT(largerMotors, 0);

    // A pole count without a larger motor keeps the smallest: the drives are listed as before, and
    // the check tells why they cannot be stored.
    CParaData catalogue;
    catalogue.LoadMotor(StagedCataloguePath());
    catalogue.LoadFan(StagedCataloguePath());
    CMyList<CMotor>& fourPoles = catalogue.GetMotorList(0, 1);
    for (int m = fourPoles.Count() - 1; m >= 0; --m)
        if (fourPoles.Get(m)->RatedPower > 2.2)
            fourPoles.Delete(m);
    const int designs = DesignBeltDrive(catalogue, request);
    ASSERT_GT(designs, 0);
    int refused = 0;
    for (const CResultRecord& d : Candidates()) {
        EXPECT_EQ(d.values[1], 2.2);
        refused += !MotorCarries(d.values[51], d.values[1]);
    }
    EXPECT_GT(refused, 0);
}

namespace {

// A four-pole motor of the fixtures below: rated power (kW) and speed at 50 Hz (r/min).
struct FixtureMotor {
    double power, speed;
};

// The sample catalogue with the four-pole motors of the first supply group replaced by copies of
// its first one at the given powers and speeds, and the SPA pulley pairs by the one pair 160/224.
void UseFixtureMotors(CParaData& catalogue, const std::vector<FixtureMotor>& motors)
{
    catalogue.LoadMotor(StagedCataloguePath());
    catalogue.LoadFan(StagedCataloguePath());
    CMyList<CMotor>& fourPoles = catalogue.GetMotorList(0, 1);
    const CMotor model = *fourPoles.Get(0);
    fourPoles.Clear();
    for (const FixtureMotor& m : motors) {
        auto* motor = new CMotor(model);
        motor->RatedPower = m.power;
        motor->SpeedTable[0] = m.speed;
        fourPoles.Add(motor);
    }
    CMyList<CBelt>& pairs = catalogue.MotorData().BeltLists[1];
    pairs.Clear();
    pairs.Add(new CBelt{1.4, 160, 224});
}

} // namespace

// Each drive takes the smallest motor of its pole count that the motor check accepts at the speed
// that motor gives the fan, or the smallest one when the check accepts none. The fan needs
// 2 x (n / 1000)^3 kW at n r/min (3600 m3/h and 1000 Pa at 1000 r/min, 50 % efficient, no margin);
// the one pair (1.4) turns it at motor speed / 1.4, so 2.22 kW behind a motor of 1450 r/min; the
// check accepts a motor of a tenth less.
TEST(ClassicBeltDrive, EachPairTakesTheSmallestMotorTheCheckAcceptsAtThatMotorsSpeed)
{
    InFolder here;
    BeltDriveRequest request = RequestFor(SampleCandidate());
    request.requiredSpeed = 1000;
    request.requiredPower = 1;
    request.flow = 3600;
    request.totalPressure = 1000;
    request.staticPressure = 900;
    request.efficiency = 50;
    request.useMargin = true;
    request.margin = 0;
    request.poles = {false, true, false, false};
    request.sections = {false, true, false, false};
    request.useLayout = false;
    request.givenDistance = 500;
    request.minBearingLife = 0;
    const struct {
        const char* what;
        std::vector<FixtureMotor> motors;
        FixtureMotor expected;
        bool accepted;
    } cases[] = {
        {"the next smaller motor is refused (1.65 kW < 2.22); this one carries within its allowance (2.31 kW)",
         {{1.5, 1450}, {2.1, 1450}, {3, 1450}}, {2.1, 1450}, true},
        {"a slower larger motor: refused at 1450 r/min, it carries the 1.26 kW the fan needs at its own speed",
         {{1.5, 1450}, {1.8, 1200}, {3, 1450}}, {1.8, 1200}, true},
        {"a faster larger motor: it would carry the fan at 1450 r/min, not the 2.99 kW it needs at its own speed",
         {{1.5, 1450}, {2.5, 1600}, {4, 1450}}, {4, 1450}, true},
        {"the check accepts none: the smallest is kept, and the check says why it cannot be stored",
         {{1.2, 1450}, {1.4, 1450}, {1.6, 1450}}, {1.2, 1450}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CParaData catalogue;
        UseFixtureMotors(catalogue, c.motors);
        ASSERT_EQ(DesignBeltDrive(catalogue, request), 1);
        const std::vector<CResultRecord> drives = Candidates();
        const double* v = drives[0].values;
        EXPECT_EQ(v[1], c.expected.power);
        EXPECT_EQ(v[2], c.expected.speed);
        // The drive is that motor's: the fan's speed, its deviation and the powers follow from it.
        EXPECT_DOUBLE_EQ(v[11], c.expected.speed / 1.4);
        EXPECT_DOUBLE_EQ(v[12], v[11] - 1000);
        EXPECT_NEAR(v[18], 2 * std::pow(v[11] / 1000, 3), 1e-9);
        EXPECT_DOUBLE_EQ(v[51], v[18]);
        EXPECT_EQ(MotorCarries(v[51], v[1]), c.accepted) << v[51] << " kW needed";
    }
}

TEST(ClassicBeltDrive, PairsAroundTheRatioAndStopLinesForRejectedOnes)
{
    InFolder here;
    const CResultRecord fan = SampleCandidate();
    BeltDriveRequest request = RequestFor(fan);
    request.poles = {false, true, false, false};   // 4 poles: 1450 rpm
    request.sections = {false, true, false, false};  // SPA
    request.requiredSpeed = 1000;
    // Pairs of ratio 1.25, 1.4 and 1.6 only.
    CParaData catalogue;
    catalogue.LoadMotor(StagedCataloguePath());
    catalogue.LoadFan(StagedCataloguePath());
    CMyList<CBelt>& pairs = catalogue.MotorData().BeltLists[1];
    pairs.Clear();
    pairs.Add(new CBelt{1.25, 160, 200});
    pairs.Add(new CBelt{1.4, 160, 224});
    pairs.Add(new CBelt{1.6, 140, 224});
    DesignBeltDrive(catalogue, request);
    std::vector<double> ratios;
    for (const CResultRecord& d : Candidates())
        ratios.push_back(d.values[3]);
    EXPECT_EQ(ratios, (std::vector<double>{1.6, 1.4}));  // r = 1.45: the pair above it first
    EXPECT_EQ(Candidates()[0].values[6], 224);           // the large pulley on the slower fan
    EXPECT_DOUBLE_EQ(Candidates()[0].values[11], 1450 / 1.6);

    // Every pair with the speed deviation limited to 0: one STOP line per pair.
    request.allPairs = true;
    request.maxDeviation = 0;
    EXPECT_EQ(DesignBeltDrive(catalogue, request), 0);
    EXPECT_EQ(CountStarting(here.Lines(), "STOP 风机转速差在用户设定范围外:"), 3);

    // Speed-up: a fan faster than its motor carries the small pulley.
    request.allPairs = false;
    request.requiredSpeed = 2000;
    ASSERT_GT(DesignBeltDrive(catalogue, request), 0);
    for (const CResultRecord& d : Candidates()) {
        EXPECT_DOUBLE_EQ(d.values[11], 1450 * (1 / d.values[3]));
        EXPECT_LT(d.values[6], d.values[5]);
    }

    // A belt speed limit below every drive: one STOP line per pair tried.
    request.checkBeltSpeed = true;
    request.maxBeltSpeed = 1;
    std::filesystem::remove(MsgLogFileName);
    EXPECT_EQ(DesignBeltDrive(catalogue, request), 0);
    EXPECT_EQ(CountStarting(here.Lines(), "STOP 超出了用户设定的最大皮带运动速度"), 2);
}

TEST(ClassicBeltDrive, WrapAngleFactors)
{
    InFolder here;
    const struct {
        double angle;
        bool ok;
        double factor;
    } cases[] = {
        {180, true, 1.0},   {170, true, 0.99 + 2.0 / 3 * 0.01}, {168, true, 0.99}, {77, true, 0.83},
        {78, true, 0.83 + 1.0 / 3 * 0.01}, {181, false, 0}, {76.9, false, 0},
    };
    for (const auto& c : cases) {
        double factor = -1;
        EXPECT_EQ(WrapAngleFactor(c.angle, factor), c.ok) << c.angle;
        if (c.ok) {
            EXPECT_NEAR(factor, c.factor, 1e-12) << c.angle;
        }
    }
    EXPECT_EQ(CountStarting(here.Lines(), "STOP C1:"), 2);
    EXPECT_NEAR(0.99 + 2.0 / 3 * 0.01, 0.9967, 1e-4);
}

TEST(ClassicBeltDrive, BeltCountRoundsUpOnlyBeyondAHundredth)
{
    InFolder here;
    CParaData catalogue;
    CMotorFile& m = catalogue.MotorData();
    m.BeltLengths[0].Add(1000, 1.0);
    auto& speeds = m.DesignTables.Speeds[0];
    speeds.fill(-1);
    speeds[0] = 1000;
    speeds[1] = 2000;
    m.DesignTables.Diameters[0][0] = 100;
    m.DesignTables.RatedPower[0][0][0] = 1.3;
    m.DesignTables.RatedPower[0][1][0] = 1.3;
    const struct {
        double power;
        int belts;
    } cases[] = {{2.005, 2}, {2.02, 3}, {1.0, 1}, {0.001, 0}};
    for (const auto& c : cases) {
        double length = 0, centre = 0;
        // Equal pulleys wrap 180 degrees; one belt carries 1.3 kW at 1500 rpm; z = P.
        EXPECT_EQ(ComputeBeltCount(catalogue, 100, 100, 0, 1000, c.power, 1500, 1500, 1.0, 400, length, centre),
                  c.belts)
            << c.power;
        EXPECT_EQ(length, 1000);
    }
    EXPECT_TRUE(CheckBeltCount(0, 2));
    EXPECT_FALSE(CheckBeltCount(0, 3));
    EXPECT_TRUE(CheckBeltCount(3, 3));
    EXPECT_FALSE(CheckBeltCount(2, -1));
    EXPECT_EQ(CountStarting(here.Lines(), "STOP Belt Count:"), 2);

    // A small pulley missing from the table's columns, a speed past its rows, no lengths.
    double length = 0, centre = 0;
    EXPECT_EQ(ComputeBeltCount(catalogue, 90, 90, 0, 1000, 1, 1500, 1500, 1.0, 400, length, centre), -1);
    EXPECT_EQ(ComputeBeltCount(catalogue, 100, 100, 0, 1000, 1, 2500, 2500, 1.0, 400, length, centre), -1);
    EXPECT_EQ(ComputeBeltCount(catalogue, 100, 100, 1, 1000, 1, 1500, 1500, 1.0, 400, length, centre), -1);
    // At or below the first row the first two rows are read, never a row before the table.
    EXPECT_EQ(ComputeBeltCount(catalogue, 100, 100, 0, 1000, 2.6, 500, 500, 1.0, 400, length, centre), 3);
    const auto lines = here.Lines();
    EXPECT_EQ(CountStarting(lines, "STOP 原始数据中检测不到轮径90的信息"), 1);
    EXPECT_EQ(CountStarting(lines, "STOP 查找最接近的转速MaxSpeed:2500.000000的索引序号失败"), 1);
    EXPECT_EQ(CountStarting(lines, "STOP 皮带类型[2 1-SPZ 2-SPA 3-SPB 4-SPC]标准皮带信息为空"), 1);
    EXPECT_EQ(CountStarting(lines, "STOP 计算的皮带长度时返回假"), 1);
}

TEST(ClassicBeltDrive, SmallPulleyByShaftSpeedAndPower)
{
    InFolder here;
    const struct {
        double fanSpeed, motorSpeed, fanPulley, motorPulley, power;
        bool ok;
    } cases[] = {
        {900, 1300, 200, 95, 7, true},    // 1300 rpm: the 1200 row (nearer than 1440), 7.5 kW column: 95
        {900, 1300, 200, 94, 7, false},
        {900, 1320, 200, 95, 7, true},    // halfway between 1200 and 1440: the lower row
        {900, 1400, 200, 85, 7, true},    // the 1440 row: 85
        {1800, 1450, 80, 200, 2, true},   // the fan turns faster: its pulley is the small one, 1800 row, 3 kW: 63
        {1800, 1450, 62, 200, 2, false},
        {900, 400, 200, 100, 3.5, true},  // below 500 rpm the first row: 4 kW column 100
        {900, 4000, 200, 67, 4.5, true},  // from 2880 rpm the last row: 5 kW column 67
        {900, 1450, 200, 600, 250, false},  // 250 kW is beyond the power classes
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckMinPulleyDiameter(c.fanSpeed, c.motorSpeed, c.fanPulley, c.motorPulley, c.power), c.ok)
            << c.motorSpeed << " " << c.motorPulley;
    const auto lines = here.Lines();
    EXPECT_EQ(CountStarting(lines, "STOP Diam:94.000000(Min:95.000000)"), 1);
    EXPECT_EQ(CountStarting(lines, "STOP 功率250.000000不在范围内"), 1);
}

TEST(ClassicBeltDrive, GeometryOfTheDrive)
{
    EXPECT_NEAR(BeltPitchLength(500, 200, 100), 1000 + M_PI * 150 + 10000.0 / 2000, 1e-9);
    // The centre distance of a belt length inverts the pitch length.
    const double length = BeltPitchLength(640, 315, 160);
    EXPECT_NEAR(CentreDistanceForLength(315, 160, length), 640, 1);
    CFanModel model;
    model.Mounting = {300, 400, 900, 800};
    CMotor motor;
    motor.Mounting = {100, 132, 40};
    EXPECT_DOUBLE_EQ(LayoutCentreDistance(model, motor, false, 0, 0, 777), 777);
    EXPECT_DOUBLE_EQ(LayoutCentreDistance(model, motor, true, 0, 50, 0), std::hypot(400 + 50 + 100, 900 - 132 - 40));
    EXPECT_DOUBLE_EQ(LayoutCentreDistance(model, motor, true, 3, 0, 0), std::hypot(900 + 100, 800 - 172));
}

} // namespace classic::test
