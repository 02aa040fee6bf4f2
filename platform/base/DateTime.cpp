#include "platform/base/DateTime.h"

#include "platform/base/Numbers.h"

#include <chrono>
#include <cmath>

namespace platform {

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double UnixEpochDays = 25569.0;
constexpr long long MsPerDay = 86400000;
// Day counts of 1 January 0001 and 31 December 9999.
constexpr double FirstDay = -693593.0, LastDay = 2958465.0;

// "yyyy-mm-dd" of a whole day count inside the years 1 to 9999.
std::string DayText(long long day)
{
    using namespace std::chrono;
    const year_month_day ymd{sys_days{year{1899} / December / 30} + days{static_cast<long>(day)}};
    return Sprintf("%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                   static_cast<unsigned>(ymd.day()));
}

} // namespace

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
    // Things made in a burst (the items of an imported list) ask for the time thousands of times
    // within one second: that second's local time is worked out once.
    thread_local std::time_t lastSecond = -1;
    thread_local double lastSecondDays = 0;
    if (ts.tv_sec != lastSecond) {
        lastSecondDays = DateTimeFromUnix(ts.tv_sec);
        lastSecond = ts.tv_sec;
    }
    return lastSecondDays + static_cast<double>(ts.tv_nsec / 1000000) / 86400000.0;
}

std::string FormatDate(double dateTime)
{
    if (!std::isfinite(dateTime))
        return {};
    const double day = std::trunc(dateTime);
    if (day < FirstDay || day > LastDay)
        return {};
    return DayText(static_cast<long long>(day));
}

std::string FormatDateTimeText(double dateTime)
{
    if (!(dateTime >= FirstDay && dateTime < LastDay + 1))
        return {};
    const long long total = std::llround(dateTime * MsPerDay);
    const long long day = total / MsPerDay; // toward zero: before 1899 the time of day counts back
    if (day > static_cast<long long>(LastDay))
        return {};
    const long long seconds = (total < 0 ? -total : total) % MsPerDay / 1000;
    return DayText(day) + Sprintf(" %02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace platform
