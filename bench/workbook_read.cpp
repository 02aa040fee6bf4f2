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
// resident size so far: run one case alone (--benchmark_filter) for its own. Median of 3, each case
// alone, reader copying every text / reader now: empty_texts.xls 9.5 ms, 12 MB / 1.9 ms, 10 MB;
// shared_text_copies.xls read whole, 4.1 ms, 92 MB / refused, 3.0 ms, 75 MB; the .xlsx read whole,
// 79 ms (3.5 s the first time), 1,272 MB / refused, 5.6 ms, 84 MB.
//
// A sheet part of tiny cells costs the reader far more than its bytes once parsed into a tree, and
// compresses to almost nothing: one number cell written over and over in 90 MB (a 225 KB file)
// or 60 MB (150 KB), empty cells in 60 MB (67 KB). Median of 3 (one run for the reader that parsed
// them whole), each case alone, reader parsing the part whole / reader counting what its tree
// would cost as it inflates it: 90 MB read whole, 4.7 s, 1,066 MB / refused by its stated size,
// 0.16 ms, 10 MB; 60 MB read whole, 3.3 s, 715 MB / refused, 48 ms, 24 MB; empty cells read whole,
// 7.8 s, 1,093 MB / refused, 36 ms, 18 MB. An .xlsx duty list of 400 rows (5,615 cells): about
// 2.25 ms both (valgrind: 22.7 / 22.9 million instructions a read).
#include "platform/base/Exception.h"
#include "platform/spreadsheet/Workbook.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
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

const std::string Namespace = "http://schemas.openxmlformats.org/";

// Workbooks written here lie in the temporary folder under the name of the benchmark process, which
// the processes it starts keep.
const std::string TempPrefix =
    (std::filesystem::temp_directory_path() / ("bench_workbook_read_" + std::to_string(getpid()) + "_")).string();

std::string TempPath(const std::string& name)
{
    return TempPrefix + name + ".xlsx";
}

// An .xlsx package of one sheet (the inside of <sheetData>) and a shared-text table (the inside of
// <sst>), written to the temporary folder; the empty text when it cannot be written.
std::string WriteXlsx(const std::string& name, const std::string& sheetData, const std::string& sharedTexts)
{
    const std::string& ns = Namespace;
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + ns + "officeDocument/2006/relationships/officeDocument\" "
                        "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns
                                + "officeDocument/2006/relationships\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                                  "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + ns + "officeDocument/2006/relationships/worksheet\" Target=\"sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + ns + "officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"strings.xml\"/></Relationships>"},
        {"xl/strings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "spreadsheetml/2006/main\">" + sharedTexts + "</sst>"},
        {"xl/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><sheetData>"
                              + sheetData + "</sheetData></worksheet>"},
    };
    const std::string path = TempPath(name);
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return {};
    for (const auto& [part, content] : parts)
        zip_file_add(z, part.c_str(), zip_source_buffer(z, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8);
    return zip_close(z) == 0 ? path : std::string();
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
    // `write` writes the workbook `name` and returns its path.
    WrittenApart(const std::string& name, const std::function<std::string()>& write)
    {
        const pid_t child = fork();
        if (child == 0) _exit(write().empty() ? 1 : 0);
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            path_ = TempPath(name);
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

void ReadHostileWorkbook(benchmark::State& state, const std::string& path)
{
    bool refused = false;
    for (auto _ : state) {
        try {
            platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(path);
            const auto sheet = book.ReadSheet(book.ActiveSheetIndex());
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
    const auto it = written.try_emplace(name, name, [&] { return WriteTinyCellsXlsx(name, megabytes, empty); }).first;
    if (it->second.Path().empty()) {
        state.SkipWithError("the workbook cannot be written");
        return;
    }
    ReadHostileWorkbook(state, it->second.Path());
}

BENCHMARK_CAPTURE(BM_ReadHostileXls, empty_texts, std::string("empty_texts.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileXls, shared_text_copies, std::string("shared_text_copies.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostileXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTinyCellsXlsx, one_cell_repeated_90MB, 90, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTinyCellsXlsx, one_cell_repeated_60MB, 60, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTinyCellsXlsx, empty_cells_60MB, 60, true)->Unit(benchmark::kMillisecond);

} // namespace
