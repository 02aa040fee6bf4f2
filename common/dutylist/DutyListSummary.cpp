#include "common/dutylist/DutyListSummary.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace dutylist {

namespace {

constexpr int HeaderRows = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::size_t SkipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

std::size_t SkipSign(std::string_view text, std::size_t i)
{
    return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// The number goes in where the text says "%d"; a translation is data, never a format string.
std::string WithNumber(std::string text, long long value)
{
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, platform::IntToStr(value));
    return text;
}

std::string NoteLine(const DutyRowNote& note, const std::function<std::string(const std::string&)>& translate)
{
    std::string line = WithNumber(translate(note.field == DutyField::Flow ? "第%d行：风量" : "第%d行：压力"), note.row);
    if (note.skipped)
        line += translate("（该行未导入）");
    return line;
}

} // namespace

int FileRowOfListRow(std::size_t index) { return static_cast<int>(index) + HeaderRows + 1; }

bool IsNumberText(std::string_view text, bool allowExponent)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::size_t i = SkipSign(text, 0);
    const std::size_t wholeStart = i;
    i = SkipDigits(text, i);
    std::size_t digits = i - wholeStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        i = SkipDigits(text, i);
        digits += i - fractionStart;
    }
    if (digits == 0)
        return false;
    if (allowExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t exponentStart = SkipSign(text, i + 1);
        i = SkipDigits(text, exponentStart);
        if (i == exponentStart)
            return false;
    }
    return i == text.size() && std::isfinite(platform::CStrtod(text));
}

std::string SummaryText(const DutyListSummary& summary, const std::function<std::string(const std::string&)>& translate)
{
    std::string text = WithNumber(translate("已导入%d个项目。"), summary.imported);
    if (summary.notes.empty())
        return text;
    text += "\n" + translate("以下各行的风量或压力不是数字，请核对：");
    const std::size_t listed = std::min(summary.notes.size(), MaxListedNotes);
    for (std::size_t i = 0; i < listed; ++i)
        text += "\n" + NoteLine(summary.notes[i], translate);
    if (summary.notes.size() > listed)
        text += "\n" + WithNumber(translate("……另有%d处"), static_cast<long long>(summary.notes.size() - listed));
    return text;
}

} // namespace dutylist
