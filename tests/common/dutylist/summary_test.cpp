/*
 * Checks the duty-list import's helpers: which cell texts count as numbers with and without an
 * exponent, how the summary text is built, and the processing text shown for each row. SummaryText
 * is built from the imported count, per-row notes, and the numbered rows found after the list
 * ended. It takes a translating function, and each sentence or row entry is looked up through it
 * separately. Named entries are cut at twenty and the rest are given as a count.
 */
#include "common/dutylist/DutyListSummary.h"

#include <gtest/gtest.h>

#include <string>

using namespace dutylist;

namespace {

// Identity translation, so every expectation below reads as the untranslated source text.
std::string Chinese(const std::string& text) { return text; }

} // namespace

TEST(DutyListSummary, WhatCountsAsANumber)
{
    // Each text with the expected IsNumberText result when an exponent is allowed and when it is
    // not.
    struct Case {
        const char* text;
        bool withExponent, withoutExponent;
    };
    // Blanks at the ends, a sign and a bare leading or trailing dot are accepted. An exponent
    // passes only when allowed, and never when it overflows as in 1e999. Hex, inf, nan,
    // separators, units and full-width digits fail both ways.
    const Case cases[] = {
        {"6000", true, true},        {" 12.5\t", true, true},   {"-3", true, true},
        {"+7", true, true},          {".5", true, true},        {"5.", true, true},
        {"1e3", true, false},        {"2.5E-2", true, false},   {"1e", false, false},
        {"1e999", false, false},     {"", false, false},        {"   ", false, false},
        {"abc", false, false},       {"12abc", false, false},   {"1,200", false, false},
        {"1.2.3", false, false},     {".", false, false},       {"-", false, false},
        {"0x10", false, false},      {"inf", false, false},     {"nan", false, false},
        {"6000 m3/h", false, false}, {"１２", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumberText(c.text, true), c.withExponent) << '"' << c.text << '"';
        EXPECT_EQ(IsNumberText(c.text, false), c.withoutExponent) << '"' << c.text << '"';
    }
}

TEST(DutyListSummary, TextNamesTheCountAndEveryRowToCheck)
{
    EXPECT_EQ(FileRowOfListRow(0), 3); // after the two header rows
    // An empty summary still states its count of zero and adds no other line.
    EXPECT_EQ(SummaryText({}, Chinese), "已导入0个项目。");

    DutyListSummary summary;
    summary.imported = 2;
    // The third member marks a row that was not imported. Row 5 is counted in the unreadable-row
    // line and its entry gets the not-imported suffix; row 3 is only listed for checking.
    summary.notes = {{3, DutyField::Flow, false}, {5, DutyField::Pressure, true}};
    EXPECT_EQ(SummaryText(summary, Chinese), "已导入2个项目。\n"
                                             "有1行的风量或压力无法读取，未导入。\n"
                                             "以下各行的风量或压力不是正数，请核对：\n"
                                             "第3行：风量\n"
                                             "第5行：压力（该行未导入）");

    // Through a translation; a translated text is never taken as a format beyond its "%d".
    const auto english = [](const std::string& text) -> std::string {
        // Only the two texts below are translated; every other text comes back in angle brackets,
        // which shows each lookup in the output.
        if (text == "已导入%d个项目。")
            return "%d items imported, %s%n kept.";
        if (text == "第%d行：风量")
            return "Row %d: flow";
        return "<" + text + ">";
    };
    // Only the "%d" is replaced, by 2, and "%s%n" stays as written. Row 5's entry is two lookups:
    // the row text, then the suffix.
    EXPECT_EQ(SummaryText(summary, english), "2 items imported, %s%n kept.\n"
                                             "<有1行的风量或压力无法读取，未导入。>\n"
                                             "<以下各行的风量或压力不是正数，请核对：>\n"
                                             "Row 3: flow\n"
                                             "<第5行：压力><（该行未导入）>");
}

// A skipped row is counted once, however many of its cells are named; the numbered rows after the
// row that ended a list are named after the notes, as many as the notes, the rest counted.
TEST(DutyListSummary, RowsNotImportedAreCountedAndThoseAfterTheEndNamed)
{
    DutyListSummary summary;
    summary.imported = 1;
    // Row 4 has two notes but is one row, so rows 4 and 6 make the count of 2.
    summary.notes = {{4, DutyField::Flow, true}, {4, DutyField::Pressure, true}, {6, DutyField::Flow, true}};
    summary.afterEnd.endRow = 7;
    // 22 numbered rows, 9 to 30, after the list ended at row 7.
    for (int row = 9; row < 9 + 22; ++row)
        summary.afterEnd.Add(row);
    const std::string text = SummaryText(summary, Chinese);
    // The count lines come before the heading of the rows to check.
    EXPECT_EQ(text.substr(0, text.find("以下")), "已导入1个项目。\n有2行的风量或压力无法读取，未导入。\n");
    EXPECT_NE(text.find("第6行：风量（该行未导入）\n"
                        "清单在第7行结束（空行或没有序号的行）。\n"
                        "其后还有22行带序号，未导入：\n"
                        "第9行\n第10行\n"),
              std::string::npos);
    // Rows 9 to 28 are the twenty named after-end rows; rows 29 and 30 make the remaining 2.
    EXPECT_NE(text.find("\n第28行\n……另有2处"), std::string::npos);
    EXPECT_EQ(text.find("第29行"), std::string::npos);
    EXPECT_TRUE(text.ends_with("……另有2处"));

    // Without notes, only the rows after the end.
    summary.notes.clear();
    summary.afterEnd = {};
    summary.afterEnd.endRow = 5;
    summary.afterEnd.Add(6);
    // With no notes there is no unreadable-row line and no heading for rows to check.
    EXPECT_EQ(SummaryText(summary, Chinese), "已导入1个项目。\n清单在第5行结束（空行或没有序号的行）。\n其后还有1行带序号，未导入：\n第6行");
}

TEST(DutyListSummary, ALongListIsCutWithTheNumberLeft)
{
    DutyListSummary summary;
    summary.imported = 30;
    // 25 notes for rows 3 to 27.
    for (int row = 3; row < 3 + 25; ++row)
        summary.notes.push_back({row, DutyField::Flow, false});
    const std::string text = SummaryText(summary, Chinese);
    EXPECT_NE(text.find("第22行：风量\n"), std::string::npos); // the 20th note
    EXPECT_EQ(text.find("第23行"), std::string::npos);
    // The last line counts the 25 − 20 = 5 notes left unnamed.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "……另有5处");
}

TEST(DutyListSummary, ProcessingTextWrittenIntoAKeptStringHoldsOnlyTheRowNumber)
{
    // Written row after row into one string: a shorter number after a longer one leaves nothing of it.
    std::string kept;
    // 10000, then 7, then 123: each is shorter than the text before it, or between the other two
    // in length.
    for (const auto& [number, text] : std::vector<std::pair<std::size_t, std::string>>{
             {10000, "Processing(No.10000)......"}, {7, "Processing(No.7)......"}, {123, "Processing(No.123)......"}}) {
        dutylist::WriteProcessingText(number, kept);
        // Nothing of the previous, longer text may remain after the new one.
        EXPECT_EQ(kept, text);
        // The fresh-string form gives the same text as the one written in place.
        EXPECT_EQ(dutylist::ProcessingText(number), text);
    }
}
