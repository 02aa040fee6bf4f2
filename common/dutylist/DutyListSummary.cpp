/*
 * Builds the message shown after a duty-list import, along with the small per-row helpers the
 * import uses: file row numbers, the wait text, and a check that a cell holds a number. Every
 * message line is a Chinese template passed through the caller's translate function before
 * WithNumber puts its number in. Listed rows stop at MaxListedNotes, and a closing line counts the
 * rest.
 */
#include "common/dutylist/DutyListSummary.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace dutylist {

namespace {

// These are the rows above a list's first item. FileRowOfListRow adds one more because file rows
// count from 1, so list index 0 is row 3 and index 4 is row 7.
constexpr int HeaderRows = 2;

// The number goes in where the text says "%d"; a translation is data, never a format string.
std::string WithNumber(std::string text, long long value)
{
    // Only the first "%d" is replaced. A translation without one comes back as it is, and the
    // number is left out of the line.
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

void RowsAfterEnd::Add(int row)
{
    // rows keeps at most MaxListedNotes entries while count keeps rising, so SummaryText can list
    // 20 rows and report the rest by number.
    if (rows.size() < MaxListedNotes)
        rows.push_back(row);
    ++count;
}

std::string ProcessingText(std::size_t number)
{
    std::string text;
    WriteProcessingText(number, text);
    return text;
}

void WriteProcessingText(std::size_t number, std::string& text)
{
    static constexpr std::string_view before = "Processing(No.", after = ")......";
    // Put together in place and handed over whole: one copy into the text's memory a row.
    char whole[before.size() + 24 + after.size()];
    std::memcpy(whole, before.data(), before.size());
    // A std::size_t has at most 20 decimal digits, so 24 bytes always hold it. end points just
    // past the last digit, where the closing text is copied.
    char* const end = std::to_chars(whole + before.size(), whole + before.size() + 24, number).ptr;
    std::memcpy(end, after.data(), after.size());
    text.assign(whole, end + after.size());
}

bool IsNumberText(std::string_view text, bool allowExponent)
{
    // Decimal digits only: the C conversion alone would also take hexadecimal numbers and "inf".
    const auto allowed = [allowExponent](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ' || c == '\t' ||
               (allowExponent && (c == 'e' || c == 'E'));
    };
    double value = 0;
    // The character check runs first, so text such as "0x1A" or "inf" is refused before parsing.
    // The parsed value itself is not used.
    return std::all_of(text.begin(), text.end(), allowed) && platform::TryParseDouble(text, value);
}

std::string SummaryText(const DutyListSummary& summary, const std::function<std::string(const std::string&)>& translate)
{
    std::string text = WithNumber(translate("已导入%d个项目。"), summary.imported);
    std::vector<int> skipped;
    // Comparing with the last row stored counts a row once when its notes sit next to each other:
    // skipped notes for row 5 flow and row 5 pressure give a count of 1.
    for (const DutyRowNote& note : summary.notes)
        if (note.skipped && (skipped.empty() || skipped.back() != note.row))
            skipped.push_back(note.row);
    if (!skipped.empty())
        text += "\n" + WithNumber(translate("有%d行的风量或压力无法读取，未导入。"), static_cast<long long>(skipped.size()));
    if (!summary.notes.empty()) {
        text += "\n" + translate("以下各行的风量或压力不是正数，请核对：");
        // The heading appears for any note, skipped or not. With 25 notes, 20 are listed and one
        // more line reports 5 others.
        const std::size_t listed = std::min(summary.notes.size(), MaxListedNotes);
        for (std::size_t i = 0; i < listed; ++i)
            text += "\n" + NoteLine(summary.notes[i], translate);
        if (summary.notes.size() > listed)
            text += "\n" + WithNumber(translate("……另有%d处"), static_cast<long long>(summary.notes.size() - listed));
    }
    const RowsAfterEnd& after = summary.afterEnd;
    // Nothing about the end row is shown unless some numbered row followed it.
    if (after.count > 0) {
        text += "\n" + WithNumber(translate("清单在第%d行结束（空行或没有序号的行）。"), after.endRow);
        text += "\n" + WithNumber(translate("其后还有%d行带序号，未导入："), after.count);
        for (const int row : after.rows)
            text += "\n" + WithNumber(translate("第%d行"), row);
        if (after.count > static_cast<int>(after.rows.size()))
            text += "\n" + WithNumber(translate("……另有%d处"), after.count - static_cast<long long>(after.rows.size()));
    }
    return text;
}

} // namespace dutylist
