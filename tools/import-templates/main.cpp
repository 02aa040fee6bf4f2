// norvo_import_templates SOURCE_FOLDER OUTPUT_FOLDER [WORKBOOK_EXTENSION]: turns each
// "import_<code>.csv" of the source folder (UTF-8, the two header rows of a duty list, as many cells
// in the second row as in the first) into the import templates "import_<code>.csv" (code page 936,
// CR LF) and a workbook "import_<code>" with the extension (".xls" unless given) of the output folder.
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// ReadRows requires exactly this many non-empty lines in each source.
constexpr std::size_t HeaderRows = 2;

using Rows = std::vector<std::vector<std::string>>;

// Splits on every comma, with no quoting. "a,,b" gives three cells with the middle one empty, and
// a trailing comma gives a trailing empty cell.
std::vector<std::string> SplitAtCommas(const std::string& line)
{
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

Rows ReadRows(const std::filesystem::path& source)
{
    std::string text;
    if (!platform::ReadWholeFile(source.string(), text))
        throw platform::Exception(source.string() + ": cannot be read");
    // Validated before splitting, so WriteCsv's conversion to code page 936 only ever sees text
    // that passed FitsCp936.
    if (!platform::IsValidUtf8(text) || !platform::FitsCp936(text))
        throw platform::Exception(source.string() + ": not UTF-8 text that code page 936 can hold");
    Rows rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // A CR before the newline is dropped, so CR LF sources split like LF ones. Blank lines are
        // skipped, and a last line without a newline is still read.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            rows.push_back(SplitAtCommas(line));
        start = end + 1;
    }
    if (rows.size() != HeaderRows)
        throw platform::Exception(source.string() + ": expected the two header rows");
    // Every row must match the first row's cell count. With exactly two rows, this checks the
    // second row against the first.
    for (const auto& row : rows)
        if (row.size() != rows[0].size())
            throw platform::Exception(source.string() + ": every row needs as many cells as the first");
    return rows;
}

void WriteCsv(const Rows& rows, const std::string& path)
{
    std::string bytes;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            bytes += (c ? "," : "") + platform::Utf8ToCp936(row[c]);
        bytes += "\r\n";
    }
    std::string error;
    if (!platform::WriteFileAtomically(path, bytes, &error))
        throw platform::Exception(path + ": " + error);
}

void WriteWorkbook(const Rows& rows, const std::string& path)
{
    platform::ScopedCNumericLocale numbers; // the writer formats numbers with the process locale
    // The workbook is built under path.tmp and renamed onto path only after it closes without
    // error, so the target never holds a partly written workbook.
    const std::string temporary = path + ".tmp";
    lxw_workbook* workbook = workbook_new(temporary.c_str());
    if (!workbook)
        throw platform::Exception(path + ": cannot be written");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& text = rows[r][c];
            // The width depends only on the first row's cell: its code page 936 byte count plus 2,
            // and at least 8. A four-character Chinese caption of 8 bytes gives 10. Each later row
            // sets the same value again.
            const auto width = static_cast<double>(std::max<std::size_t>(platform::Cp936ByteCount(rows[0][c]) + 2, 8));
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
            // Empty cells are left unwritten; only first-row cells get the bold format.
            if (!text.empty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), text.c_str(),
                                       r == 0 ? caption : nullptr);
        }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw platform::Exception(path + ": cannot be written");
    std::error_code failed;
    // A rename failure is reported through the error code and then thrown with its message.
    std::filesystem::rename(temporary, path, failed);
    if (failed)
        throw platform::Exception(path + ": " + failed.message());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER OUTPUT_FOLDER [WORKBOOK_EXTENSION]\n", argv[0]);
        return 2;
    }
    // Usage errors exit with 2 before any folder is touched.
    const std::string workbookExtension = argc == 4 ? argv[3] : ".xls";
    try {
        const std::filesystem::path output = argv[2];
        // create_directories throws on failure, and the catch below reports it.
        std::filesystem::create_directories(output);
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            const std::string name = entry.path().filename().string();
            // Only files named import_*.csv are taken. The outputs keep the source's stem, import_
            // included.
            if (!name.starts_with("import_") || entry.path().extension() != ".csv")
                continue;
            // Files are handled in directory order. The first exception stops the rest, so outputs
            // written earlier stay in place, and the program exits with 1 after printing the
            // message.
            const Rows rows = ReadRows(entry.path());
            const std::string stem = entry.path().stem().string();
            WriteCsv(rows, (output / (stem + ".csv")).string());
            WriteWorkbook(rows, (output / (stem + workbookExtension)).string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
