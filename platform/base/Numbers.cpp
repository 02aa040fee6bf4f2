#include "platform/base/Numbers.h"

#include "platform/base/Exception.h"

#include <cstdint>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace platform {
namespace {

locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// Switches this thread to the "C" locale for the scope of one call.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A value as decimal digits: value = 0.d1 d2 d3 ... * 10^exponent (digits without leading zeros).
struct Decimal {
    bool negative = false;
    std::string digits; // empty for zero
    int exponent = 0;
};

// The value taken to 15 significant digits, trailing zeros dropped.
//
// The shortest digits that read back as the value come first, as they cost a fraction of digits to
// a set precision. When they are 15 or fewer they are the 15-digit rounding itself: a normal value
// lies within half a unit of its last binary place of them, far less than half a step of the
// fifteenth decimal digit, so no other 15-digit decimal is nearer. Longer ones are rounded to 15
// digits.
Decimal ToDecimal15(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0.0)
        return d;
    char buffer[64];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    // More than 15 digits and the point before the exponent; below the normal range the binary
    // places are too few for the shortest digits to be the 15-digit ones.
    if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find('e') > 16 ||
        value < std::numeric_limits<double>::min())
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    std::string_view s(buffer, static_cast<std::size_t>(end - buffer)); // d[.ddd]e[+-]xx
    const std::size_t e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.')
            d.digits += c;
    int exp10 = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Rounds half away from zero to `decimals` digits after the point; returns integer and fraction digits.
void RoundDecimal(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart)
{
    // Digit string positioned so that index (exponent - 1) is the units digit.
    std::string all;
    int pointPos; // number of digits before the decimal point in `all`
    if (d.exponent > 0) {
        all = d.digits;
        if (static_cast<int>(all.size()) < d.exponent)
            all.append(static_cast<std::size_t>(d.exponent) - all.size(), '0');
        pointPos = d.exponent;
    } else {
        all = std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
        all.insert(all.begin(), '0');
        pointPos = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(pointPos + decimals);
    if (all.size() < keep)
        all.append(keep - all.size(), '0');
    const bool roundUp = all.size() > keep && all[keep] >= '5';
    all.resize(keep);
    if (roundUp) {
        int i = static_cast<int>(keep) - 1;
        while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') {
            all[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++all[static_cast<std::size_t>(i)];
        else {
            all.insert(all.begin(), '1');
            ++pointPos;
        }
    }
    intPart = all.substr(0, static_cast<std::size_t>(pointPos));
    fracPart = all.substr(static_cast<std::size_t>(pointPos));
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "" : intPart.substr(firstNonZero);
}

struct Pattern {
    std::string prefix, suffix;
    int minInt = 0;       // '0' placeholders before the point
    int minFrac = 0;      // '0' placeholders after the point
    int maxFrac = 0;      // '0' and '#' placeholders after the point
    bool thousands = false;
};

Pattern ParsePattern(std::string_view pattern)
{
    // Only the first section (before ';') is used for every sign.
    if (const auto semi = pattern.find(';'); semi != std::string_view::npos)
        pattern = pattern.substr(0, semi);
    Pattern p;
    const auto first = pattern.find_first_of("0#,.");
    if (first == std::string_view::npos) {
        p.prefix = std::string(pattern);
        return p;
    }
    const auto last = pattern.find_last_of("0#,.");
    p.prefix = std::string(pattern.substr(0, first));
    p.suffix = std::string(pattern.substr(last + 1));
    bool afterPoint = false;
    for (char c : pattern.substr(first, last - first + 1)) {
        if (c == '.') afterPoint = true;
        else if (c == ',') p.thousands = true;
        else if (c == '0') { if (afterPoint) { ++p.minFrac; ++p.maxFrac; } else ++p.minInt; }
        else if (c == '#') { if (afterPoint) ++p.maxFrac; }
    }
    return p;
}

std::string GroupThousands(const std::string& digits)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

ScopedCNumericLocale::ScopedCNumericLocale() : previous_(uselocale(CLocale())) {}
ScopedCNumericLocale::~ScopedCNumericLocale() { uselocale(static_cast<locale_t>(previous_)); }

long long CAtol(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 9223372036854775807ULL) {
            value = 9223372036854775807ULL;
            // keep consuming digits; the value saturates like strtol
        }
    }
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

int CAtoi(std::string_view text)
{
    return static_cast<int>(CAtol(text)); // atoi truncates like the original's 32-bit int
}

namespace {

// A plain decimal: an optional minus, digits, and a point with digits after it or none.
// What a plain decimal ("-12.50": an optional minus, digits, and a point with digits after it)
// says: its significant digits as a whole number, how many digits follow the point, and where its
// first significant digit and its point lie.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t significand = 0;   // of the first 19 significant digits
    int significantDigits = 0;       // all of them
    std::size_t firstSignificant = std::string_view::npos;
    std::size_t point = std::string_view::npos;
    int fractionDigits = 0;
};

// Reads `text` as a plain decimal; false when it is none. One pass, a few steps a digit: most
// numbers of cells and lists are read here.
bool ReadPlainDecimal(std::string_view text, PlainDecimal& d)
{
    const char* const start = text.data();
    const char* const end = start + text.size();
    d.negative = !text.empty() && text[0] == '-';
    const char* const wholeFrom = start + (d.negative ? 1 : 0);
    const char* point = nullptr;
    const char* p = wholeFrom;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit > 9) {
            if (*p != '.' || point || p == wholeFrom) return false;
            point = p;
            continue;
        }
        if (d.significantDigits == 0) {
            if (digit == 0) continue;
            d.firstSignificant = static_cast<std::size_t>(p - start);
        }
        if (d.significantDigits < 19) d.significand = d.significand * 10 + digit;
        ++d.significantDigits;
    }
    // Digits before the point, and after it when there is one.
    if (p == wholeFrom || (point && point + 1 == end)) return false;
    if (point) {
        d.point = static_cast<std::size_t>(point - start);
        d.fractionDigits = static_cast<int>(end - point - 1);
    }
    return true;
}

// The value of a plain decimal of up to 15 significant digits and 22 after the point: both the
// whole number of its digits and the power of ten are exact in a double, so their quotient is
// rounded once, as a correctly rounding conversion rounds the text. False for any other.
bool ExactQuotient(const PlainDecimal& d, double& value)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (d.significantDigits > 15 || d.fractionDigits > 22) return false;
    value = static_cast<double>(d.significand) / powers[d.fractionDigits];
    if (d.negative) value = -value;
    return true;
}

} // namespace

double CStrtod(std::string_view text, std::size_t* used)
{
    // Both conversions round correctly, so a plain decimal, which is what cells and lists mostly
    // hold, reads the same without the copy and the locale the C library needs; most are read
    // from their digits alone.
    if (PlainDecimal d; ReadPlainDecimal(text, d)) {
        double value = 0;
        if (ExactQuotient(d, value) || std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) {
            if (used)
                *used = text.size();
            return value;
        }
    }
    const std::string copy(text); // strtod needs a terminator
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, CLocale());
    if (used)
        *used = static_cast<std::size_t>(end - copy.c_str());
    return value;
}

namespace {

// Whether the plain decimal `d` read from `text` is written so by FloatToStr.
bool IsFloatToStrForm(std::string_view text, const PlainDecimal& d)
{
    if (d.significantDigits == 0 || d.significantDigits > 15) return false;
    const std::size_t digitsFrom = d.negative ? 1 : 0;
    const std::size_t point = std::min(d.point, text.size());
    // No zero before the first digit of a whole part, nor after the last of a fraction.
    if (point - digitsFrom > 1 && text[digitsFrom] == '0') return false;
    if (d.point != std::string_view::npos && text.back() == '0') return false;
    // A whole part of up to 15 digits; a value below 1 with up to four zeros after its point.
    if (point - digitsFrom > 15) return false;
    return d.firstSignificant < point || d.firstSignificant - point - 1 <= 4;
}

} // namespace

bool IsFloatToStrText(std::string_view text)
{
    PlainDecimal d;
    return ReadPlainDecimal(text, d) && IsFloatToStrForm(text, d);
}

bool TryParseDouble(std::string_view text, double& value, bool& isFloatToStrText)
{
    // Read once for both where the text is a plain decimal that reads exactly.
    if (PlainDecimal d; ReadPlainDecimal(text, d) && ExactQuotient(d, value)) {
        isFloatToStrText = IsFloatToStrForm(text, d);
        return true;
    }
    isFloatToStrText = IsFloatToStrText(text);
    return TryParseDouble(text, value);
}

double CAtof(std::string_view text) { return CStrtod(text); }

bool TryParseDouble(std::string_view text, double& value)
{
    text = Trim(text);
    if (text.empty())
        return false;
    std::size_t used = 0;
    const double v = CStrtod(text, &used);
    if (used != text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryParseInt(std::string_view text, long long& value)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

int StrToInt(std::string_view text)
{
    long long value = 0;
    if (!TryParseInt(text, value) || value < INT32_MIN || value > INT32_MAX)
        throw Exception("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<int>(value);
}

double StrToFloat(std::string_view text)
{
    double value = 0;
    if (!TryParseDouble(text, value))
        throw Exception("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

std::string VSprintf(const char* format, va_list args)
{
    CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

std::string Sprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = VSprintf(format, args);
    va_end(args);
    return s;
}

std::string IntToStr(long long value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string FormatFixed(double value, int decimals)
{
    return Sprintf("%.*f", decimals, value);
}

std::string FormatFloat(std::string_view pattern, double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    const Pattern p = ParsePattern(pattern);
    const Decimal d = ToDecimal15(value);
    std::string intPart, fracPart;
    RoundDecimal(d, p.maxFrac, intPart, fracPart);
    // Optional '#' digits drop their trailing zeros.
    while (static_cast<int>(fracPart.size()) > p.minFrac && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    if (static_cast<int>(intPart.size()) < p.minInt)
        intPart.insert(0, static_cast<std::size_t>(p.minInt) - intPart.size(), '0');
    const bool isZero = intPart.find_first_not_of('0') == std::string::npos &&
                        fracPart.find_first_not_of('0') == std::string::npos;
    if (p.thousands)
        intPart = GroupThousands(intPart);
    std::string out = p.prefix;
    if (d.negative && !isZero)
        out += '-';
    out += intPart;
    if (!fracPart.empty()) {
        out += '.';
        out += fracPart;
    }
    out += p.suffix;
    return out;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // A whole number of up to 15 digits is its digits, which cells and lists mostly hold.
    if (std::fabs(value) < 1e15 && std::trunc(value) == value)
        return IntToStr(static_cast<long long>(value));
    const Decimal d = ToDecimal15(value);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    if (d.exponent > 15 || d.exponent < -4) {
        // d.ddd E exponent, as the original writes it: "1E-6", "1.5E20".
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        out += 'E';
        out += IntToStr(d.exponent - 1);
        return out;
    }
    if (d.exponent <= 0) {
        out += "0.";
        out += std::string(static_cast<std::size_t>(-d.exponent), '0');
        out += d.digits;
        return out;
    }
    std::string digits = d.digits;
    if (static_cast<int>(digits.size()) <= d.exponent)
        return out + digits + std::string(static_cast<std::size_t>(d.exponent) - digits.size(), '0');
    return out + digits.substr(0, static_cast<std::size_t>(d.exponent)) + "." + digits.substr(static_cast<std::size_t>(d.exponent));
}

} // namespace platform
