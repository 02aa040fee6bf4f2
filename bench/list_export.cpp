// Norvo4's 整体输出: the equipment list, the fittings list and the pulley and belt list of a project
// exported together as one workbook, the way the main window's export button runs it
// (COutputReport::ExportProjectListToExcel), for projects of 20 and 100 items (the five fan kinds in
// turn, selected on the staged sample catalogue). The measured time runs from the command to the
// workbook written; loading the catalogue and the selection runs are outside.
//
// Counter: xlsx_kB, the size of the workbook written.
#include "bench/support/SampleProjects.h"
#include "bench/support/WidgetsMain.h"
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "current/OutputReport.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/report/ReportEngine.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "project/SerieName.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_ListExport(benchmark::State& state)
{
    // The export writes drawings into the program folder: a copy, so the staged one stays as built.
    bench::FolderCopy copy(NORVO4_DIR);
    platform::SetProgramFolder(copy.Path());
    CMultiLanguage::GetInstance().LoadConfig(copy.Path() + "lib/lg/");
    if (!TheDataMgr().Load(copy.Path())) {
        state.SkipWithError("the staged catalogue did not load");
        return;
    }
    project::ScopedProjectSettings settings;
    settings.innerMode = true; // the fittings list too
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes; // the workbook is not opened
    report::SetTraceSink([](const std::string&) {});
    if (!bench::FillNorvo4Project(static_cast<int>(state.range(0)))) {
        state.SkipWithError("an item found no fan");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("norvo-list-export-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string target = (folder / "lists.xlsx").string();
    for (auto _ : state) {
        COutputReport report;
        report.ExportProjectListToExcel(target);
    }
    std::error_code ec;
    state.counters["xlsx_kB"] = static_cast<double>(fs::file_size(target, ec)) / 1e3;
    if (ec || !dialogs->shown.empty())
        state.SkipWithError("the workbook was not written");
    fs::remove_all(folder, ec);
    report::SetTraceSink(nullptr);
    TheFanSelProject().NewUntitled();
    platform::SetProgramFolder({});
}
BENCHMARK(BM_ListExport)->ArgName("items")->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWidgets(argc, argv);
}
