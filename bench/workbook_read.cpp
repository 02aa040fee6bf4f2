// Reading a duty list from an Excel 97-2003 workbook, as the duty-list import of both programs does:
// the workbook opened, its active sheet read whole. The small list is the test suite's
// duty_import.xls; the long one holds the same duties repeated to 400 rows (make_xls.py). The
// .xlsx duty lists of 20 and 400 rows are written here.
//
// Target: the reader that checks every record against the bytes it has costs no more than the
// library it replaced. First measurement, median of 5 on one machine, library / own reader:
// duty_import.xls 103-136 us / 40 us; duty_import_400.xls (3,232 cells) 1,297 us / 311 us.
//
// Hostile workbooks must be refused or read within a small multiple of their size: one shared text
// of 65,535 characters named by many cells (the .xls fixture, 1,300 cells in under 100 KB; an .xlsx
// of 20,000 such cells written here, 6 KB, which a reader copying the text into every cell holds as
// 1.3 GB) and a shared-text table of 30,000 empty texts. peak_rss_MB is the process's largest
// resident size so far: run one case alone (--benchmark_filter) for its own. First measurement,
// median of 3, each case alone, reader copying every text / reader then: empty_texts.xls 9.5 ms,
// 12 MB / 1.9 ms, 10 MB; shared_text_copies.xls read whole, 4.1 ms, 92 MB / refused, 3.0 ms, 75 MB;
// the .xlsx read whole, 79 ms (3.5 s the first time), 1,272 MB / refused, 5.6 ms, 84 MB. One
// iteration each now, the memory it takes first touched: empty_texts.xls 3.3 ms, 19 MB;
// shared_text_copies.xls refused, 227-240 ms, 83 MB; the .xlsx refused, 176-236 ms, 85 MB.
//
// A sheet part of tiny cells costs the reader far more than its bytes once parsed into a tree, and
// compresses to almost nothing: one number cell written over and over in 90 MB (a 225 KB file) or
// 60 MB (150 KB), empty cells in 60 MB (67 KB), empty cells in 63 MB of UTF-16 (99 KB); a workbook
// may declare 200,000 sheets in 2.5 MB. A reader that parsed the sheet whole held its tree (60 MB
// read whole, 3.3 s, 715 MB); counting the tree as it inflated the part refused it in 48 ms, 24 MB,
// but refused an ordinary list of 10,000 rows as well.
//
// Whole imports through each program's import function, and the lists read alone: what an import
// holds must stay within about 300 MB and a few seconds whatever the file, and a list as a
// spreadsheet program saves it must import whole: 10,000 duties in 20 columns (642 KB), 20,000 in 60
// columns (3.6 MB, 46 MB of sheet). The reader of the previous round inflated a sheet whole and found
// runs of rows in it; the reader now inflates and parses it a run at a time, guessing where a run
// ends from the end of the text at hand. Median of 3, old and new run alternately, one iteration,
// each case alone (peak_rss_MB, with the catalogue Norvo4 loads, about 40 MB), previous / now:
// - tiny cells: 90 MB refused by its stated size, 1.6 ms, 19 MB both; 60 MB of one cell refused,
//   337 ms, 79 MB / 64 ms, 27 MB (1,311 / 150 million instructions); 60 MB of empty cells refused,
//   948 ms, 80 MB / 232 ms, 21 MB (2,002 / 1,301 million: the 4,000,000 cells are gone through);
//   63 MB of UTF-16 refused, 1,191 ms, 113 MB / 800 ms, 20 MB (4,915 / 2,129 million);
// - 200,000 sheets: refused, 235 ms, 93 MB / at the 10,001st sheet, 11 ms, 20 MB (657 / 28 million);
// - the ordinary list read: 134 ms, 45 MB / 126 ms, 39 MB; imported by Norvo4: 10,000 items, 348 ms /
//   318 ms, 106 MB both (1,286 / 1,233 million instructions); by Norvo: 10,000 items, 364 ms / 316 ms,
//   65 MB both (844 / 789 million);
// - the wide list, its import's columns read: refused (more than 64 MB), 373 ms, 83 MB / 281 ms,
//   46 MB; imported by Norvo4: refused, 363 ms, 99 MB / 20,000 items, 773-1,052 ms, 177 MB; by
//   Norvo: refused, 483 ms, 82 MB / 20,000 items, 561 ms, 111 MB;
// - 160,000 rows of column A (11 KB) read: 117 ms, 40 MB / 124 ms, 36 MB (536 / 449 million);
//   imports refused (more than 20,000 rows): Norvo4 111 / 73 ms, Norvo 127 / 111 ms;
// - 40,000 rows of columns A, F and G (11 KB), Norvo4: refused, 148 / 106 ms, 50 MB;
// - 600,000 lines "1" (1.8 MB): refused, 40-56 ms both, 29 MB (Norvo) and 46 MB (Norvo4); the
//   comma-separated import is not the reader's (36 million instructions both);
// - 10,000 sheets of 10,000 relationships (127 KB), opened and read: 38 ms, 26 MB / 35 ms, 25 MB
//   (104 / 106 million instructions).
// The ordinary .xlsx lists of 20 and 400 rows take 3 and 7 % fewer instructions (1.33 / 1.29 and
// 20.99 / 19.62 million a read, valgrind); their times are within the machine's noise (258-268 /
// 256-269 us and 2.5-4.1 / 2.6-4.6 ms). The .xls lists read as before.
//
// The bytes of a part that is UTF-8 are checked as they are inflated, so that bytes of another
// encoding are refused rather than handed to the cells. One read, callgrind, before / after: the
// .xlsx list of 400 rows 18.21 / 18.31 million instructions (+0.5 %), the ordinary list of 10,000
// rows 587.2 / 590.8 million (+0.6 %), the wide list's import columns (46 MB of sheet) 2,593 /
// 2,617 million (+0.9 %); their times are within the noise of a machine shared with other builds
// (CPU time, median of 3 in three alternate rounds: 400 rows 7.5, 5.5, 4.1 / 5.2, 6.5, 6.5 ms; the
// ordinary list 365, 275, 344 / 206, 308, 295 ms).
//
// A sheet of 40 rows of one cell each whose CDATA section holds "<row x" 40,000 times (9.6 MB of
// sheet in 16 KB of file): guessing where a run ends, the reader followed every "<row" it met from
// the end of the text at hand to the next '>', again for each piece while a run's first row went
// on, and again for each run. One iteration, alone, on a machine loaded by other builds: 482 s
// (140 s of processor), 28 MB. Now what a guess found stands for the next one and a tag's end is
// not looked for past the next '<', so that every byte is looked at a few times: 97-319 ms (62-169
// ms of processor), 29 MB, 432 million instructions. Ordinary lists cost what they did (valgrind,
// instructions a read or import, before / now): the .xlsx of 20 and 400 rows 1.2392 / 1.2399 and
// 18.421 / 18.422 million; the list of 10,000 rows read 587.48 / 587.51 million, imported by
// Norvo4 1,244.65 / 1,244.68 million, by Norvo 789.56 / 789.59 million; the .xls lists (0.135 and
// 3.248 million) and the comma-separated imports of 20,000 rows (1,471.8 and 204.8 million) as
// before; 160,000 rows of column A read 448.61 / 448.62 million, 10,000 sheets 106.40 both.
//
// Character references are checked as the tree is counted, and markup inside comments, processing
// instructions and CDATA sections is counted for the nothing it builds: the count looks for "<!",
// "<?" and "&#" as it goes, and follows the parser from where one needs it to its end. A sheet of
// 40 rows whose comments hold "<row x" 17,000 times each (8 MB of sheet in 14 KB of file), which was
// refused as more than 64 MB, reads: 292 million instructions, 74 MB. Valgrind, instructions a read
// or import, before / after, on a machine shared with other builds: the .xlsx of 20 and 400 rows
// 1.3886 / 1.4056 and 19.369 / 19.513 million (+1.2 and +0.7 %); the list of 10,000 rows read
// 632.69 / 638.04 million (+0.8 %), imported by Norvo4 1,236.1 / 1,242.0 million (+0.5 %), by Norvo
// 792.79 / 798.39 million (+0.7 %); 160,000 rows of column A 472.35 / 475.43 million (+0.7 %);
// 10,000 sheets 113.46 / 115.53 million (+1.8 %); the CDATA sheet above 438.77 / 420.87 million.
// What is added is the look for those pairs in the count, a few instructions per 64 bytes.
//
// A list kept as text is checked to be characters of its encoding before it is converted, so that
// no byte that is no character reaches an item. The comma-separated imports of 20,000 rows
// (callgrind, the import function alone, before / after): Norvo4 1,439.72 / 1,440.08 million
// instructions (+0.03 %), Norvo 202.64 / 202.96 million (+0.16 %).
//
// Each import against its floor (BM_ImportAgainstFloor): a list of 10,000 duties written as openpyxl
// writes it (inline strings, every character past ASCII as "&#NNNNN;") and as comma-separated text
// in code page 936, imported into an empty project; the floor is the sheet part inflated by libzip
// and parsed whole by pugixml, or the text file read, decoded and split into cells. Valgrind,
// instructions an import (the floor in brackets), before / after the imports built an item's
// display texts when first read, asked the catalogue and the translation once for each distinct
// text, read each duty cell once and wrote numbers by their shortest digits:
// - Norvo4 .xlsx 1,246.2 / 642.9 million (183.0): 6.81x / 3.51x;
// - Norvo4 CSV 653.4 / 140.1 million (45.1): 14.50x / 3.11x;
// - Norvo .xlsx 831.8 / 622.2 million (180.4): 4.61x / 3.45x;
// - Norvo CSV 253.4 / 134.2 million (42.3): 5.99x / 3.18x.
// Of an .xlsx import's instructions the reader takes about 475 million: 2.6 times the floor, for
// its count of the tree before each run and its building of the cells from the parsed runs.
//
// Then the count of the tree took sixteen or thirty-two bytes a step and read a reference's digits
// in one word; a sheet kept its cells in order without a node each and found the next one read from
// the last; a number cell kept the digits it was written with where they are what it shows, and a
// plain decimal was read from its digits; a list's text was checked for characters no text may hold
// once, and a cell of one number was read without a list of its values. Valgrind, instructions an
// import or read (the floor in brackets), before / after:
// - Norvo4 .xlsx 606.9 / 452.6 million (183.0): 3.32x / 2.47x;
// - Norvo4 CSV 149.3 / 109.6 million (45.1 / 29.5, the converter from code page 936 taking runs of
//   ASCII whole): 3.31x / 3.71x;
// - Norvo .xlsx 596.7 / 455.4 million (180.4): 3.31x / 2.52x;
// - Norvo CSV 140.0 / 110.9 million (42.3 / 25.2): 3.31x / 4.40x;
// - the openpyxl list read alone (workbook opened and sheet read) 436.8 / 356.8 million; the .xlsx
//   lists of 20 and 400 rows 1.17 / 1.00 and 16.4 / 13.6 million; the ordinary list of 10,000 rows
//   563.3 / 473.8 million; the UTF-8 lists imported by Norvo4 113.1 / 89.0 and by Norvo 105.6 /
//   93.6 million.
// Processor time followed less: most of a comma-separated import's was the system's, for the pages
// its 10,000 new items first touched (63,000 page faults a run), 3.4 KB of each a blank belt drive.
//
// Then an item held a belt drive only once one was saved (1,032 bytes an item, from 4,392), and the
// time now was worked out once a second. Valgrind, instructions an import (the floor in brackets):
// - Norvo4 .xlsx 449.3 million (185.0): 2.43x;   - Norvo4 CSV 106.0 million (31.2): 3.40x;
// - Norvo .xlsx 429.8 million (181.2): 2.37x;    - Norvo CSV 85.4 million (25.4): 3.36x.
// The ratios by processor time, least of five, three runs: Norvo4 .xlsx 0.33, Norvo4 CSV 2.4-2.7,
// Norvo .xlsx 0.39-0.49, Norvo CSV 3.0-3.5 (an .xlsx floor parses the whole sheet into a tree, which
// touches more new pages than an import reading it run by run); before, by the same measure, 1.6,
// 8.5-16, 1.1 and 9-19.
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
