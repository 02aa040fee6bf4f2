#pragma once
// Comma-separated duty lists as spreadsheet programs, older Macs, converters and hand edits leave
// them: cells typed with line breaks (which a spreadsheet program saves quoted), rare line ends,
// quotes left open, blanks and quotes, apostrophes. Each list is written in either program's columns
// (number, tag, flow 3000, pressure 300 and remark in their places), with the items each program's
// import must give, the numbered rows it must name as lying after the end of the list, or the
// refusal it must raise.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Where a program's duty list holds the cells these lists fill.
enum class ListColumns { Norvo4, Norvo };

// A row of duties as a line without its end: number, tag and remark as the file holds them, quotes
// included.
inline std::string DutyLine(ListColumns columns, const std::string& number, const std::string& tag,
                            const std::string& remark)
{
    return columns == ListColumns::Norvo4 ? number + "," + tag + ",,,,3000,300,,,,,,," + remark
                                          : number + "," + tag + ",,3000,300,,,,,,,," + remark;
}

// The refusal of a list whose quote opened in `row` (`line` of the file) is never closed.
inline std::string OpenQuoteRefusal(const std::string& path, int row, int line)
{
    return "无法导入风机清单“" + path + "”：第" + std::to_string(row) + "行（文件第" + std::to_string(line)
           + "行）有一个引号没有闭合，从它到文件末尾都成了一个单元格。请补上闭合的引号后再导入。";
}

struct ImportedDuty {
    int number;
    std::string tag, remark;
};

struct CsvDutyList {
    using Lines = std::vector<std::string> (*)(ListColumns);

    CsvDutyList(const char* what, Lines lines, std::string end, std::vector<ImportedDuty> norvo4,
                std::vector<ImportedDuty> norvo, int endRow = 0, std::vector<int> afterEnd = {}, int openRow = 0,
                int openLine = 0)
        : what(what), lines(lines), end(std::move(end)), norvo4(std::move(norvo4)), norvo(std::move(norvo)),
          endRow(endRow), afterEnd(std::move(afterEnd)), openRow(openRow), openLine(openLine)
    {
    }

    const char* what;
    // The rows of the list (the two header lines first), each written in the program's columns.
    Lines lines;
    // The line end written after each line.
    std::string end;
    std::vector<ImportedDuty> norvo4, norvo;
    // The row that ended the list and the numbered rows after it, as the import's summary names
    // them (no rows: nothing is named).
    int endRow;
    std::vector<int> afterEnd;
    // Where the quote left open lies (row, line of the file); 0 when the list is read.
    int openRow, openLine;

    std::string Text(ListColumns columns) const
    {
        std::string text;
        for (const std::string& line : lines(columns))
            text += line + end;
        return text;
    }
};

inline std::vector<std::string> HeaderLines(ListColumns columns)
{
    return {DutyLine(columns, "No.", "Tag No.", "Remark"), DutyLine(columns, "no", "tag", "remark")};
}

// The header lines and rows 1 to `count`, each row as `row(n)` gives it.
template <class Row>
std::vector<std::string> Listed(ListColumns columns, int count, Row row)
{
    std::vector<std::string> lines = HeaderLines(columns);
    for (int n = 1; n <= count; ++n)
        lines.push_back(row(columns, n));
    return lines;
}

inline std::string PlainRow(ListColumns columns, int n)
{
    return DutyLine(columns, std::to_string(n), "A-" + std::to_string(n), "r" + std::to_string(n));
}

// Rows 1 to 3, row 2 as `middle` gives it.
template <class Middle>
std::vector<std::string> ThreeRows(ListColumns columns, Middle middle)
{
    return Listed(columns, 3, [&](ListColumns c, int n) { return n == 2 ? middle(c) : PlainRow(c, n); });
}

inline std::vector<ImportedDuty> PlainDuties(int count)
{
    std::vector<ImportedDuty> duties;
    for (int n = 1; n <= count; ++n)
        duties.push_back({n, "A-" + std::to_string(n), "r" + std::to_string(n)});
    return duties;
}

// Plain duties 1 to 3 with duty 2 as given.
inline std::vector<ImportedDuty> ThreeDuties(const ImportedDuty& second)
{
    std::vector<ImportedDuty> duties = PlainDuties(3);
    duties[1] = second;
    return duties;
}

inline std::vector<CsvDutyList> CsvDutyLists()
{
    return {
        {"a remark typed with a line break (LF inside quotes), lines ended by CR LF",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "A-2", "\"line one\nline two\""); }); },
         "\r\n", ThreeDuties({2, "A-2", "\"line one\nline two\""}), ThreeDuties({2, "A-2", "line one\nline two"})},
        {"a remark holding CR LF inside quotes",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "A-2", "\"line one\r\nline two\""); }); },
         "\r\n", ThreeDuties({2, "A-2", "\"line one\r\nline two\""}), ThreeDuties({2, "A-2", "line one\r\nline two"})},
        {"a remark holding CR inside quotes, lines ended by CR",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "A-2", "\"line one\rline two\""); }); },
         "\r", ThreeDuties({2, "A-2", "\"line one\rline two\""}), ThreeDuties({2, "A-2", "line one\rline two"})},
        {"a tag typed with a line break",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "\"AHU\n-2\"", "r2"); }); }, "\r\n",
         ThreeDuties({2, "\"AHU\n-2\"", "r2"}), ThreeDuties({2, "AHU\n-2", "r2"})},
        {"a quoted tag after blanks, with a comma, doubled quotes and a line break",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "  \"say \"\"hi\"\",\r\nbye\"", "r2"); }); },
         "\r\n", ThreeDuties({2, "  \"say \"\"hi\"\",\r\nbye\"", "r2"}), ThreeDuties({2, "say \"hi\",\r\nbye", "r2"})},
        {"a line break inside quotes in a column past those read",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "A-2", "r2,\"more\nnotes\",x"); }); },
         "\r\n", PlainDuties(3), PlainDuties(3)},
        {"a header typed with line breaks",
         [](ListColumns c) {
             std::vector<std::string> lines = Listed(c, 3, PlainRow);
             lines[0] = DutyLine(c, "\"No.\n序号\"", "\"Tag\r\nNo.\"", "Remark");
             return lines;
         },
         "\r\n", PlainDuties(3), PlainDuties(3)},
        {"lines ended by LF CR", [](ListColumns c) { return Listed(c, 5, PlainRow); }, "\n\r", PlainDuties(5), PlainDuties(5)},
        {"lines ended by CR CR LF (a file converted twice)", [](ListColumns c) { return Listed(c, 5, PlainRow); }, "\r\r\n",
         PlainDuties(5), PlainDuties(5)},
        {"lines ended by CR CR LF, a blank line after two rows",
         [](ListColumns c) {
             std::vector<std::string> lines = Listed(c, 5, PlainRow);
             lines.insert(lines.begin() + 4, "");
             return lines;
         },
         "\r\r\n", PlainDuties(2), PlainDuties(2), 5, {6, 7, 8}},
        {"lines ended by LF, a row without number after two rows, then a line of commas",
         [](ListColumns c) {
             std::vector<std::string> lines = Listed(c, 5, PlainRow);
             lines.insert(lines.begin() + 4, DutyLine(c, "", "合计", ""));
             lines.push_back(",,,,");
             return lines;
         },
         "\n", PlainDuties(2), PlainDuties(2), 5, {6, 7, 8}},
        {"a quote left open after a remark of two lines",
         [](ListColumns c) {
             return Listed(c, 4, [](ListColumns c, int n) {
                 return n == 1 ? DutyLine(c, "1", "A-1", "\"one\ntwo\"") : n == 3 ? DutyLine(c, "3", "\"A-3", "r3") : PlainRow(c, n);
             });
         },
         "\r\n", {}, {}, 0, {}, 5, 6},
        {"a tag of blanks, a letter and quotes",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "   a\"\"\"\"", "r2"); }); }, "\r\n",
         ThreeDuties({2, "   a\"\"\"\"", "r2"}), ThreeDuties({2, "a\"\"\"\"", "r2"})},
        {"an apostrophe in a remark, more rows after it",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "A-2", "Fan's motor"); }); }, "\r\n", ThreeDuties({2, "A-2", "Fan's motor"}),
         ThreeDuties({2, "A-2", "Fan's motor"})},
        // Norvo4's apostrophe quotes the rest of its line: the row's flow and pressure are gone and it
        // is skipped, the rows after it are read.
        {"an apostrophe in a tag, more rows after it",
         [](ListColumns c) { return ThreeRows(c, [](ListColumns c) { return DutyLine(c, "2", "Fan's", "r2"); }); }, "\r\n",
         {{1, "A-1", "r1"}, {3, "A-3", "r3"}}, ThreeDuties({2, "Fan's", "r2"})},
    };
}

} // namespace testsupport
