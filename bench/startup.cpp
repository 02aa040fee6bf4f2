// Time from the start of Norvo4's process to its main window shown (offscreen), over a copy of the
// staged program folder and its catalogue. Each iteration starts this program again as the probe:
// the probe runs the start-up as Norvo4 does (the splash answered at once, nothing else started)
// and writes one line when the main window is shown; the time to that line is the measured time.
// The start-up and its end write the program's settings and language choice into the folder: the
// copy takes them, and the staged folder stays as built.
#include "bench/support/FolderCopy.h"
#include "common/lang/MultiLanguage.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "current/Startup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/GuardedApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The probe: "--probe <program folder>".
int Probe(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::SetProgramFolder(argv[2]);
    platform::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    CMultiLanguageSession language(LgRevision::Current);
    Norvo4Startup::Options options;
    options.runMessageLoop = false;
    options.runSplash = [](TLogWin& splash) { splash.ImageButton1Click(); };
    Norvo4Startup startup(options);
    startup.Run();
    QApplication::processEvents();
    const bool shown = startup.MainWindow() && startup.MainWindow()->isVisible();
    std::printf("%s\n", shown ? "shown" : "failed");
    std::fflush(stdout);
    return shown ? 0 : 1;
}

std::string self;
std::string programFolder;

// Starts the probe and waits for its line; the seconds from the start to the line.
double TimeToShown(bool& ok)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ok = false;
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char probeFlag[] = "--probe";
    char* args[] = {self.data(), probeFlag, programFolder.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int rc = ::posix_spawn(&child, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char line[16] = {};
    const ssize_t n = rc == 0 ? ::read(fds[0], line, sizeof line - 1) : -1;
    const auto shown = std::chrono::steady_clock::now();
    ::close(fds[0]);
    int status = 0;
    if (rc == 0)
        ::waitpid(child, &status, 0);
    ok = n > 0 && std::strncmp(line, "shown", 5) == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return std::chrono::duration<double>(shown - start).count();
}

void BM_StartupToMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        bool ok = false;
        const double seconds = TimeToShown(ok);
        if (!ok) {
            state.SkipWithError("the probe did not show the main window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--probe") == 0)
        return Probe(argc, argv);
    self = platform::ProgramExecutable();
    const bench::FolderCopy copy(NORVO4_DIR);
    programFolder = copy.Path();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
