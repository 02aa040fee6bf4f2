// Reading a duty list from an Excel 97-2003 workbook, as the duty-list import of both programs does:
// the workbook opened, its active sheet read whole. The small list is the test suite's
// duty_import.xls; the long one holds the same duties repeated to 400 rows (make_xls.py).
//
// Target: the reader that checks every record against the bytes it has costs no more than the
// library it replaced. First measurement, median of 5 on one machine, library / own reader:
// duty_import.xls 103-136 us / 40 us; duty_import_400.xls (3,232 cells) 1,297 us / 311 us.
#include "platform/spreadsheet/Workbook.h"

#include <benchmark/benchmark.h>

#include <string>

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

} // namespace
