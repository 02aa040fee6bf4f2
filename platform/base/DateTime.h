#pragma once
// Date and time as the original platform held them: a double counting days since 30 December
// 1899, the fraction being the time of day.
#include <ctime>
#include <string>

namespace platform {

// The current local date and time.
double DateTimeNow();
// A moment given as seconds since 1970 (UTC), in local time.
double DateTimeFromUnix(std::time_t seconds);
// The moment as "yyyy-MM-dd hh:mm:ss", the value first rounded to the millisecond as the original
// did. Empty for a value outside the years 1 to 9999 or not a number.
std::string FormatDateTimeText(double dateTime);

} // namespace platform
