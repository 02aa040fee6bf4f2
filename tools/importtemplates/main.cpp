// norvo_import_template <source.csv in UTF-8> <target.xlsx>: the source's two header lines become the
// first two rows of the workbook's one sheet, where the import expects them; the list starts in row 3.
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Splits on every comma, with no quoting: "a," gives "a" and an empty cell.
std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t begin = 0;
    for (std::size_t comma; (comma = line.find(',', begin)) != std::string::npos; begin = comma + 1)
        cells.push_back(line.substr(begin, comma - begin));
    cells.push_back(line.substr(begin));
    return cells;
}

// Drops every CR wherever it stands and keeps blank lines, except a final unterminated empty one.
// A blank first line therefore leaves row 0 empty.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool WriteTemplate(const std::vector<std::string>& lines, const std::string& target)
{
    platform::ScopedCNumericLocale numbers;
    lxw_workbook* workbook = workbook_new(target.c_str());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* hint = workbook_add_format(workbook);
    format_set_text_wrap(hint);
    format_set_font_color(hint, 0x606060);
    // Only the first two lines are used: row 0 in bold, row 1 wrapped in grey. Empty cells stay
    // unwritten, and further lines are ignored.
    for (std::size_t row = 0; row < lines.size() && row < 2; ++row) {
        const std::vector<std::string> cells = SplitCells(lines[row]);
        for (std::size_t col = 0; col < cells.size(); ++col)
            if (!cells[col].empty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                       cells[col].c_str(), row == 0 ? bold : hint);
    }
    // Columns 0 to 13 get width 16. Panes freeze below row 2, so both header rows stay in view
    // while the list scrolls.
    worksheet_set_column(sheet, 0, 13, 16, nullptr);
    worksheet_freeze_panes(sheet, 2, 0);
    // The workbook goes straight to target. The result is false when creating or closing it fails.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char** argv)
{
    // Exits with 2 for wrong usage and 1 when reading or writing fails.
    if (argc != 3) {
        std::fprintf(stderr, "usage: norvo_import_template <source.csv> <target.xlsx>\n");
        return 2;
    }
    std::string text;
    if (!platform::ReadWholeFile(argv[1], text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (!WriteTemplate(Lines(text), argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
