#pragma once
// Date and time as the original platform held them: a double counting days since 30 December
// 1899, the fraction being the time of day.
#include <ctime>

namespace platform {

// The current local date and time.
double DateTimeNow();
// A moment given as seconds since 1970 (UTC), in local time.
double DateTimeFromUnix(std::time_t seconds);

} // namespace platform
