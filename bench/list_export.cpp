// Norvo4's 整体输出: the equipment list, the fittings list and the pulley and belt list of a project
// exported together as one workbook, the way the main window's export button runs it
// (COutputReport::ExportProjectListToExcel), for projects of 20 and 100 items (the five fan kinds in
// turn, selected on the staged sample catalogue). The measured time runs from the command to the
// workbook written; loading the catalogue and the selection runs are outside.
//
// Counter: xlsx_kB, the size of the workbook written.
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

struct Duty {
    const char* typeCode;
    const char* series;
    double flow, pressure;
};
constexpr Duty Duties[] = {
    {"0101", "KT4-72", 6000, 600}, {"0102", "KD-11", 4000, 600},  {"0103", "KA-40", 12000, 200},
    {"0104", "KP-100", 1500, 300}, {"0105", "KR-30 屋顶", 6000, 250},
};

// A project of `count` items of the five kinds in turn; false when an item finds no fan.
bool MakeProject(int count)
{
    FanSelProject& project = TheFanSelProject();
    project.NewUntitled();
    project.projectName = "Bench";
    for (int i = 0; i < count; ++i) {
        const Duty& d = Duties[static_cast<std::size_t>(i) % std::size(Duties)];
        auto* item = new FanSelItem(project.NextFreeNumber(), 1, d.flow, 0, 0, d.pressure, 0);
        project.items.Add(item);
        item->tagNo = "T-" + std::to_string(i + 1);
        item->fanTypeCode = d.typeCode;
        item->useCode = "ptfj";
        auto* series = new SerieName;
        series->name = d.series;
        item->series.Add(series);
        if (!item->Select())
            return false;
    }
    return true;
}

void BM_ListExport(benchmark::State& state)
{
    platform::SetProgramFolder(std::string(NORVO4_DIR) + "/");
    CMultiLanguage::GetInstance().LoadConfig(std::string(NORVO4_DIR) + "/lib/lg/");
    if (!TheDataMgr().Load(std::string(NORVO4_DIR) + "/")) {
        state.SkipWithError("the staged catalogue did not load");
        return;
    }
    project::ScopedProjectSettings settings;
    settings.innerMode = true; // the fittings list too
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes; // the workbook is not opened
    report::SetTraceSink([](const std::string&) {});
    if (!MakeProject(static_cast<int>(state.range(0)))) {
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
}
BENCHMARK(BM_ListExport)->ArgName("items")->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
