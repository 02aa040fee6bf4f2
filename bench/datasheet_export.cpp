// Data sheets of 1, 20 and 100 items exported to PDF the way the report commands make them:
//  - Norvo4: the workbench lists the items (five fan kinds in turn), all ticked;
//    COutputReport::PreviewCheckedSheets builds the container of their sheets (curve and outline
//    pictures drawn by the program's own renderers) and the preview exports it as PDF.
//  - Norvo: the batch report over ticked items (four fan kinds in turn, each with its kind's outline
//    drawing): the first item's sheet holds the others, and the preview exports it as PDF.
//
// Each run starts this program again as a worker for one program and one size, in a copy of the
// staged program folder, so the peak memory (VmHWM) it reports belongs to that size alone. The
// measured time runs from the report command to the PDF written; loading and selection are outside.
//
// Counters: cpu_s (the processor time the worker spent in that span, steadier than the wall-clock
// time on a busy machine), peak_MiB (the worker's peak resident memory), growth_MiB_per_item
// (against the one-item run of the same program), pdf_MB, largest_file_MB (the largest file the
// report wrote into the program folder or beside the PDF, the PDF itself left out).
//
// Targets (of the machine the report commands were measured on):
//  - Norvo4: 20 items within 1 s, 100 within 5 s.
//  - Norvo: 20 items with drawings within 1.5 s, 100 within 8 s.
//  - Peak memory grows by at most 1 MiB per item; 100 items of either program under 300 MiB.
//  - No file over 2 MB written per picture.
// Where one machine is faster or slower than that one, compare the ratios to the one-item run.
#include "bench/support/ProcessStatus.h"
#include "bench/support/SampleProjects.h"
#include "classic/catalogue/ParaData.h"
#include "classic/app/GlobalData.h"
#include "classic/app/OutputReport.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "current/DgvUnit.h"
#include "current/OutputReport.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SettingsStore.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/StringGrid.h"
#include "platform/report/ReportEngine.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum Program { Norvo4 = 0, Norvo = 1 };

// What one worker measured.
struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    double pdfBytes = 0;
    double largestFileBytes = 0;
    bool ok = false;
};

// User and system time of this process so far.
double CpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The preview exports what it shows to `pdf` through its export button, as the user does.
void ExportFromPreview(const std::string& pdf, platform::ScriptedDialogs& dialogs)
{
    output::SetModalRunner([pdf, &dialogs](QDialog& dialog) {
        if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog)) {
            dialogs.fileAnswers.push_back(platform::FileDialogResult{platform::ChangeFileExt(pdf, ""), 1});
            output::ClickReportButton(preview->BMPButton3);
        }
        return dialog.result();
    });
}

// ---- Norvo4 ----

Measured RunNorvo4(int count)
{
    Measured m;
    bench::FolderCopy folder(NORVO4_DIR);
    platform::SetProgramFolder(folder.Path());
    CMultiLanguageSession language(LgRevision::Current);
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    if (!TheDataMgr().Load(folder.Path()))
        return m;
    project::ScopedProjectSettings settings;
    settings.curvePicturePath = folder.Path() + "drawline.bmp";
    settings.innerMode = true;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    report::SetTraceSink([](const std::string&) {});
    if (!bench::FillNorvo4Project(count))
        return m;
    FanSelProject& project = TheFanSelProject();
    QWidget host;
    host.resize(1008, 560);
    TDgvUnit& unit = ShowDgvUnit(&host);
    unit.RefreshItemList();
    for (int i = 0; i < count; ++i)
        unit.lv1->SetCheckBoxState(1, 2 + i, true);
    const std::string pdf = folder.Path() + "sheets.pdf";
    ExportFromPreview(pdf, *dialogs);
    dialogs->answers = {platform::IDNO}; // no handbook pages

    folder.MarkStart();
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    COutputReport output;
    m.ok = output.PreviewCheckedSheets();
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = CpuSeconds() - cpuStart;
    m.peakMiB = bench::StatusKiB("VmHWM:") / 1024.0;
    m.ok = m.ok && fs::exists(pdf);
    m.pdfBytes = m.ok ? static_cast<double>(fs::file_size(pdf)) : 0;
    m.largestFileBytes = folder.LargestWritten(pdf);

    output::SetModalRunner(nullptr);
    DestroyDgvUnit();
    project.NewUntitled();
    platform::SetProgramFolder({});
    return m;
}

// ---- Norvo ----

Measured RunNorvo(int count)
{
    Measured m;
    bench::NorvoSession norvo(NORVO_CLASSIC_DIR);
    bench::FolderCopy& folder = norvo.Folder();
    if (!bench::FillNorvoProject(count, true))
        return m;
    classic::FanSelProject& project = classic::TheProject();
    const std::string pdf = folder.Path() + "sheets.pdf";
    ExportFromPreview(pdf, norvo.Dialogs());

    folder.MarkStart();
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    {
        // The batch command over every item, all ticked.
        std::vector<classic::FanSelItem*> ticked;
        for (int i = 0; i < project.Items.Count(); ++i)
            ticked.push_back(project.Items.Get(i));
        classic::COutputReport output;
        output.PreviewSheets(ticked);
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = CpuSeconds() - cpuStart;
    m.peakMiB = bench::StatusKiB("VmHWM:") / 1024.0;
    m.ok = fs::exists(pdf);
    m.pdfBytes = m.ok ? static_cast<double>(fs::file_size(pdf)) : 0;
    m.largestFileBytes = folder.LargestWritten(pdf);

    output::SetModalRunner(nullptr);
    return m;
}

// ---- the worker and its runs ----

int Worker(int argc, char** argv, int program, int count)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const Measured m = program == Norvo4 ? RunNorvo4(count) : RunNorvo(count);
    std::printf("%d %.6f %.6f %.3f %.0f %.0f\n", m.ok ? 1 : 0, m.seconds, m.cpuSeconds, m.peakMiB, m.pdfBytes,
                m.largestFileBytes);
    std::fflush(stdout);
    return m.ok ? 0 : 1;
}

std::string self;

Measured RunWorker(int program, int count)
{
    Measured m;
    int fds[2];
    if (::pipe(fds) != 0)
        return m;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string programArg = std::to_string(program), countArg = std::to_string(count);
    char workerFlag[] = "--worker";
    char* args[] = {self.data(), workerFlag, programArg.data(), countArg.data(), nullptr};
    pid_t child = 0;
    const int rc = ::posix_spawn(&child, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while (rc == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (rc == 0)
        ::waitpid(child, &status, 0);
    int ok = 0;
    if (std::sscanf(out.c_str(), "%d %lf %lf %lf %lf %lf", &ok, &m.seconds, &m.cpuSeconds, &m.peakMiB, &m.pdfBytes,
                    &m.largestFileBytes) == 6)
        m.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// The peak of each program's one-item run, against which the larger runs' growth is counted.
std::map<int, double>& OneItemPeak()
{
    static std::map<int, double> peaks;
    return peaks;
}

void BM_DataSheetExport(benchmark::State& state)
{
    const int program = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Measured last;
    for (auto _ : state) {
        last = RunWorker(program, count);
        if (!last.ok) {
            state.SkipWithError("the worker did not export the sheets");
            return;
        }
        state.SetIterationTime(last.seconds);
    }
    if (count == 1)
        OneItemPeak()[program] = last.peakMiB;
    state.counters["cpu_s"] = last.cpuSeconds;
    state.counters["peak_MiB"] = last.peakMiB;
    if (count > 1 && OneItemPeak().count(program))
        state.counters["growth_MiB_per_item"] = (last.peakMiB - OneItemPeak()[program]) / (count - 1);
    state.counters["pdf_MB"] = last.pdfBytes / 1e6;
    state.counters["largest_file_MB"] = last.largestFileBytes / 1e6;
    state.SetLabel(program == Norvo4 ? "Norvo4" : "Norvo");
}
BENCHMARK(BM_DataSheetExport)
    ->ArgNames({"program", "items"})
    ->Args({Norvo4, 1})
    ->Args({Norvo4, 20})
    ->Args({Norvo4, 100})
    ->Args({Norvo, 1})
    ->Args({Norvo, 20})
    ->Args({Norvo, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    self = "/proc/self/exe";
    char resolved[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n > 0)
        self.assign(resolved, static_cast<std::size_t>(n));
    if (argc == 4 && std::strcmp(argv[1], "--worker") == 0)
        return Worker(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
