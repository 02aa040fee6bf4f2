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
// The day of a moment as "yyyy-mm-dd" (the day is the whole part, as the original counted it, so
// -0.5 is still 30 December 1899); "" for a moment that is no number or lies outside the years
// 1 to 9999.
std::string FormatDate(double dateTime);
// The moment as "yyyy-MM-dd hh:mm:ss", the value first rounded to the millisecond as the original
// did (so 23:59:59.9996 is the next day). Empty for a value outside the years 1 to 9999 or not a
// number.
std::string FormatDateTimeText(double dateTime);

} // namespace platform
