// Reading a duty list from an Excel 97-2003 workbook, as the duty-list import of both programs does:
// the workbook opened, its active sheet read whole. The small list is the test suite's
// duty_import.xls; the long one holds the same duties repeated to 400 rows (make_xls.py).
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
#include "platform/base/Exception.h"
#include "platform/spreadsheet/Workbook.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string FixtureFolder = NORVO_SOURCE_DIR "/tests/fixtures/spreadsheet/";

void BM_ReadXlsDutyList(benchmark::State& state, const std::string& name)
{
    const std::string path = FixtureFolder + name;
    std::size_t cells = 0;
    for (auto _ : state) {
        platform::spreadsheet::Workbook book = platform::spreadsheet::Workbook::Open(path);
        const auto sheet = book.ReadSheet(book.ActiveSheetIndex());
        cells = sheet.CellCount();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells);
}

BENCHMARK_CAPTURE(BM_ReadXlsDutyList, short_list, std::string("duty_import.xls"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadXlsDutyList, rows_400, std::string("duty_import_400.xls"))->Unit(benchmark::kMicrosecond);

// An .xlsx duty list whose rows 3 on name one shared text of 65,535 characters in columns 2 to 14.
std::string WriteSharedTextXlsx(int cells)
{
    const std::string ns = "http://schemas.openxmlformats.org/";
    std::string text;
    while (text.size() < 65535) text += "Remark shared by every cell of the list. ";
    text.resize(65535);
    std::string sheet = "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><sheetData>";
    for (int row = 3, done = 0; done < cells; ++row) {
        const std::string r = std::to_string(row);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(row - 2) + "</v></c>";
        for (char column = 'B'; column <= 'N' && done < cells; ++column, ++done)
            sheet += std::string("<c r=\"") + column + r + "\" t=\"s\"><v>0</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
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
        {"xl/strings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "spreadsheetml/2006/main\"><si><t>" + text
                               + "</t></si></sst>"},
        {"xl/sheet1.xml", sheet},
    };
    const std::string path = (std::filesystem::temp_directory_path() / "bench_workbook_read_shared_text.xlsx").string();
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return {};
    for (const auto& [name, content] : parts)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8);
    return zip_close(z) == 0 ? path : std::string();
}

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

BENCHMARK_CAPTURE(BM_ReadHostileXls, empty_texts, std::string("empty_texts.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHostileXls, shared_text_copies, std::string("shared_text_copies.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostileXlsx)->Unit(benchmark::kMillisecond);

} // namespace
