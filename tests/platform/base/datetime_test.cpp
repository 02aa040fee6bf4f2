/*
 * Checks that a count of days since 1899-12-30, with the fraction as the time of day, becomes
 * year-month-day hour:minute:second text, and that counts past the year 9999, before the year 1,
 * NaN or infinity give an empty string.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DateTimeText, DaysSince1899AsDateAndTime)
{
    struct Case {
        double value;
        const char* text;
    };
    // Days 1 and 2 step a day at a time across the end of 1899, and 43890 lands on 29 February, so
    // leap days are counted.
    const Case cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.0, "1899-12-31 00:00:00"},
        {2.0, "1900-01-01 00:00:00"},
        {25569.0, "1970-01-01 00:00:00"},
        {36526.5, "2000-01-01 12:00:00"},
        {43890.0, "2020-02-29 00:00:00"},
        {45658.75, "2025-01-01 18:00:00"},
        // Rounded to the millisecond first, then the seconds cut: 23:59:59.9996 is the next day.
        {45658.0 + 86399.9996 / 86400.0, "2025-01-02 00:00:00"},
        {45658.0 + 86399.4 / 86400.0, "2025-01-01 23:59:59"},
        // Before 1899 the fraction still counts the time of day.
        {-1.25, "1899-12-29 06:00:00"},
        {2958465.0, "9999-12-31 00:00:00"},
        {-693593.0, "0001-01-01 00:00:00"},
        {2958466.0, ""},
        {-700000.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(platform::FormatDateTimeText(c.value), c.text);
    }
}

// Only the length and the century are checked, since the clock's value changes between runs.
TEST(DateTimeText, TodayFromTheClock)
{
    const std::string text = platform::FormatDateTimeText(platform::DateTimeNow());
    ASSERT_EQ(text.size(), 19u);
    EXPECT_EQ(text.substr(0, 2), "20");
}
