#pragma once
// Release dates as the updater compares them: a day number counted from 30 December 1899 (the
// original platform's date serial), so that a date that does not parse (0) is earlier than every
// real release.
#include <string>
#include <string_view>

namespace renovo {

// The day number of a calendar date; false for a date that does not exist (years 1 to 9999).
bool EncodeDate(int& date, int year, int month, int day);
// "year-month-day": the text is split at '-' with empty pieces skipped; exactly three pieces, each
// a decimal integer, that make a real date. Otherwise false, and `date` is left as it was.
bool ParseDate(int& date, std::string_view text);
// "yyyy-mm-dd".
std::string FormatDate(int date);

} // namespace renovo
