/*
 * Tests of the belt-drive design: the pulley pairs tried around a required ratio, and the records
 * DesignBeltDrive leaves in GlobalCalResult, checked value by value against the fan laws, motor,
 * belt, bearing and noise formulas. The sample fixture loads the staged catalogue once and clears
 * GlobalCalResult before and after each test. Each test starts from SampleRequest, changes one
 * setting, runs DesignBeltDrive and reads the records by index. The derived fixtures swap the
 * motor or belt tables for small fixtures with ReplaceTable. A ScopedFileRestore member reads the
 * touched file back when the fixture object is destroyed, after TearDown.
 */
#include "selection/BeltDrive.h"

#include "common/HeaderConstants.h"
#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/Dialogs.h"
#include "selection/BeltTables.h"
#include "tests/selection/vbelt/BeltCatalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

namespace {

using namespace beltfixture;
using catalogue::TableSpec;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pointers in GlobalCalResult's own order, which the ordering check in the fan-law test relies on;
// rerunning DesignBeltDrive replaces the list they point into.
std::vector<CResultRecord*> Designs()
{
    std::vector<CResultRecord*> designs;
    for (int i = 0; i < GlobalCalResult().GetCount(); ++i)
        designs.push_back(GlobalCalResult().GetItem(i));
    return designs;
}

// A belt-driven candidate of the sample catalogue's KT4-72 A 5 at 1200 1/min, built by hand.
BeltDriveRequest SampleRequest()
{
    // All four pole counts and all four sections are enabled, so one run covers every motor speed
    // and section. The 15 % safety value shows up as the 1.15 factor on v[51], and the 800 mm
    // centre distance shows up in v[62] and the design length.
    BeltDriveRequest rq;
    rq.series = "KT4-72";
    rq.subType = "A";
    rq.modelName = "5";
    rq.fanSpeed = 1200;
    rq.requiredPower = 5.2;
    rq.dutyFlow = 8000;
    rq.totalPressure = 600;
    rq.staticPressure = 520;
    rq.efficiency = 80;
    rq.specificSound = 27;
    rq.ratedFlow = 6000;
    rq.poles = {true, true, true, true};
    rq.sections = {true, true, true, true};
    rq.centreDistance = 800;
    rq.safetyValue = 15;
    rq.useSafetyValue = true;
    return rq;
}

// Clearing in both SetUp and TearDown keeps records of one test from reaching the next, whatever
// order the tests run in.
class BeltDriveSampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSampleCatalogue();
        GlobalCalResult().Clear();
    }
    void TearDown() override { GlobalCalResult().Clear(); }
};

// The expectations fix the rule: a ratio between two entries gives the pair just above, then the
// one below (1.45 gives 2, 1). A ratio equal to an entry counts as just above it, so 1.4 gives 2,
// 1 and 1.6 gives only 2. Below the first entry only 0 is tried. With the flag set, every index is
// tried in order.
TEST(PulleyPairChoiceTest, PairsAroundTheRequiredRatio)
{
    const std::vector<double> ratios = {1.2, 1.4, 1.6};
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.45, false), ElementsAre(2, 1));
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.1, false), ElementsAre(0));   // below the first
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.7, false), ElementsAre(2));   // above the last
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.6, false), ElementsAre(2));   // equal to the last
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.4, false), ElementsAre(2, 1)); // equal to a middle one
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.2, false), ElementsAre(1, 0)); // equal to the first
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.45, true), ElementsAre(0, 1, 2));
    EXPECT_THAT(PulleyPairsToTry({}, 1.45, false), IsEmpty());
    EXPECT_THAT(PulleyPairsToTry({1.5}, 1.5, false), ElementsAre(0));
}

// The catalogue stores the pairs' ratios in single precision (1.2 and 1.6 round up, 1.4 down): a
// required ratio of the same decimal is equal to the pair's, as with exact ratios.
TEST(PulleyPairChoiceTest, RatiosReadInSinglePrecisionEqualTheirDecimals)
{
    // Read as float, 1.2 and 1.6 come out slightly above their decimals and 1.4 slightly below.
    // The results must still match the exact-ratio cases, and a NaN ratio tries no pair.
    const std::vector<double> ratios = {static_cast<float>(1.2), static_cast<float>(1.4), static_cast<float>(1.6)};
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.2, false), ElementsAre(1, 0));
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.4, false), ElementsAre(2, 1));
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.6, false), ElementsAre(2));
    EXPECT_THAT(PulleyPairsToTry(ratios, 1.45, false), ElementsAre(2, 1));
    EXPECT_THAT(PulleyPairsToTry(ratios, std::nan(""), false), IsEmpty());
}

TEST_F(BeltDriveSampleTest, DesignsFollowTheFanLawsFromTheCandidate)
{
    const BeltDriveRequest rq = SampleRequest();
    const int count = DesignBeltDrive(rq);
    ASSERT_GT(count, 0);
    ASSERT_EQ(count, GlobalCalResult().GetCount());

    std::set<int> sections;
    int speedUps = 0;
    std::tuple<double, double> previous{0, 0};
    for (const CResultRecord* d : Designs()) {
        const auto& v = d->values;
        EXPECT_EQ(d->kind, KindBeltDrive);
        // r is the drive's fan speed over the candidate's; flow scales with r, pressures with r
        // squared and power with r cubed.
        const double r = v[11] / rq.fanSpeed;
        EXPECT_DOUBLE_EQ(v[12], v[11] - rq.fanSpeed);
        EXPECT_NEAR(v[14], rq.dutyFlow * r, 1e-9 * v[14]);
        EXPECT_NEAR(v[15], rq.totalPressure * r * r, 1e-9 * v[15]);
        EXPECT_NEAR(v[16], rq.staticPressure * r * r, 1e-9 * v[16]);
        EXPECT_NEAR(v[17], v[15] - v[16], 1e-9 * v[15]);
        // Candidate shaft power in kW from flow, pressure and efficiency: 8000 * 600 * 100 / (80 *
        // 3600 * 1000) = 1.667 kW.
        const double candidatePower = rq.dutyFlow * rq.totalPressure * 100 / (rq.efficiency * 3600 * 1000);
        EXPECT_NEAR(v[18], candidatePower * r * r * r, 1e-9 * v[18]);
        EXPECT_NEAR(v[51], v[18] * 1.15, 1e-9 * v[51]);

        // The motor: the standard power above 5.2 kW, its speed by its poles.
        EXPECT_EQ(v[1], 5.5);
        // Nominal 50 Hz speeds by pole count; v[0] holds the pole count.
        const std::map<int, double> speeds = {{2, 2900}, {4, 1450}, {6, 970}, {8, 730}};
        EXPECT_EQ(v[2], speeds.at(static_cast<int>(v[0])));
        // Both motor texts hold the same name, which starts with the series prefix and ends with
        // the pole count.
        EXPECT_EQ(d->Text(0), d->Text(1));
        const std::string name = d->Text(0);
        EXPECT_EQ(name.substr(0, 4), "YE3-");
        EXPECT_EQ(name.substr(name.size() - 2), "-" + std::to_string(static_cast<int>(v[0])));
        // v[4] is the section index into hc::BeltSectionNames; v[54] is 0 for 50 Hz and 1 for 60
        // Hz, as the sixty-hertz test shows.
        EXPECT_EQ(d->Text(2), hc::BeltSectionNames.at(static_cast<std::size_t>(v[4])));
        EXPECT_EQ(v[54], 0);

        // Speeding up puts the larger pulley on the motor.
        EXPECT_NEAR(v[3], v[2] / v[11], 1e-12 * v[3]);
        if (v[2] < rq.fanSpeed) {
            ++speedUps;
            EXPECT_GT(v[11], v[2]);
            EXPECT_GE(v[5], v[6]);
        } else {
            EXPECT_LE(v[11], v[2]);
            EXPECT_LE(v[5], v[6]);
        }
        // Belt speed in m/s from the motor pulley in mm: a 100 mm pulley at 1450 1/min gives pi *
        // 100 * 1450 / 60000 = 7.59 m/s.
        EXPECT_NEAR(v[13], std::numbers::pi * v[5] * v[2] / 60000, 1e-12);
        EXPECT_DOUBLE_EQ(v[7], 0.75 * (v[5] + v[6]));
        EXPECT_DOUBLE_EQ(v[8], 2 * (v[5] + v[6]));

        // Belts, lengths and the centre distance.
        EXPECT_TRUE(BeltCountAllowed(static_cast<int>(v[4]), static_cast<int>(v[9])));
        // v[10] is the design length at the requested 800 mm. v[49] is the standard length chosen,
        // and v[50] is the centre distance recomputed for it.
        EXPECT_NEAR(v[10], BeltDesignLength(800, v[5], v[6]), 1e-9);
        EXPECT_NEAR(v[50], CentreDistanceFromLength(static_cast<int>(v[6]), static_cast<int>(v[5]), v[49]), 1e-9);
        EXPECT_GT(v[47], 0);
        EXPECT_GT(v[48], 0);
        EXPECT_EQ(v[52], 45);  // the fan's shaft
        EXPECT_EQ(v[53], v[0] == 8 ? 42 : 38);  // frame 160 for the 8-pole motor, else 132
        EXPECT_EQ(v[62], 800);

        // Bearing life of a single-inlet fan (BearLoad 32000 N).
        EXPECT_NEAR(v[55], 2 * std::numbers::pi * v[11] / 60, 1e-12);
        EXPECT_NEAR(v[56], v[1] * 1000 / v[55], 1e-9);
        EXPECT_NEAR(v[57], v[56] * 2000 / v[6], 1e-9);
        EXPECT_NEAR(v[58], 2 * v[57], 1e-9);
        // The 0.45 factor applies to the single-inlet series; the double-inlet test expects the
        // same formula without it.
        EXPECT_NEAR(v[59], std::pow(32000 / v[58], 3) * 16667 / v[11] * 0.45, 1e-9 * v[59]);
        EXPECT_NEAR(v[60], 4 * v[59], 1e-9 * v[60]);

        // Octave noise at the drive's speed replaced the estimate.
        EXPECT_EQ(v[19], v[37]);
        EXPECT_GT(v[46], 0);

        // Pole count, then section.
        const std::tuple<double, double> order{v[0], v[4]};
        EXPECT_LE(previous, order);
        previous = order;
        sections.insert(static_cast<int>(v[4]));
    }
    EXPECT_EQ(sections.size(), 4u);
    EXPECT_GT(speedUps, 0);  // the 6- and 8-pole motors drive the fan faster than they turn
}

// A rated flow of 1e6 lies beyond the octave rows, so v[19] keeps the estimate 10 log10(p² Q / 60)
// + Ks - 19.8, v[37] stays 0, and v[46] is 8 below v[19].
TEST_F(BeltDriveSampleTest, OctaveFailureKeepsTheEstimate)
{
    BeltDriveRequest rq = SampleRequest();
    rq.ratedFlow = 1e6;  // beyond the octave rows
    ASSERT_GT(DesignBeltDrive(rq), 0);
    for (const CResultRecord* d : Designs()) {
        const auto& v = d->values;
        const double expected = 10 * std::log10(v[15] * v[15] * v[14] / 60) + rq.specificSound - 19.8;
        EXPECT_NEAR(v[19], expected, 1e-9);
        EXPECT_EQ(v[37], 0);
        EXPECT_NEAR(v[46], v[19] - 8, 1e-9);
    }
}

// A double-inlet model: the life formula lacks the single-inlet 0.45 factor.
TEST_F(BeltDriveSampleTest, DoubleInletBearingsLastLonger)
{
    BeltDriveRequest rq = SampleRequest();
    rq.series = "KT11-74";
    rq.subType = "D";
    rq.modelName = "5D";
    rq.fanSpeed = 900;
    ASSERT_GT(DesignBeltDrive(rq), 0);
    for (const CResultRecord* d : Designs()) {
        const auto& v = d->values;
        EXPECT_NEAR(v[59], std::pow(32000 / v[58], 3) * 16667 / v[11], 1e-9 * v[59]);
    }
}

// Only the 4-pole motor at 60 Hz: 1740 1/min and flag v[54] = 1.
TEST_F(BeltDriveSampleTest, SixtyHertzMotorSpeeds)
{
    BeltDriveRequest rq = SampleRequest();
    rq.sixtyHertz = true;
    rq.poles = {false, true, false, false};
    ASSERT_GT(DesignBeltDrive(rq), 0);
    for (const CResultRecord* d : Designs()) {
        EXPECT_EQ(d->values[2], 1740);
        EXPECT_EQ(d->values[54], 1);
    }
}

TEST_F(BeltDriveSampleTest, SpeedToleranceIsInclusive)
{
    BeltDriveRequest rq = SampleRequest();
    rq.poles = {false, true, false, false};
    rq.sections = {false, false, true, false};
    ASSERT_GT(DesignBeltDrive(rq), 0);
    // A copy, because the next DesignBeltDrive replaces the records the pointers refer to.
    const CResultRecord first = [] {
        CResultRecord copy;
        copy.Assign(*GlobalCalResult().GetItem(0));
        return copy;
    }();
    const double speed = first.values[11];
    ASSERT_GT(speed, 1100);  // so that speed - 20 and speed - 21 keep the deviation exact
    const auto hasFirst = [&] {
        for (const CResultRecord* d : Designs())
            if (d->values[5] == first.values[5] && d->values[6] == first.values[6])
                return true;
        return false;
    };

    // With a fan speed exactly 20 below the first pair's speed, its deviation is exactly 20 and it
    // still passes. At 21 below it is dropped. Every remaining design keeps |v[12]| within 20.
    rq.speedTolerance = true;
    rq.allowedSpeedDeviation = 20;
    rq.fanSpeed = speed - 20;
    DesignBeltDrive(rq);
    EXPECT_TRUE(hasFirst());
    for (const CResultRecord* d : Designs())
        EXPECT_LE(std::fabs(d->values[12]), 20);
    rq.fanSpeed = speed - 21;
    DesignBeltDrive(rq);
    EXPECT_FALSE(hasFirst());
    for (const CResultRecord* d : Designs())
        EXPECT_LE(std::fabs(d->values[12]), 20);
}

// Each limit passes a design whose value equals the limit and drops it once the limit moves just
// past it.
TEST_F(BeltDriveSampleTest, BeltSpeedAndBearingLifeLimits)
{
    BeltDriveRequest rq = SampleRequest();
    const int all = DesignBeltDrive(rq);
    double fastest = 0, longest = 0;
    for (const CResultRecord* d : Designs()) {
        fastest = std::max(fastest, d->values[13]);
        longest = std::max(longest, d->values[59]);
    }

    rq.limitBeltSpeed = true;
    rq.maxBeltSpeed = fastest;  // equal passes
    EXPECT_EQ(DesignBeltDrive(rq), all);
    rq.maxBeltSpeed = fastest - 0.01;
    EXPECT_LT(DesignBeltDrive(rq), all);
    for (const CResultRecord* d : Designs())
        EXPECT_LE(d->values[13], rq.maxBeltSpeed);

    rq.limitBeltSpeed = false;
    rq.minBearingLife = longest;
    EXPECT_GE(DesignBeltDrive(rq), 1);
    for (const CResultRecord* d : Designs())
        EXPECT_GE(d->values[59], longest);
    rq.minBearingLife = longest * 1.01;
    EXPECT_EQ(DesignBeltDrive(rq), 0);
}

// A stale record is added before each case so the count check proves DesignBeltDrive empties the
// list even when it designs nothing. The captureless lambdas convert to the plain function pointer
// in Case.
TEST_F(BeltDriveSampleTest, NothingToDesignForClearsTheList)
{
    struct Case {
        const char* what;
        void (*change)(BeltDriveRequest&);
    };
    const Case cases[] = {
        {"unknown model", [](BeltDriveRequest& rq) { rq.modelName = "99"; }},
        {"unknown series", [](BeltDriveRequest& rq) { rq.series = "XX-1"; }},
        {"no centre distance", [](BeltDriveRequest& rq) { rq.centreDistance = 0; }},
        {"negative centre distance", [](BeltDriveRequest& rq) { rq.centreDistance = -500; }},
        {"no fan speed", [](BeltDriveRequest& rq) { rq.fanSpeed = 0; }},
        {"no motor brand", [](BeltDriveRequest& rq) { rq.motorBrand = "NONE"; }},
        {"no poles", [](BeltDriveRequest& rq) { rq.poles = {}; }},
        {"no sections", [](BeltDriveRequest& rq) { rq.sections = {}; }},
    };
    for (const Case& c : cases) {
        CResultRecord stale;
        GlobalCalResult().AddCopy(stale);
        BeltDriveRequest rq = SampleRequest();
        c.change(rq);
        EXPECT_EQ(DesignBeltDrive(rq), 0) << c.what;
        EXPECT_EQ(GlobalCalResult().GetCount(), 0) << c.what;
    }
}

// The candidate record carries series, subtype and model in texts 0 to 2. Its values at 0, 1, 7,
// 8, 9, 10 and 46 carry fan speed, efficiency, specific sound, total and static pressure, required
// power and rated flow. After TakeCandidate the request must design byte for byte the same records
// as the hand-built one.
TEST_F(BeltDriveSampleTest, TakesTheCandidatesValues)
{
    CResultRecord candidate;
    candidate.SetText(0, "KT4-72");
    candidate.SetText(1, "A");
    candidate.SetText(2, "5");
    const std::pair<int, double> values[] = {{0, 1200}, {1, 80}, {7, 27}, {8, 600}, {9, 520}, {10, 5.2}, {46, 6000}};
    for (auto [i, value] : values)
        candidate.values[i] = value;
    BeltDriveRequest rq = SampleRequest();
    BeltDriveRequest taken = SampleRequest();
    taken.series = taken.subType = taken.modelName = "";
    taken.fanSpeed = taken.efficiency = taken.specificSound = taken.totalPressure = taken.staticPressure = 0;
    taken.requiredPower = taken.ratedFlow = 0;
    taken.TakeCandidate(candidate);

    const int count = DesignBeltDrive(rq);
    // Copied, because the second run replaces GlobalCalResult's records.
    CCalResult expected;
    expected.CopyFrom(GlobalCalResult());
    ASSERT_EQ(DesignBeltDrive(taken), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(std::memcmp(expected.GetItem(i)->values, GlobalCalResult().GetItem(i)->values, ResultValueBytes), 0);
        EXPECT_EQ(std::memcmp(expected.GetItem(i)->texts, GlobalCalResult().GetItem(i)->texts, ResultTextBytes), 0);
    }
}

// Motors of a small fixture table: the look-up starts with the category of the series' selection
// entry (0101), then type, brand and poles.
class BeltDriveMotorTest : public BeltDriveSampleTest {
protected:
    // Fields in the order the records below fill them: Category, type, brand, Pole, Pole2, Power,
    // Sped_50, Sped_60, BoreDia, specs, MotorName. Every fixture motor is 4-pole at 1450 and 1740
    // 1/min.
    void SetUp() override
    {
        BeltDriveSampleTest::SetUp();
        TableSpec motors = NumberTable({"Category", "type", "brand"}, {});
        motors.fields.push_back({"Pole", CT_INT, 1, CT_INT});
        motors.fields.push_back({"Pole2", CT_INT, 1, CT_INT});
        for (const char* name : {"Power", "Sped_50", "Sped_60", "BoreDia"})
            motors.fields.push_back({name, CT_DOUBLE, 1, CT_DOUBLE});
        for (const char* name : {"specs", "MotorName"})
            motors.fields.push_back({name, CT_TEXT, 1, CT_TEXT});
        const auto motor = [&](const char* category, const char* type, const char* brand, int poles, double power,
                               const char* name) {
            motors.records.push_back({Text(category), Text(type), Text(brand), Number(poles), Number(0),
                                      Number(power), Number(1450), Number(1740), Number(38), Text(name), Text(name)});
        };
        motor("0101", "ptdj", "VORK", 4, 11, "V11");
        motor("0101", "ptdj", "VORK", 4, 7.5, "V7.5");
        motor("0101", "ptdj", "ABB", 4, 5.5, "A5.5");
        motor("0101", "jqdj", "VORK", 4, 5.5, "J5.5");
        // Would be chosen for 5.5 kW if the category were not part of the look-up.
        motor("0102", "ptdj", "VORK", 4, 5.5, "C5.5");  // another category
        ReplaceTable(catalogue::SlotMotors, motors);
    }

    static std::set<std::string> MotorNames()
    {
        std::set<std::string> names;
        for (const CResultRecord* d : Designs())
            names.insert(d->Text(0));
        return names;
    }

    // Constructed before SetUp and destroyed after TearDown, so the motor file is read back after
    // every test of this fixture.
    ScopedFileRestore restore{{catalogue::FileMotor}};
};

// With the request's default type and brand, only the two VORK ptdj rows of category 0101 remain;
// the smallest power not below 5.2 kW is 7.5.
TEST_F(BeltDriveMotorTest, SmallestStandardPowerOfTheDefaultTypeAndBrand)
{
    BeltDriveRequest rq = SampleRequest();
    rq.poles = {false, true, false, false};
    ASSERT_GT(DesignBeltDrive(rq), 0);  // 5.2 kW: no 5.5 kW motor of the category, type and brand
    EXPECT_EQ(MotorNames(), std::set<std::string>{"V7.5"});

    rq.motorBrand = "ABB";
    ASSERT_GT(DesignBeltDrive(rq), 0);
    EXPECT_EQ(MotorNames(), std::set<std::string>{"A5.5"});
    rq.motorBrand = "";
    rq.motorType = "jqdj";
    ASSERT_GT(DesignBeltDrive(rq), 0);
    EXPECT_EQ(MotorNames(), std::set<std::string>{"J5.5"});

    rq.motorType = "";
    // 12 kW is above every fixture motor, the largest being 11 kW.
    rq.requiredPower = 12;  // above every motor of the type
    EXPECT_EQ(DesignBeltDrive(rq), 0);
    rq.requiredPower = 5.2;
    // Every fixture motor is 4-pole, so the other pole counts find none.
    rq.poles = {true, false, true, true};  // no motors of these poles
    EXPECT_EQ(DesignBeltDrive(rq), 0);
}

// The motor named by motorSpecs is used for all four pole counts, although its row is 4-pole, and
// its power is 11 kW.
TEST_F(BeltDriveMotorTest, NamedMotorServesEveryPoleCount)
{
    BeltDriveRequest rq = SampleRequest();
    rq.motorSpecs = "V11";
    ASSERT_GT(DesignBeltDrive(rq), 0);
    EXPECT_EQ(MotorNames(), std::set<std::string>{"V11"});
    std::set<double> poles;
    for (const CResultRecord* d : Designs()) {
        poles.insert(d->values[0]);
        EXPECT_EQ(d->values[1], 11);
    }
    EXPECT_EQ(poles, (std::set<double>{2, 4, 6, 8}));
}

// Belt tables of three sections alike, except that section SPA's only pair has a ratio in the
// highest class, whose additional-power column the ratings lack.
class BeltDriveSectionGuardTest : public BeltDriveSampleTest {
protected:
    void SetUp() override
    {
        BeltDriveSampleTest::SetUp();
        TableSpec ratings;
        // Ratings lack sped3, the column of the highest ratio class, which the SPA pair's ratio of
        // 1.6 needs.
        ratings.fields = {{"BeltType", CT_TEXT, 1, CT_TEXT}, {"sped", CT_INT, 1, CT_INT}};
        for (const char* name : {"d100", "d125", "d160", "sped0", "sped1", "sped2"})
            ratings.fields.push_back({name, CT_DOUBLE, 1, CT_DOUBLE});
        TableSpec pulleys = NumberTable({"BeltType"}, {"number", "diameter", "Sleeve"}, CT_INT);
        TableSpec lengths = NumberTable({"BeltType"}, {"STDLen"}, CT_INT);
        lengths.fields.push_back({"C3", CT_FLOAT, 1, CT_FLOAT});
        TableSpec pairs = NumberTable({"BeltType"}, {"Fdiameter", "Mdiameter"}, CT_INT);
        pairs.fields.push_back({"Speedratio", CT_FLOAT, 1, CT_FLOAT});
        for (const char* section : {"SPZ", "SPA", "SPB"}) {
            for (double speed : {700, 1450, 2900})
                ratings.records.push_back({Text(section), Number(speed), Number(speed / 700), Number(speed / 600),
                                           Number(speed / 500), Number(0), Number(0.1), Number(0.2)});
            for (int diameter : {100, 125, 160})
                pulleys.records.push_back({Text(section), Number(1), Number(diameter), Number(1108)});
            for (int length : {1000, 1250, 1400, 1600})
                lengths.records.push_back({Text(section), Number(length), Number(1)});
            if (std::string_view(section) == "SPA")
                pairs.records.push_back({Text(section), Number(160), Number(100), Number(1.6)});
            else
                pairs.records.push_back({Text(section), Number(125), Number(100), Number(1.25)});
        }
        ReplaceTable(catalogue::SlotBeltPowerRatings, ratings);
        ReplaceTable(catalogue::SlotPulleys, pulleys);
        ReplaceTable(catalogue::SlotBeltLengths, lengths);
        ReplaceTable(catalogue::SlotPulleyPairs, pairs);
    }

    ScopedFileRestore restore{{catalogue::FileBelt}};
};

TEST_F(BeltDriveSectionGuardTest, MissingFieldEndsOnlyItsSection)
{
    // Records the dialog the field getter raises, so the test can count it.
    platform::ScopedScriptedDialogs dialogs;
    BeltDriveRequest rq = SampleRequest();
    rq.poles = {false, true, false, false};
    rq.fanSpeed = 1160;  // 1450 / 1.25
    rq.requiredPower = 1.0;
    rq.centreDistance = 500;
    // Only SPZ (0) and SPB (2) give a design. SPA ends at its missing column without stopping the
    // other sections.
    ASSERT_EQ(DesignBeltDrive(rq), 2);
    EXPECT_EQ(GlobalCalResult().GetItem(0)->values[4], 0);
    EXPECT_EQ(GlobalCalResult().GetItem(1)->values[4], 2);
    EXPECT_EQ(dialogs->shown.size(), 1u);  // the getter's message about "sped3"
    for (const CResultRecord* d : Designs()) {
        EXPECT_EQ(d->values[9], 1);
        EXPECT_EQ(d->values[6], 125);
        EXPECT_EQ(d->values[5], 100);
        EXPECT_NEAR(d->values[11], 1160, 1e-3);
        EXPECT_NEAR(d->values[12], 0, 1e-3);
        EXPECT_EQ(d->values[49], 1400);  // design length 1000 + 353.4 + 0.3: nearest 1400
    }
}

} // namespace
