// Reading duty lists as both programs' import does, and the imports themselves.
//
// - The Excel 97-2003 lists: the test suite's duty_import.xls and the same duties repeated to 400
//   rows (make_xls.py), the workbook opened and its active sheet read whole. The reader checks
//   every record against the bytes it has; it is to cost no more than a library that does not.
// - The .xlsx lists of 20 and 400 rows, written here.
// - Hostile workbooks, to be refused or read within a small multiple of their size: one shared text
//   of 65,535 characters named by many cells (.xls, and an .xlsx of 20,000 such cells in 6 KB that
//   a reader copying the text into every cell would hold as 1.3 GB), a shared-text table of 30,000
//   empty texts, sheet parts of tiny cells that compress to almost nothing (one number cell over
//   and over in 60 or 90 MB, empty cells in 60 MB, in 63 MB of UTF-16), 200,000 declared sheets,
//   CDATA sections and comments full of "<row x". peak_rss_MB is the process's largest resident
//   size so far: run one case alone (--benchmark_filter) for its own.
// - Whole lists read and imported through each program's import function: what an import holds
//   stays within about 300 MB and a few seconds whatever the file, and a list as a spreadsheet
//   program saves it imports whole (10,000 duties in 20 columns; 20,000 in 60 columns, 46 MB of
//   sheet; 160,000 rows of column A; 600,000 short lines of text, refused).
// - Each import against its floor (BM_ImportAgainstFloor): a list of 10,000 duties written as
//   openpyxl writes it (inline strings, every character past ASCII as "&#NNNNN;") and as
//   comma-separated text in code page 936, imported into an empty project; the floor is the sheet
//   part inflated by libzip and parsed whole by pugixml, or the text file read, decoded and split
//   into cells (bench/support/ListFloors.h). Goals: an .xlsx import within 2.5 times its floor, a
//   comma-separated one within 4 times. bench/import_action measures the user's whole action.
//
// Processor times are noisy on a shared machine; instructions by callgrind are what to compare
// between changes, and the figures of a change go in its commit message.

#include "bench/support/ListFloors.h"
#include "classic/app/GlobalData.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "project/FanSelProject.h"
#include "tests/support/GeneratedWorkbooks.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

const std::string FixtureFolder = NORVO_SOURCE_DIR "/tests/fixtures/spreadsheet/";

// The measured loop: the workbook opened and its active sheet read, as the duty-list import does.
void ReadActiveSheetAgainAndAgain(benchmark::State& state, const std::string& path)
{
    std::size_t cells = 0;
    for (auto _ : state) {
        platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(path);
        const auto sheet = book.ReadSheet(book.ActiveSheetIndex());
        cells = sheet.CellCount();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_ReadXlsDutyList(benchmark::State& state, const std::string& name)
{
    const std::string path = FixtureFolder + name;
    ReadActiveSheetAgainAndAgain(state, path);
}

BENCHMARK_CAPTURE(BM_ReadXlsDutyList, short_list, std::string("duty_import.xls"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadXlsDutyList, rows_400, std::string("duty_import_400.xls"))->Unit(benchmark::kMicrosecond);

// Workbooks written here lie in the temporary folder under the name of the benchmark process, which
// the processes it starts keep.
const std::string TempPrefix =
    (std::filesystem::temp_directory_path() / ("bench_workbook_read_" + std::to_string(getpid()) + "_")).string();

std::string TempPath(const std::string& name, const std::string& extension = ".xlsx")
{
    return TempPrefix + name + extension;
}

// An .xlsx package of one sheet (the inside of <sheetData>) and a shared-text table (the inside of
// <sst>), written to the temporary folder; the empty text when it cannot be written.
std::string WriteXlsx(const std::string& name, const std::string& sheetData, const std::string& sharedTexts)
{
    const std::string path = TempPath(name);
    return testsupport::WritePackage(path, testsupport::WorkbookParts({{"Sheet1", sheetData}}, sharedTexts)) ? path : std::string();
}

// An .xlsx duty list whose rows 3 on name one shared text of 65,535 characters in columns 2 to 14.
std::string WriteSharedTextXlsx(int cells)
{
    std::string text;
    while (text.size() < 65535) text += "Remark shared by every cell of the list. ";
    text.resize(65535);
    std::string sheet;
    for (int row = 3, done = 0; done < cells; ++row) {
        const std::string r = std::to_string(row);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(row - 2) + "</v></c>";
        for (char column = 'B'; column <= 'N' && done < cells; ++column, ++done)
            sheet += std::string("<c r=\"") + column + r + "\" t=\"s\"><v>0</v></c>";
        sheet += "</row>";
    }
    return WriteXlsx("shared_text", sheet, "<si><t>" + text + "</t></si>");
}

// A duty list as a spreadsheet program saves it: two header rows of shared texts, then `rows` rows
// of a number, a model name and twelve duty figures.
std::string WriteDutyListXlsx(int rows)
{
    std::string shared = "<si><t>风机清单</t></si><si><t>序号</t></si><si><t>型号</t></si>";
    for (int k = 0; k < 12; ++k) shared += "<si><t>参数" + std::to_string(k + 1) + "</t></si>";
    for (int k = 0; k < rows; ++k) shared += "<si><t>BKF-EX" + std::to_string(k % 50) + "</t></si>";
    std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\">";
    for (int column = 0; column < 14; ++column)
        sheet += std::string("<c r=\"") + static_cast<char>('A' + column) + "2\" t=\"s\"><v>" + std::to_string(column + 1)
                 + "</v></c>";
    sheet += "</row>";
    for (int row = 3; row < 3 + rows; ++row) {
        const std::string r = std::to_string(row);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(row - 2) + "</v></c><c r=\"B" + r
                 + "\" t=\"s\"><v>" + std::to_string(15 + row - 3) + "</v></c>";
        for (int column = 2; column < 14; ++column)
            sheet += std::string("<c r=\"") + static_cast<char>('A' + column) + r + "\"><v>"
                     + std::to_string((row * 37 + column * 11) % 9000) + "." + std::to_string(column % 10) + "</v></c>";
        sheet += "</row>";
    }
    return WriteXlsx("duty_list_" + std::to_string(rows), sheet, shared);
}

// A sheet part of about `megabytes` MB of tiny cells, which compress to almost nothing: one cell
// written over and over (`<c r="A1" t="n"><v>1</v></c>`), or empty cells (`<c/>`) in rows of
// 16,000.
std::string WriteTinyCellsXlsx(const std::string& name, int megabytes, bool empty)
{
    const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
    std::string sheet;
    sheet.reserve(bytes + (64 << 10));
    if (empty) {
        while (sheet.size() < bytes) {
            sheet += "<row>";
            for (int column = 0; column < 16000; ++column) sheet += "<c/>";
            sheet += "</row>";
        }
    } else {
        sheet += "<row r=\"1\">";
        while (sheet.size() < bytes) sheet += "<c r=\"A1\" t=\"n\"><v>1</v></c>";
        sheet += "</row>";
    }
    return WriteXlsx(name, sheet, "");
}

// Writing a sheet of tens of megabytes takes more memory than reading it should: a process of its
// own writes it, so that the largest resident size of this one is the reader's. The file goes
// with the object.
class WrittenApart {
public:
    // `write` writes the file `path` and returns its path, or the empty text when it cannot.
    WrittenApart(const std::string& path, const std::function<std::string()>& write)
    {
        const pid_t child = fork();
        if (child == 0) _exit(write().empty() ? 1 : 0);
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            path_ = path;
    }
    WrittenApart(const WrittenApart&) = delete;
    WrittenApart& operator=(const WrittenApart&) = delete;
    ~WrittenApart()
    {
        if (!path_.empty()) std::remove(path_.c_str());
    }

    // Empty when the workbook could not be written.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void BM_ReadXlsxDutyList(benchmark::State& state)
{
    const std::string path = WriteDutyListXlsx(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("the workbook cannot be written");
        return;
    }
    ReadActiveSheetAgainAndAgain(state, path);
    std::remove(path.c_str());
}

BENCHMARK(BM_ReadXlsxDutyList)->Arg(20)->Arg(400)->Unit(benchmark::kMicrosecond);

// The workbook opened and the cells of `area` of its active sheet read (all when not given).
void ReadHostileWorkbook(benchmark::State& state, const std::string& path, const platform::spreadsheet::SheetArea& area = {})
{
    bool refused = false;
    for (auto _ : state) {
        try {
            platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(path);
            const auto sheet = book.ReadSheet(book.ActiveSheetIndex(), area);
            benchmark::DoNotOptimize(sheet.CellCount());
        } catch (const platform::Exception&) {
            refused = true;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ec;
    state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1024.0;
}

void BM_ReadHostileXls(benchmark::State& state, const std::string& name)
{
    ReadHostileWorkbook(state, FixtureFolder + name);
}

void BM_ReadHostileXlsx(benchmark::State& state)
{
    const std::string path = WriteSharedTextXlsx(20000);
    if (path.empty()) {
        state.SkipWithError("the workbook cannot be written");
        return;
    }
    ReadHostileWorkbook(state, path);
    std::remove(path.c_str());
}

// Written once a process: the reader refuses them in a fraction of the time writing takes.
void BM_ReadTinyCellsXlsx(benchmark::State& state, int megabytes, bool empty)
{
    const std::string name = (empty ? "empty_cells_" : "one_cell_repeated_") + std::to_string(megabytes);
    static std::map<std::string, WrittenApart> written;
    const auto it = written.try_emplace(name, TempPath(name), [&] { return WriteTinyCellsXlsx(name, megabytes, empty); }).first;
    if (it->second.Path().empty()) {
        state.SkipWithError("the workbook cannot be written");
        return;
    }
    ReadHostileWorkbook(state, it->second.Path());
}

// The lists of whole imports, written once a run: an ordinary list of each program as a spreadsheet
// program saves it (10,000 duties in 20 columns), a wide one of each (20,000 duties in 60 columns,
// 46 MB of sheet), lists of a few kilobytes that name many rows (160,000 rows of column A only;
// 40,000 rows of columns A, F and G, a duty of Norvo4's each), a comma-separated list of 600,000
// lines "1", workbooks of 10,000 and of 200,000 sheets, a sheet of 63 MB of UTF-16 (empty cells,
// 7.9 million of them), and comma-separated lists of each program of the most rows an import takes
// (20,000 duties).
enum class ListFile {
    OrdinaryNorvo4,
    OrdinaryNorvo,
    ColumnA160000,
    Duties40000,
    Lines600000,
    ManySheets,
    MostRowsNorvo4Csv,
    MostRowsNorvoCsv,
    WideNorvo4,
    WideNorvo,
    Sheets200000,
    Utf16Cells63MB,
    CdataRowNames,
    CommentRowNames,
};

// A sheet part of about `megabytes` MB of UTF-16: rows of 16,000 empty cells.
std::string EmptyCellsUtf16(int megabytes)
{
    std::string cells;
    for (std::size_t k = 0; k < 16000; ++k) cells += "<c/>";
    std::string sheet = "<worksheet xmlns=\"" + testsupport::OfficeNamespace + "spreadsheetml/2006/main\"><sheetData>";
    const std::size_t units = static_cast<std::size_t>(megabytes) << 19;
    while (sheet.size() < units) sheet += "<row>" + cells + "</row>";
    return testsupport::AsciiAsUtf16(sheet + "</sheetData></worksheet>");
}

// 40 rows of one cell each whose CDATA section holds "<row x" 40,000 times: 9.6 MB of sheet in a
// file of 16 KB, an item's name over and over without the end of a tag.
std::vector<testsupport::PackagePart> CdataRowNames()
{
    std::string names;
    for (int k = 0; k < 40000; ++k) names += "<row x";
    std::string sheetData;
    for (int row = 1; row <= 40; ++row) {
        const std::string r = std::to_string(row);
        sheetData += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"str\"><v><![CDATA[" + names + "]]></v></c></row>";
    }
    return testsupport::WorkbookParts({{"Sheet1", sheetData}});
}

// 40 rows of one cell each, each before a comment and holding one, whose comments hold "<row x"
// 17,000 times: 8 MB of sheet in a few kilobytes of file, of which the parser builds 40 rows.
std::vector<testsupport::PackagePart> CommentRowNames()
{
    std::string names;
    for (int k = 0; k < 17000; ++k) names += "<row x";
    std::string sheetData;
    for (int row = 1; row <= 40; ++row) {
        const std::string r = std::to_string(row);
        sheetData += "<!--" + names + "--><row r=\"" + r + "\"><!--" + names + "--><c r=\"A" + r + "\"><v>" + r + "</v></c></row>";
    }
    return testsupport::WorkbookParts({{"Sheet1", sheetData}});
}

const std::string& ListPath(ListFile list)
{
    static std::map<ListFile, WrittenApart> written;
    const auto write = [list]() -> std::string {
        const auto package = [](const std::string& name, const std::vector<testsupport::PackagePart>& parts) {
            return testsupport::WritePackage(TempPath(name), parts) ? TempPath(name) : std::string();
        };
        const auto text = [](const std::string& name, const std::string& lines) {
            return platform::WriteFileAtomically(TempPath(name, ".csv"), lines) ? TempPath(name, ".csv") : std::string();
        };
        switch (list) {
        case ListFile::OrdinaryNorvo4: return package("ordinary_norvo4", testsupport::SpreadsheetList(10002, 20, testsupport::Norvo4ListCell));
        case ListFile::OrdinaryNorvo: return package("ordinary_norvo", testsupport::SpreadsheetList(10002, 20, testsupport::NorvoListCell));
        case ListFile::ColumnA160000: return package("column_a_160000", testsupport::ColumnAList(160000));
        case ListFile::Duties40000: return package("duties_40000", testsupport::ColumnAList(40000, true));
        case ListFile::ManySheets: return package("many_sheets", testsupport::ManySheetsWorkbook(10000, 10000, 0));
        case ListFile::Lines600000: return text("lines_600000", testsupport::RepeatedLinesList(600000, "1"));
        case ListFile::MostRowsNorvo4Csv: return text("most_rows_norvo4", testsupport::RepeatedLinesList(20000, "1,PF,,,,5000,300"));
        case ListFile::MostRowsNorvoCsv: return text("most_rows_norvo", testsupport::RepeatedLinesList(20000, "1,AF,,5000,300"));
        case ListFile::WideNorvo4: return package("wide_norvo4", testsupport::SpreadsheetList(20002, 60, testsupport::Norvo4ListCell));
        case ListFile::WideNorvo: return package("wide_norvo", testsupport::SpreadsheetList(20002, 60, testsupport::NorvoListCell));
        case ListFile::Sheets200000: return package("sheets_200000", testsupport::ManySheetsWorkbook(200000, 200000, 0));
        case ListFile::Utf16Cells63MB: return package("utf16_63MB", testsupport::WorkbookOfSheetPart(EmptyCellsUtf16(63)));
        case ListFile::CdataRowNames: return package("cdata_row_names", CdataRowNames());
        case ListFile::CommentRowNames: return package("comment_row_names", CommentRowNames());
        }
        return {};
    };
    const std::string paths[] = {TempPath("ordinary_norvo4"), TempPath("ordinary_norvo"), TempPath("column_a_160000"),
                                 TempPath("duties_40000"), TempPath("lines_600000", ".csv"), TempPath("many_sheets"),
                                 TempPath("most_rows_norvo4", ".csv"), TempPath("most_rows_norvo", ".csv"),
                                 TempPath("wide_norvo4"), TempPath("wide_norvo"), TempPath("sheets_200000"),
                                 TempPath("utf16_63MB"), TempPath("cdata_row_names"), TempPath("comment_row_names")};
    return written.try_emplace(list, paths[static_cast<int>(list)], write).first->second.Path();
}

void PeakCounters(benchmark::State& state, const std::string& path)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ec;
    state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1024.0;
}

// The workbook opened and its active sheet read (the cells of `area`).
void BM_ReadList(benchmark::State& state, ListFile list, platform::spreadsheet::SheetArea area)
{
    const std::string& path = ListPath(list);
    if (path.empty()) {
        state.SkipWithError("the workbook cannot be written");
        return;
    }
    ReadHostileWorkbook(state, path, area);
}

// The cells Norvo4's import reads: its 14 columns (Norvo's 13) down to the row after the most it takes.
const platform::spreadsheet::SheetArea ImportArea{20003, 14};

BENCHMARK_CAPTURE(BM_ReadList, ordinary_10000_rows, ListFile::OrdinaryNorvo4, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, column_a_160000_rows, ListFile::ColumnA160000, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, sheets_10000, ListFile::ManySheets, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, sheets_200000, ListFile::Sheets200000, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, utf16_63MB, ListFile::Utf16Cells63MB, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, wide_20000_rows_import_area, ListFile::WideNorvo4, ImportArea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, cdata_row_names_40_rows, ListFile::CdataRowNames, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadList, comment_row_names_40_rows, ListFile::CommentRowNames, {})->Unit(benchmark::kMillisecond);

// The whole import of Norvo4 into a new project, the catalogue loaded; a refused list adds nothing.
void BM_ImportNorvo4(benchmark::State& state, ListFile list, bool fromExcel)
{
    const std::string& path = ListPath(list);
    static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
    if (path.empty() || !loaded) {
        state.SkipWithError("the list cannot be written or the catalogue loaded");
        return;
    }
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    platform::SetProgramFolder(folder);
    bool refused = false;
    int items = 0;
    for (auto _ : state) {
        TheFanSelProject().NewUntitled();
        try {
            items = TheFanSelProject().ImportDutyList(path, fromExcel).imported;
        } catch (const platform::Exception&) {
            refused = true;
        }
    }
    items = TheFanSelProject().GetItemCount();
    TheFanSelProject().NewUntitled();
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["items"] = items;
    PeakCounters(state, path);
}

// The whole import of Norvo into a project of its own.
void BM_ImportNorvo(benchmark::State& state, ListFile list, bool fromExcel)
{
    const std::string& path = ListPath(list);
    if (path.empty()) {
        state.SkipWithError("the list cannot be written");
        return;
    }
    bool refused = false;
    int items = 0;
    for (auto _ : state) {
        classic::FanSelProject project;
        try {
            project.ImportDutyList(path, fromExcel);
        } catch (const platform::Exception&) {
            refused = true;
        }
        items = project.Items.Count();
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["items"] = items;
    PeakCounters(state, path);
}

BENCHMARK_CAPTURE(BM_ImportNorvo4, ordinary_10000_rows, ListFile::OrdinaryNorvo4, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo4, column_a_160000_rows, ListFile::ColumnA160000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo4, duties_40000_rows, ListFile::Duties40000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo4, csv_600000_lines, ListFile::Lines600000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo4, sheets_10000, ListFile::ManySheets, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo4, csv_20000_rows, ListFile::MostRowsNorvo4Csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo4, wide_20000_rows, ListFile::WideNorvo4, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo, ordinary_10000_rows, ListFile::OrdinaryNorvo, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo, column_a_160000_rows, ListFile::ColumnA160000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo, csv_600000_lines, ListFile::Lines600000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo, csv_20000_rows, ListFile::MostRowsNorvoCsv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportNorvo, wide_20000_rows, ListFile::WideNorvo, true)->Unit(benchmark::kMillisecond);

// ---- Imports against their floors --------------------------------------------------------------
//
// An import cannot cost less than reading its file plainly: the floor of an .xlsx list is its sheet
// part inflated by libzip and parsed whole by pugixml, that of a comma-separated list the file read,
// decoded and split into lines and cells. Each case writes a list of 10,000 duties of its program, either as
// openpyxl writes it (numbers as number cells, texts as inline strings with every character past
// ASCII as "&#NNNNN;") or as comma-separated text in code page 936, imports it into an empty project
// with the catalogue and the language the program loads at its start, and reports the processor
// time of the import and of the floor (the least of the runs, the two run alternately) and their
// ratio.

enum class ImportingProgram { Norvo4, Norvo };

// How a list of 10,000 duties is written: as openpyxl writes it, as comma-separated text in code
// page 936, or as comma-separated UTF-8 after a byte order mark.
enum class ListForm { Openpyxl, Cp936Text, Utf8Text };

// The list of 10,000 duties of the program in `form`, written once a run.
const std::string& ListOfDuties(ImportingProgram program, ListForm form)
{
    static std::map<std::pair<ImportingProgram, ListForm>, WrittenApart> written;
    const bool norvo4 = program == ImportingProgram::Norvo4;
    const std::string name = std::string(norvo4 ? "openpyxl_norvo4" : "openpyxl_norvo") + (form == ListForm::Utf8Text ? "_utf8" : "");
    const std::string path = TempPath(name, form == ListForm::Openpyxl ? ".xlsx" : ".csv");
    const auto write = [=]() -> std::string {
        const auto cell = norvo4 ? testsupport::Norvo4ListCell : testsupport::NorvoListCell;
        const int columns = norvo4 ? 14 : 13;
        if (form == ListForm::Openpyxl)
            return testsupport::WritePackage(path, testsupport::InlineTextList(10002, columns, cell)) ? path : std::string();
        const std::string utf8 = testsupport::CommaSeparatedList(10002, columns, cell);
        const std::string text = form == ListForm::Utf8Text ? "\xEF\xBB\xBF" + utf8 : platform::Utf8ToCp936(utf8);
        return platform::WriteFileAtomically(path, text) ? path : std::string();
    };
    return written.try_emplace({program, form}, path, write).first->second.Path();
}

// The list of 10,000 duties of the program that is measured against its floor.
const std::string& FloorListPath(ImportingProgram program, bool xlsx)
{
    return ListOfDuties(program, xlsx ? ListForm::Openpyxl : ListForm::Cp936Text);
}

// What each program loads at its start that its import reads: Norvo4's catalogue; Norvo's language
// (in the collecting mode it starts in), settings and catalogue.
bool LoadProgram(ImportingProgram program)
{
    if (program == ImportingProgram::Norvo4) {
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        platform::SetProgramFolder(std::filesystem::temp_directory_path().string() + "/");
        return loaded;
    }
    static const bool loaded = [] {
        platform::SetProgramFolder(NORVO_CLASSIC_DIR "/");
        CMultiLanguage::Startup(LgRevision::Classic);
        CMultiLanguage::SetCollectMode(true);
        CMultiLanguage::GetInstance().LoadConfig(platform::ProgramFolder() + "lib/lg/");
        classic::TheGlobalData().Load();
        return classic::TheParaData().OpenBase(platform::ProgramFolder() + "Kestrane.par");
    }();
    platform::SetProgramFolder(NORVO_CLASSIC_DIR "/");
    return loaded;
}

// One import of the list into an empty project; the items it added.
int ImportOnce(ImportingProgram program, const std::string& path, bool xlsx, double& seconds)
{
    if (program == ImportingProgram::Norvo4) {
        TheFanSelProject().NewUntitled();
        const double start = bench::ThreadSeconds();
        TheFanSelProject().ImportDutyList(path, xlsx);
        seconds = bench::ThreadSeconds() - start;
        const int items = TheFanSelProject().GetItemCount();
        TheFanSelProject().NewUntitled();
        return items;
    }
    classic::FanSelProject project;
    const double start = bench::ThreadSeconds();
    project.ImportDutyList(path, xlsx);
    seconds = bench::ThreadSeconds() - start;
    return project.Items.Count();
}

void BM_ImportAgainstFloor(benchmark::State& state, ImportingProgram program, bool xlsx)
{
    const std::string& path = FloorListPath(program, xlsx);
    if (path.empty() || !LoadProgram(program)) {
        state.SkipWithError("the list cannot be written or the program's data loaded");
        return;
    }
    double importSeconds = 1e9, floorSeconds = 1e9;
    int items = 0, floorUnits = 0;
    for (auto _ : state) {
        double seconds = 0;
        items = ImportOnce(program, path, xlsx, seconds);
        importSeconds = std::min(importSeconds, seconds);
        const double start = bench::ThreadSeconds();
        floorUnits = xlsx ? bench::InflateAndParseSheet(path) : bench::ReadAndSplitList(path, false);
        floorSeconds = std::min(floorSeconds, bench::ThreadSeconds() - start);
    }
    state.counters["items"] = items;
    state.counters["floor_units"] = floorUnits;
    state.counters["import_ms"] = importSeconds * 1e3;
    state.counters["floor_ms"] = floorSeconds * 1e3;
    state.counters["ratio"] = importSeconds / floorSeconds;
}

BENCHMARK_CAPTURE(BM_ImportAgainstFloor, norvo4_openpyxl_10000_rows, ImportingProgram::Norvo4, true)
    ->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAgainstFloor, norvo4_csv_10000_rows, ImportingProgram::Norvo4, false)
    ->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAgainstFloor, norvo_openpyxl_10000_rows, ImportingProgram::Norvo, true)
    ->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAgainstFloor, norvo_csv_10000_rows, ImportingProgram::Norvo, false)
    ->Iterations(5)->Unit(benchmark::kMillisecond);

// The openpyxl list of Norvo4 read alone, and the comma-separated list of each program written as
// UTF-8 imported: the import and the check of the text without the conversion from code page 936.
void BM_ReadOpenpyxlList(benchmark::State& state)
{
    const std::string& path = ListOfDuties(ImportingProgram::Norvo4, ListForm::Openpyxl);
    if (path.empty()) {
        state.SkipWithError("the list cannot be written");
        return;
    }
    ReadHostileWorkbook(state, path);
}

void BM_ImportUtf8List(benchmark::State& state, ImportingProgram program)
{
    const std::string& path = ListOfDuties(program, ListForm::Utf8Text);
    if (path.empty() || !LoadProgram(program)) {
        state.SkipWithError("the list cannot be written or the program's data loaded");
        return;
    }
    int items = 0;
    for (auto _ : state) {
        double seconds = 0;
        items = ImportOnce(program, path, false, seconds);
    }
    state.counters["items"] = items;
}

BENCHMARK(BM_ReadOpenpyxlList)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportUtf8List, norvo4_10000_rows, ImportingProgram::Norvo4)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportUtf8List, norvo_10000_rows, ImportingProgram::Norvo)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ReadHostileXls, empty_texts, std::string("empty_texts.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileXls, shared_text_copies, std::string("shared_text_copies.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostileXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTinyCellsXlsx, one_cell_repeated_90MB, 90, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTinyCellsXlsx, one_cell_repeated_60MB, 60, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTinyCellsXlsx, empty_cells_60MB, 60, true)->Unit(benchmark::kMillisecond);

} // namespace
