#include "platform/base/DateTime.h"

namespace platform {

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double UnixEpochDays = 25569.0;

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
    return DateTimeFromUnix(ts.tv_sec) + static_cast<double>(ts.tv_nsec / 1000000) / 86400000.0;
}

} // namespace platform
