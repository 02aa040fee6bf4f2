/*
 * SplitDelimitedText walks the text with a single index. It alternates between reading one value
 * and skipping blanks plus at most one delimiter. A value is either quoted, and read through
 * QuotedValue, or bare, running up to a blank or a delimiter. The two number readers scan only the
 * leading part of the text and pass it to CStrtod and CAtol.
 */
#include "platform/base/DelimitedText.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

bool IsSeparatingBlank(char c)
{
    // NUL is not a separator, so it stays inside a bare value; every byte from 1 to 32 separates.
    return c != 0 && static_cast<unsigned char>(c) <= ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The quoted value starting at `at` (on the opening quote); `at` ends after the closing quote, or
// at the end of the text when the quote is never closed.
std::string QuotedValue(std::string_view text, std::size_t& at, char quote)
{
    std::string value;
    ++at;
    while (at < text.size()) {
        if (text[at] == quote) {
            if (at + 1 < text.size() && text[at + 1] == quote) {
                value += quote;
                at += 2;
                continue;
            }
            ++at;
            return value;
        }
        value += text[at++];
    }
    return value;
}

} // namespace

bool IsSingleDelimitedValue(std::string_view text, char delimiter, char quote)
{
    return std::none_of(text.begin(), text.end(), [&](char c) { return IsSeparatingBlank(c) || c == delimiter || c == quote; });
}

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, char quote)
{
    std::vector<std::string> values;
    // A single value, as most are.
    if (IsSingleDelimitedValue(text, delimiter, quote)) {
        // The fast path returns the text whole and skips the scan.
        if (!text.empty()) values.emplace_back(text);
        return values;
    }
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsSeparatingBlank(text[at]))
            ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        if (text[at] == quote) {
            values.push_back(QuotedValue(text, at, quote));
        } else {
            // A bare value is empty when a delimiter follows at once, which gives the empty value
            // in "a,,b" (a, empty, b).
            const std::size_t begin = at;
            while (at < text.size() && !IsSeparatingBlank(text[at]) && text[at] != delimiter)
                ++at;
            values.emplace_back(text.substr(begin, at - begin));
        }
        skipBlanks();
        if (at < text.size() && text[at] == delimiter) {
            // For "a," the delimiter is the last character, so an empty value is added after "a".
            // A later pass of the loop would not run, so the empty value must be added here.
            if (at + 1 == text.size())
                values.emplace_back();
            ++at;
            skipBlanks();
        }
    }
    return values;
}

double LeadingDecimalNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsSeparatingBlank(text[at]))
        ++at;
    const std::size_t begin = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at, ++digits;
    }
    // "-." or "+" has no digits and gives 0. An exponent is taken only when a digit follows the e,
    // so "1e" and "1e+" read as 1.
    if (digits == 0)
        return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent])) {
            at = exponent;
            while (at < text.size() && IsDigit(text[at]))
                ++at;
        }
    }
    const double value = CStrtod(text.substr(begin, at - begin));
    return std::isfinite(value) ? value : 0;
}

int LeadingDecimalInteger(std::string_view text)
{
    const long long value = CAtol(text);
    // CAtol gives a long long, so values beyond int are held at the nearest end, for example
    // 3000000000 becomes 2147483647.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace platform
