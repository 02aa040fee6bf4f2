#include "selection/BeltTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

TEST(BeltGeometryTest, CentreDistanceInvertsTheDesignLength)
{
    // L = 2C + pi (D + d) / 2 + (D - d)^2 / (4C) and back, over the pulleys and distances drives use
    // (the larger root: C above |D - d| / (2 sqrt 2)), both ways round.
    const int diameters[] = {63, 100, 140, 224, 400, 630, 1000};
    for (int big : diameters) {
        for (int small : diameters) {
            for (double c : {150.0, 300.0, 512.5, 900.0, 2000.0}) {
                if (c <= std::abs(big - small) / (2 * std::numbers::sqrt2))
                    continue;
                const double length = BeltDesignLength(c, big, small);
                const double expected = 2 * c + std::numbers::pi * (big + small) / 2 +
                                        (big - small) * (big - small) / (4 * c);
                EXPECT_NEAR(length, expected, 1e-9 * expected);
                EXPECT_NEAR(CentreDistanceFromLength(big, small, length), c, 1e-7 * c) << big << "/" << small;
                EXPECT_NEAR(CentreDistanceFromLength(small, big, length), c, 1e-7 * c);
            }
        }
    }
}

TEST(BeltGeometryTest, BeltTooShortForThePulleysHasNoCentreDistance)
{
    // Shorter than the two half circumferences: the radicand is negative.
    EXPECT_EQ(CentreDistanceFromLength(400, 100, 700), -1);
    // Long enough for the radicand, but the distance would not be positive.
    EXPECT_EQ(CentreDistanceFromLength(200, 200, 500), -1);
    EXPECT_EQ(CentreDistanceFromLength(200, 200, std::numeric_limits<double>::quiet_NaN()), -1);
    EXPECT_GT(CentreDistanceFromLength(200, 200, 1000), 0);
}

TEST(BeltGeometryTest, WrapAngleFactor)
{
    struct Case {
        double angle;
        bool accepted;
        double factor;
    };
    const Case cases[] = {
        {180, true, 1.00}, {77, true, 0.83},   {150, true, 0.98},       {158, true, 0.99},
        {90, true, 0.875}, {179, true, 1.00},  {78.5, true, 0.835},     {121, true, 0.945},
        {76.9, false, 76.9}, {180.1, false, 180.1}, {-5, false, -5},
    };
    for (const Case& c : cases) {
        double angle = c.angle;
        EXPECT_EQ(WrapAngleFactor(angle), c.accepted) << c.angle;
        EXPECT_NEAR(angle, c.factor, 1e-12) << c.angle;
    }
    double notANumber = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(WrapAngleFactor(notANumber));
}

TEST(BeltGeometryTest, SmallestSmallPulley)
{
    // The faster shaft's pulley is checked: here the motor's at 1440 rpm, 10 kW class -> 85 mm.
    EXPECT_TRUE(CheckMinSmallPulley(1000, 1440, 50, 85, 7.5));
    EXPECT_FALSE(CheckMinSmallPulley(1000, 1440, 500, 84, 7.5));
    // A design power of exactly 7.5 kW is in the 10 kW column (100 mm at 960 rpm), 7.4 in the
    // 7.5 kW one (95 mm).
    EXPECT_FALSE(CheckMinSmallPulley(500, 960, 0, 99, 7.5));
    EXPECT_TRUE(CheckMinSmallPulley(500, 960, 0, 100, 7.5));
    EXPECT_TRUE(CheckMinSmallPulley(500, 960, 0, 95, 7.4));
    // A fan faster than its motor: the fan pulley is the one checked.
    EXPECT_TRUE(CheckMinSmallPulley(1800, 1440, 85, 40, 7.5));
    EXPECT_FALSE(CheckMinSmallPulley(1800, 1440, 84, 400, 7.5));
    // 1320 rpm is equally near 1200 and 1440: the lower class (95 mm at 10 kW, 85 at 1440).
    EXPECT_FALSE(CheckMinSmallPulley(100, 1320, 0, 94, 9));
    EXPECT_TRUE(CheckMinSmallPulley(100, 1320, 0, 95, 9));
    EXPECT_FALSE(CheckMinSmallPulley(100, 1321, 0, 84, 9));  // nearer 1440
    EXPECT_TRUE(CheckMinSmallPulley(100, 1321, 0, 85, 9));
    // Outside the speed classes: the first and the last class.
    EXPECT_TRUE(CheckMinSmallPulley(10, 3000, 0, 80, 9));
    EXPECT_FALSE(CheckMinSmallPulley(10, 3000, 0, 79, 9));
    EXPECT_FALSE(CheckMinSmallPulley(10, 300, 0, 139, 9));
    // No class at 250 kW and above.
    EXPECT_TRUE(CheckMinSmallPulley(100, 2880, 0, 236, 249.9));
    EXPECT_FALSE(CheckMinSmallPulley(100, 2880, 0, 1000, 250));
}

TEST(BeltGeometryTest, BeltCountAllowed)
{
    struct Case {
        int section, belts;
        bool allowed;
    };
    const Case cases[] = {
        {0, 1, true}, {0, 2, true}, {0, 3, false}, {1, 2, true}, {1, 3, false}, {2, 3, true},
        {2, 4, false}, {3, 3, true}, {3, 0, false}, {3, -1, false}, {4, 1, false}, {-1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeltCountAllowed(c.section, c.belts), c.allowed) << c.section << " " << c.belts;
}

TEST(BeltGeometryTest, SectionNumbers)
{
    EXPECT_EQ(belt::SectionNumber("SPZ"), 0);
    EXPECT_EQ(belt::SectionNumber("SPC"), 3);
    EXPECT_EQ(belt::SectionNumber("spz"), -1);
}

} // namespace
