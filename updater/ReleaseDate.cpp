/*
 * Converts between calendar dates and day numbers counted from 1899-12-30, using integer whole-day
 * arithmetic on the proleptic Gregorian calendar. ParseDate splits the text, converts each piece
 * to an int and lets EncodeDate check that the date exists. FormatDate turns a day number back
 * into text, so a date that parses formats back to the same day. kEpoch is subtracted on encoding
 * and added on decoding, so 1899-12-31 is day 1.
 */
#include "updater/ReleaseDate.h"

#include "common/MyList.h"
#include "platform/base/Numbers.h"
#include "selection/Cal_kernel.h"

#include <climits>

namespace renovo {
namespace {

// Days from 1 March of year 0 style civil reckoning (proleptic Gregorian), after H. Hinnant.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February are counted with the previous year, so a leap day falls at the end of a
    // counted year.
    y -= m <= 2;
    // Subtracting first makes the division round down for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, unsigned& month, unsigned& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

// With this offset, EncodeDate(1900, 1, 1) gives 2.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool ToInt(const std::string& text, int& value)
{
    long long v = 0;
    // Values outside int fail instead of wrapping, so "3000000000" is rejected.
    if (!platform::TryParseInt(text, v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

bool EncodeDate(int& date, int year, int month, int day)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years 1 to 9999 keep FormatDate's four digits exact.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // February 2024 allows 29 days; February 1900 allows 28, since 1900 is divisible by 100 but
    // not by 400.
    const int last = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day > last)
        return false;
    date = static_cast<int>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch);
    return true;
}

bool ParseDate(int& date, std::string_view text)
{
    CMyList_S<std::string> pieces;
    SplitToList(text, pieces, '-');
    if (pieces.Count() != 3)
        return false;
    int year = 0, month = 0, day = 0;
    if (!ToInt(pieces.Get(0), year) || !ToInt(pieces.Get(1), month) || !ToInt(pieces.Get(2), day))
        return false;
    // The date is written only when EncodeDate succeeds.
    return EncodeDate(date, year, month, day);
}

std::string FormatDate(int date)
{
    int year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(static_cast<long long>(date) + kEpoch, year, month, day);
    // Day 0 formats as "1899-12-30".
    return platform::Sprintf("%04d-%02u-%02u", year, month, day);
}

} // namespace renovo
