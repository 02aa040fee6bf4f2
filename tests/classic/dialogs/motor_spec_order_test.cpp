// The accessory panel's motor list: descriptions read, poles filtered, powers ordered by nearness.
#include "classic/catalogue/MotorSpecOrder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using classic::CPartSpec;
using classic::OrderMotorSpecs;
using classic::ParseMotorDescription;

namespace {

// Variants named after their descriptions, kept alive for the test.
class Motors {
public:
    Motors(std::initializer_list<const char*> descriptions)
    {
        for (const char* d : descriptions) {
            CPartSpec& spec = store_.emplace_back();
            spec.Name = std::string("M") + d;
            spec.FirstText = "DJ";
            spec.SecondText = d;
            specs_.push_back(&spec);
        }
    }
    std::vector<std::string> Ordered(double power, int poles, double shaftPower = 0) const
    {
        std::vector<std::string> names;
        for (const CPartSpec* spec : OrderMotorSpecs(specs_, power, poles, shaftPower))
            names.push_back(spec->SecondText);
        return names;
    }

private:
    std::deque<CPartSpec> store_;
    std::vector<const CPartSpec*> specs_;
};

using Names = std::vector<std::string>;

} // namespace

TEST(MotorDescription, FieldsAtSlashesAndDashes)
{
    struct Case {
        const char* text;
        double power;
        int poles;
        double third;
        int fourth;
    } cases[] = {
        {"5.5/4", 5.5, 4, 0, 0}, {"7.5", 7.5, 0, 0, 0}, {"11/6.9-1.5/2.7", 11, 6, 1.5, 2}, {" 4 / 2 ", 4, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const auto motor = ParseMotorDescription(c.text);
        ASSERT_TRUE(motor.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(motor->Power, c.power) << c.text;
        EXPECT_EQ(motor->Poles, c.poles) << c.text;
        EXPECT_DOUBLE_EQ(motor->Third, c.third) << c.text;
        EXPECT_EQ(motor->Fourth, c.fourth) << c.text;
    }
    for (const char* bad : {"Y132S-4", "5.5/four", "/4", "1e999/4"})
        EXPECT_FALSE(ParseMotorDescription(bad).has_value()) << bad;
}

TEST(MotorSpecOrder, EqualThenNearestLargerThenNearestSmaller)
{
    const Motors motors{"4/4", "11/4", "7.5/4", "5.5/4", "2/4", "7.5/4", "5.5/2"};
    // 11 kW is not the nearest larger power; 2 kW not the nearest smaller; the 2-pole motor is not
    // for a 4-pole fan.
    EXPECT_EQ(motors.Ordered(5.5, 4), (Names{"5.5/4", "7.5/4", "7.5/4", "4/4"}));
    // Without the fan's poles every class is offered, classes in pole order within each group.
    EXPECT_EQ(motors.Ordered(5.5, 0), (Names{"5.5/2", "5.5/4", "7.5/4", "7.5/4", "4/4"}));
    // A motor below the fan's shaft power cannot drive it: the nearest smaller one drops out when
    // it is below, stays when it is equal; the nearest of what is left is offered.
    EXPECT_EQ(motors.Ordered(5.5, 4, 4.5), (Names{"5.5/4", "7.5/4", "7.5/4"}));
    EXPECT_EQ(motors.Ordered(5.5, 4, 4), (Names{"5.5/4", "7.5/4", "7.5/4", "4/4"}));
    EXPECT_EQ(motors.Ordered(5.5, 4, 8), (Names{"11/4"}));
}

TEST(MotorSpecOrder, DescriptionsThatAreNoMotorFollowUnordered)
{
    Motors motors{"Y132S-4", "", "3/4", "5/10", "4"};
    // "4" has no poles: class of 2 poles, a smaller power than 4.5 next to the 4-pole 3 kW.
    EXPECT_EQ(motors.Ordered(4.5, 0), (Names{"4", "3/4", "Y132S-4", "", "5/10"}));
    EXPECT_EQ(motors.Ordered(4.5, 4), (Names{"4", "3/4", "Y132S-4", ""}));
}
