#include "selection/BeltTables.h"

#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/Dialogs.h"
#include "tests/selection/vbelt/BeltCatalogue.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace beltfixture;
using catalogue::TableSpec;

// Section SPA with three rating rows in which the rating of the 100 mm pulley is linear between
// rows, a constant additional power per ratio class (0, 0.1, 0.2, 0.3 kW), standard lengths
// 1000, 1120, 1250, 2500 and pulleys of 100 and 200 mm; section SPB has a single rating row.
class BeltTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableSpec ratings;
        ratings.fields = {{"BeltType", CT_TEXT, 1, CT_TEXT}, {"sped", CT_INT, 1, CT_INT},
                          {"d100", CT_DOUBLE, 1, CT_DOUBLE}, {"d200", CT_DOUBLE, 1, CT_DOUBLE},
                          {"sped0", CT_DOUBLE, 1, CT_DOUBLE}, {"sped1", CT_DOUBLE, 1, CT_DOUBLE},
                          {"sped2", CT_DOUBLE, 1, CT_DOUBLE}, {"sped3", CT_DOUBLE, 1, CT_DOUBLE}};
        const auto rating = [&](const char* section, double speed, double d100) {
            ratings.records.push_back({Text(section), Number(speed), Number(d100), Number(2 * d100), Number(0),
                                       Number(0.1), Number(0.2), Number(0.3)});
        };
        rating("SPA", 700, 1.0);
        rating("SPA", 1450, 2.5);
        rating("SPA", 2900, 4.0);
        rating("SPB", 1450, 5.0);
        ReplaceTable(catalogue::SlotBeltPowerRatings, ratings);

        TableSpec pulleys;
        pulleys.fields = {{"BeltType", CT_TEXT, 1, CT_TEXT}, {"number", CT_INT, 1, CT_INT},
                          {"diameter", CT_INT, 1, CT_INT}, {"Sleeve", CT_INT, 1, CT_INT}};
        const auto pulley = [&](const char* section, int grooves, int diameter, int bush) {
            pulleys.records.push_back({Text(section), Number(grooves), Number(diameter), Number(bush)});
        };
        pulley("SPA", 1, 100, 1108);
        pulley("SPA", 1, 200, 1610);
        pulley("SPA", 2, 100, 1210);
        pulley("SPA", 2, 200, 2012);
        pulley("SPA", 1, 125, 1210);  // a pulley without a rating column
        pulley("SPB", 1, 100, 1108);
        ReplaceTable(catalogue::SlotPulleys, pulleys);

        TableSpec lengths;
        lengths.fields = {{"BeltType", CT_TEXT, 1, CT_TEXT}, {"STDLen", CT_INT, 1, CT_INT}, {"C3", CT_FLOAT, 1, CT_FLOAT}};
        for (auto [length, factor] : {std::pair{1000, 1.0}, {1120, 1.02}, {1250, 1.04}, {2500, 1.1}})
            lengths.records.push_back({Text("SPA"), Number(length), Number(factor)});
        lengths.records.push_back({Text("SPB"), Number(1000), Number(1.0)});
        ReplaceTable(catalogue::SlotBeltLengths, lengths);
    }

    // The power at which the drive needs just about `belts` belts, for a rating per belt of `rating`
    // (wrap and length factors 1).
    static double PowerFor(double belts, double rating) { return belts * rating / 1.3; }

    // 100 mm on both shafts at 1000 mm: wrap factor 1, length factor 1, small pulley at the motor.
    static int Belts(double power, int motorSpeed, double ratio, std::string_view section = "SPA")
    {
        double length = 0, centre = 0;
        return CountBelts(100, 100, section, 1000, power, 0, motorSpeed, ratio, length, centre);
    }

    // Pins the rating per belt to within a fraction of a percent: just under two belts' worth of
    // power needs two belts, 1 % more needs three.
    static void ExpectRating(int speed, double ratio, double rating)
    {
        EXPECT_EQ(Belts(PowerFor(1.999, rating), speed, ratio), 2) << speed << " rpm, i = " << ratio;
        EXPECT_EQ(Belts(PowerFor(2.02, rating), speed, ratio), 3) << speed << " rpm, i = " << ratio;
    }

    ScopedFileRestore restore{{catalogue::FileBelt}};
};

TEST_F(BeltTablesTest, NearestStandardLength)
{
    struct Case {
        double design, standard, factor;
    };
    const Case cases[] = {
        {1185, 1120, 1.02},  // the walk stops at 1250
        {1060, 1000, 1.0},   // equally near 1000 and 1120: the earlier
        {1061, 1120, 1.02},
        {1800, 1250, 1.04},
        {5000, 2500, 1.1},
        {10, 1000, 1.0},
    };
    for (const Case& c : cases) {
        double length = c.design, factor = 0;
        ASSERT_TRUE(NearestStandardBeltLength("SPA", length, factor)) << c.design;
        EXPECT_EQ(length, c.standard) << c.design;
        EXPECT_NEAR(factor, c.factor, 1e-6) << c.design;
    }
    double length = 1185, factor = 7;
    EXPECT_FALSE(NearestStandardBeltLength("SPC", length, factor));
    EXPECT_EQ(length, 1185);
    EXPECT_EQ(factor, 7);
    length = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(NearestStandardBeltLength("SPA", length, factor));
}

TEST_F(BeltTablesTest, NearestStandardLengthWithoutFactorIsFalseAfterTheGettersMessage)
{
    TableSpec lengths;
    lengths.fields = {{"BeltType", CT_TEXT, 1, CT_TEXT}, {"STDLen", CT_INT, 1, CT_INT}};
    lengths.records.push_back({Text("SPA"), Number(1000)});
    ReplaceTable(catalogue::SlotBeltLengths, lengths);
    platform::ScopedScriptedDialogs dialogs;
    double length = 990, factor = 0;
    EXPECT_FALSE(NearestStandardBeltLength("SPA", length, factor));
    EXPECT_EQ(length, 990);
    ASSERT_EQ(dialogs->shown.size(), 1u);
}

TEST_F(BeltTablesTest, RatingIsInterpolatedInTheSmallPulleySpeed)
{
    ExpectRating(1000, 1.0, 1.0 + 1.5 * 300 / 750);  // between the first two rows
    ExpectRating(1450, 1.0, 2.5);                    // on a row
    ExpectRating(2900, 1.0, 4.0);                    // on the last row
    ExpectRating(2000, 1.0, 2.5 + 1.5 * 550 / 1450);
    ExpectRating(500, 1.0, 1.0 - 1.5 * 200 / 750);   // below the first row: extrapolated
}

TEST_F(BeltTablesTest, AdditionalPowerByRatioClass)
{
    struct Case {
        double ratio, extra;
    };
    const Case cases[] = {{1.0, 0}, {1.05, 0}, {1.0501, 0.1}, {1.26, 0.1}, {1.3, 0.2}, {1.57, 0.2}, {1.58, 0.3}, {4, 0.3}};
    for (const Case& c : cases)
        ExpectRating(1450, c.ratio, 2.5 + c.extra);
}

TEST_F(BeltTablesTest, BeltCountRoundsUpOnlyPastOneHundredth)
{
    const double rating = 2.5;
    EXPECT_EQ(Belts(PowerFor(2.0, rating), 1450, 1.0), 2);
    EXPECT_EQ(Belts(PowerFor(2.005, rating), 1450, 1.0), 2);
    EXPECT_EQ(Belts(PowerFor(2.011, rating), 1450, 1.0), 3);
    EXPECT_EQ(Belts(PowerFor(0.5, rating), 1450, 1.0), 1);
    EXPECT_EQ(Belts(0, 1450, 1.0), 0);  // counted, but no drive: BeltCountAllowed refuses it
    EXPECT_FALSE(BeltCountAllowed(1, Belts(0, 1450, 1.0)));
}

TEST_F(BeltTablesTest, WrapAndLengthFactorsEnterTheCount)
{
    // Fan 200 mm, motor 100 mm on a 1120 mm belt: the small pulley is the motor's.
    double length = 0, centre = 0;
    const double c = CentreDistanceFromLength(200, 100, 1120);
    double wrap = 180 - 100 * 60 / c;
    ASSERT_TRUE(WrapAngleFactor(wrap));
    ASSERT_LT(wrap, 1.0);
    const double rating = 2.5 * wrap * 1.02;
    EXPECT_EQ(CountBelts(200, 100, "SPA", 1185, PowerFor(1.999, rating), 700, 1450, 1.0, length, centre), 2);
    EXPECT_EQ(CountBelts(200, 100, "SPA", 1185, PowerFor(2.02, rating), 700, 1450, 1.0, length, centre), 3);
    EXPECT_EQ(length, 1120);
    EXPECT_NEAR(centre, c, 1e-9);
    // The fan pulley is the small one: its speed is the one rated (here 2900 rpm, 4.0 kW).
    double angle = 180 - 100 * 60 / c;
    ASSERT_TRUE(WrapAngleFactor(angle));
    EXPECT_EQ(CountBelts(100, 200, "SPA", 1185, PowerFor(1.999, 4.0 * angle * 1.02), 2900, 1450, 1.0, length, centre), 2);
    EXPECT_EQ(CountBelts(100, 200, "SPA", 1185, PowerFor(2.02, 4.0 * angle * 1.02), 2900, 1450, 1.0, length, centre), 3);
}

TEST_F(BeltTablesTest, DrivesTheRatingsCannotCover)
{
    double length = 0, centre = 0;
    EXPECT_EQ(Belts(1, 2901, 1.0), -1);          // beyond the last row
    EXPECT_EQ(Belts(1, 1450, 1.0, "SPB"), -1);   // a section with a single row
    EXPECT_EQ(Belts(1, 1450, 1.0, "SPC"), -1);   // no standard lengths
    EXPECT_EQ(CountBelts(90, 90, "SPA", 1000, 1, 0, 1450, 1.0, length, centre), -1);    // no such pulley
    EXPECT_EQ(CountBelts(125, 125, "SPA", 1000, 1, 0, 1450, 1.0, length, centre), -1);  // no rating column
    EXPECT_EQ(CountBelts(0, 0, "SPA", 1000, 1, 0, 1450, 1.0, length, centre), -1);      // diameter 0
    // A belt too short for the pulleys.
    EXPECT_EQ(CountBelts(500, 200, "SPA", 100, 1, 0, 1450, 1.0, length, centre), -1);
    // A wrap angle below the table: pulleys far apart in size on a short belt.
    EXPECT_EQ(CountBelts(800, 100, "SPA", 2500, 1, 0, 1450, 1.0, length, centre), -1);
}

TEST_F(BeltTablesTest, TaperBushesOfBothPulleys)
{
    int fan = 0, motor = 0;
    ASSERT_TRUE(FindTaperBushes(2, "SPA", 200, 100, fan, motor));
    EXPECT_EQ(fan, 2012);
    EXPECT_EQ(motor, 1210);
    ASSERT_TRUE(FindTaperBushes(1, "SPA", 100, 200, fan, motor));
    EXPECT_EQ(fan, 1108);
    EXPECT_EQ(motor, 1610);
    fan = motor = 7;
    EXPECT_FALSE(FindTaperBushes(3, "SPA", 200, 100, fan, motor));
    EXPECT_FALSE(FindTaperBushes(1, "SPA", 200, 90, fan, motor));
    EXPECT_FALSE(FindTaperBushes(1, "SPC", 200, 100, fan, motor));
    EXPECT_EQ(fan, 7);
    EXPECT_EQ(motor, 7);
}

TEST_F(BeltTablesTest, FieldExistence)
{
    const CMyTable& ratings = TheDataMgr().Table(catalogue::SlotBeltPowerRatings);
    EXPECT_TRUE(TableHasField(ratings, "d100"));
    EXPECT_FALSE(TableHasField(ratings, "d90"));
    EXPECT_FALSE(TableHasField(ratings, "D100"));
}

} // namespace
