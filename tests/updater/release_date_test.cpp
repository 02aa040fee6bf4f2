#include "tests/support/TempFolder.h"
#include "updater/PublishedRelease.h"
#include "updater/ReleaseDate.h"

#include <gtest/gtest.h>

using renovo::ParseDate;

TEST(ReleaseDate, ParsesYearMonthDayAndRefusesEverythingElse)
{
    struct Case {
        const char* text;
        bool parses;
        const char* formatted; // when it parses
    };
    const std::vector<Case> table = {
        {"2014-8-1", true, "2014-08-01"},
        {"2014-08-01", true, "2014-08-01"},
        {"2014--8-1", true, "2014-08-01"},   // the empty piece is skipped
        {"-2014-8-1-", true, "2014-08-01"},
        {"2012-1-1", true, "2012-01-01"},
        {"2000-2-29", true, "2000-02-29"},
        {"9999-12-31", true, "9999-12-31"},
        {"1-1-1", true, "0001-01-01"},
        {"2014-8", false, ""},
        {"2014-8-1-5", false, ""},
        {"", false, ""},
        {"abc", false, ""},
        {"2014-x-1", false, ""},
        {"2014-13-1", false, ""},
        {"2014-2-29", false, ""},
        {"1900-2-29", false, ""},
        {"2014-8-32", false, ""},
        {"0-1-1", false, ""},
        {"2014-0-1", false, ""},
        {"2014/8/1", false, ""},
        {"99999999999-1-1", false, ""},
    };
    for (const Case& c : table) {
        int date = -12345;
        EXPECT_EQ(ParseDate(date, c.text), c.parses) << c.text;
        if (c.parses)
            EXPECT_EQ(renovo::FormatDate(date), c.formatted) << c.text;
        else
            EXPECT_EQ(date, -12345) << c.text << ": left unchanged";
    }
}

TEST(ReleaseDate, DayNumbersCountFromTheLastDaysOf1899)
{
    int d = 0;
    ASSERT_TRUE(renovo::EncodeDate(d, 1899, 12, 30));
    EXPECT_EQ(d, 0);
    ASSERT_TRUE(renovo::EncodeDate(d, 1900, 3, 1));
    EXPECT_EQ(d, 61);
    ASSERT_TRUE(renovo::EncodeDate(d, 2014, 8, 1));
    EXPECT_EQ(d, 41852);
    // Equal dates of two spellings; a later day is greater.
    int a = 0, b = 0;
    ASSERT_TRUE(ParseDate(a, "2014-8-1"));
    ASSERT_TRUE(ParseDate(b, "2014-08-01"));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(ParseDate(b, "2014-8-2"));
    EXPECT_GT(b, a);
    // A date that does not parse counts as 0, earlier than every release after 1899.
    EXPECT_GT(a, 0);
}

// The server's "config.txt" reads its date and checksum whatever its line ends: a file saved with
// CR alone, LF CR or CR CR LF is no one line.
TEST(ReleaseDate, ThePublishedReleaseReadsWhateverTheConfigsLineEnds)
{
    testsupport::TempFolder folder;
    const std::string sha(64, 'a');
    for (const std::string end : {"\r", "\n\r", "\r\r\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const std::string path =
            folder.Write("config.txt", "[time]" + end + "date=2024-3-15" + end + "[file]" + end + "sha256=" + sha + end);
        const renovo::PublishedRelease release = renovo::ReadPublishedRelease(path);
        int date = 0;
        ASSERT_TRUE(renovo::ParseDate(date, "2024-3-15"));
        EXPECT_EQ(release.date, date);
        EXPECT_EQ(release.sha256, sha);
    }
}
