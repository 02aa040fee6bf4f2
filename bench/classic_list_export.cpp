// Norvo's equipment list with its fittings list written as a workbook, the way 整体输出 writes it:
// projects of 1, 20 and 100 items (the four fan kinds in turn, each with the accessories its
// selection chose), exported by COutputReport::ExportProjectListToExcel in a copy of the staged
// program folder. Loading the catalogue and the selections are outside the measured time.
//
// Counters: rows (equipment rows plus fittings rows written), workbook_KB.
//
// Target: 100 items within 1 s.
#include "bench/support/SampleProjects.h"
#include "bench/support/WidgetsMain.h"
#include "classic/app/GlobalData.h"
#include "classic/app/OutputReport.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SettingsStore.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/report/ReportEngine.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int RowsWritten(classic::FanSelProject& project)
{
    int rows = project.Items.Count();
    for (int i = 0; i < project.Items.Count(); ++i)
        rows += project.Items.Get(i)->Parts.Count();
    return rows;
}

void BM_ClassicListExport(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    bench::NorvoSession norvo(NORVO_CLASSIC_DIR);
    if (!bench::FillNorvoProject(count, false)) {
        state.SkipWithError("a selection found no fan");
        return;
    }

    const std::string target = norvo.Path() + "list.xlsx";
    for (auto _ : state) {
        classic::COutputReport output;
        output.ExportProjectListToExcel(target);
    }
    if (!fs::exists(target) || !norvo.Dialogs().shown.empty())
        state.SkipWithError("the list was not written");
    else
        state.counters["workbook_KB"] = static_cast<double>(fs::file_size(target)) / 1024;
    state.counters["rows"] = RowsWritten(classic::TheProject());
}
BENCHMARK(BM_ClassicListExport)->ArgName("items")->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWidgets(argc, argv);
}
