#include "platform/base/DateTime.h"

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double UnixEpochDays = 25569.0;
constexpr long long MsPerDay = 86400000;
// 1 January 0001 and 31 December 9999 as day counts.
constexpr double FirstDay = -693593.0;
constexpr double LastDay = 2958466.0;

struct CivilDate {
    long long year;
    unsigned month, day;
};

// The proleptic Gregorian date of a count of days since 1 January 1970.
CivilDate CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace

std::string FormatDateTimeText(double dateTime)
{
    if (!(dateTime >= FirstDay && dateTime < LastDay))
        return {};
    const long long total = std::llround(dateTime * MsPerDay);
    const long long days = total / MsPerDay; // toward zero: before 1899 the time of day counts back
    const long long ms = (total < 0 ? -total : total) % MsPerDay;
    const CivilDate date = CivilFromDays(days - static_cast<long long>(UnixEpochDays));
    const long long seconds = ms / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", date.year, date.month, date.day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

double DateTimeFromUnix(std::time_t seconds)
{
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The local wall-clock time read as if it were UTC gives the local day count.
    const std::time_t wall = ::timegm(&local);
    return UnixEpochDays + static_cast<double>(wall) / 86400.0;
}

double DateTimeNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return DateTimeFromUnix(ts.tv_sec) + static_cast<double>(ts.tv_nsec / 1000000) / 86400000.0;
}

} // namespace platform
