#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FormatDate, TheDayOfAMomentAsYearMonthDay)
{
    const struct {
        double moment;
        const char* expected;
    } cases[] = {
        {0, "1899-12-30"},
        {45366.75, "2024-03-15"}, // the time of day does not carry over
        {-0.5, "1899-12-30"},     // the whole part counts: half a day back is still the same day
        {-1, "1899-12-29"},
        {60, "1900-02-28"},
        {61, "1900-03-01"}, // no 29 February 1900
        {-693593, "0001-01-01"},
        {2958465.99, "9999-12-31"},
        {2958466, ""},
        {-693594, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FormatDate(c.moment), c.expected) << c.moment;
}
