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

TEST(FormatDateTimeText, TheMomentToTheSecondAfterRoundingToTheMillisecond)
{
    const struct {
        double moment;
        const char* expected;
    } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {45366.75, "2024-03-15 18:00:00"},
        {45366.5 + 1.0 / 86400 - 0.0004 / 86400, "2024-03-15 12:00:01"}, // 0.9996 s rounds to the full second
        {45366 + 86399.9996 / 86400, "2024-03-16 00:00:00"},              // and into the next day
        {-1.25, "1899-12-29 06:00:00"},                                    // before 1899 the time counts back
        {2958465.5, "9999-12-31 12:00:00"},
        {2958466, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FormatDateTimeText(c.moment), c.expected) << c.moment;
}
