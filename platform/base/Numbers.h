#pragma once
// Numbers as text, independent of the process locale (Qt sets it from the environment).
//
// The C-rule functions behave as the C library does in the "C" locale. FormatFloat and FloatToStr
// emulate the original platform's number formatting: the value is first taken to 15 significant
// decimal digits, then rounded half away from zero on those decimal digits (printf rounds ties to
// even on the binary value, which differs for 12.25 -> "12.3" and 1499.5 -> "1500").
#include <cstdarg>
#include <string>
#include <string_view>

namespace platform {

// C rules: leading white space, optional sign, digits; parsing stops at the first other character.
long long CAtol(std::string_view text);
int CAtoi(std::string_view text);
// strtod in the "C" locale; *used receives the number of characters taken (0 when none).
double CStrtod(std::string_view text, std::size_t* used = nullptr);
double CAtof(std::string_view text);

// Whole-text conversions (surrounding blanks allowed); false when the text is not a number.
bool TryParseDouble(std::string_view text, double& value);
// TryParseDouble, and whether the text is what FloatToStr writes of the number (IsFloatToStrText).
bool TryParseDouble(std::string_view text, double& value, bool& isFloatToStrText);
bool TryParseInt(std::string_view text, long long& value);

// The platform's strict conversions: the whole text (blanks around allowed) must be a number that
// fits, else platform::Exception with the platform's conversion message ("'x' is not a valid
// integer value", "'x' is not a valid floating point value").
int StrToInt(std::string_view text);
double StrToFloat(std::string_view text);

// printf in the "C" locale.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VSprintf(const char* format, va_list args);

// Runs the enclosed code under the C numeric rules on this thread, for outside libraries that
// format numbers with the process locale (libxlsxwriter writes "0,3" under de_DE otherwise).
class ScopedCNumericLocale {
public:
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
    void* previous_;
};

std::string IntToStr(long long value);                 // "%d"
std::string FormatFixed(double value, int decimals);  // "%.Nf"; "%f" is FormatFixed(v, 6)

// The original platform's pattern formatting: "0", "0.0", "0.00", "#,##0.00", "0.###" and the like.
std::string FormatFloat(std::string_view pattern, double value);
// The original platform's general number text: up to 15 significant digits, no trailing zeros,
// exponent form only beyond 15 integer digits or below 1E-5 (250000 * 4 gives "1000000").
std::string FloatToStr(double value);
// Whether `text` is what FloatToStr writes of the number it reads as ("1250", "-0.05", "12.5",
// not "012", "12.50", "1E-6" or "-0"), so that a reader may keep it in place of writing the number
// again.
bool IsFloatToStrText(std::string_view text);

} // namespace platform
