/*
 * Finds out from /proc whether a process id runs one of the caller executables of the program
 * folder, and asks such a process to close with SIGTERM. IsOurCaller compares the process's
 * executable link with each name joined to the canonical folder. HasEnded counts a process as
 * ended when it is missing, a zombie or dead, or now runs another executable. CloseCaller makes
 * both checks before it sends the signal, then polls HasEnded until the deadline and calls the
 * given callback between polls.
 */
#include "updater/CallerProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace renovo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCallerNames[] = {"Norvo4", "Norvo"};

// Id 0 and negative ids would make kill reach a process group or every process, and 1 is init. Ids
// above INT_MAX would not survive the cast to pid_t.
bool ValidPid(long long pid) { return pid > 1 && pid <= INT_MAX; }

std::string Canonical(const std::string& path)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    // When canonicalisation fails, the text is used as given, and only an exact string match then
    // succeeds.
    return ec ? path : p.string();
}

std::string ExecutableOf(long long pid)
{
    std::error_code ec;
    // Gives an empty string when the link cannot be read, for example because the process is gone,
    // and IsOurCaller then answers false.
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : exe.string();
}

// The state letter of /proc/<pid>/stat ('Z' for a zombie); 0 when the process is not there.
char StateOf(long long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return 0;
    // The name in parentheses may hold blanks and parentheses: the state follows the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return 0;
    // For "42 (a) b) S 1 ..." rfind finds the ')' after b, and close + 2 is 'S'. The guard above
    // makes sure that character exists.
    return line[close + 2];
}

} // namespace

bool IsOurCaller(long long pid, const std::string& programFolder)
{
    if (!ValidPid(pid))
        return false;
    const std::string exe = ExecutableOf(pid);
    if (exe.empty())
        return false;
    // The exe link holds a resolved path, so the folder is resolved too, and a symlinked or
    // relative folder still matches.
    const fs::path folder = Canonical(programFolder);
    for (const char* name : kCallerNames)
        if (exe == (folder / name).string())
            return true;
    return false;
}

bool HasEnded(long long pid, const std::string& programFolder)
{
    if (!ValidPid(pid))
        return true;
    // Signal 0 only tests whether the process exists. EPERM means it exists under another owner,
    // so the check goes on to /proc.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    const char state = StateOf(pid);
    // State 0 means the stat file could not be read.
    if (state == 0 || state == 'Z' || state == 'X')
        return true;
    // An id reused by another program counts as ended, so the caller is never waited on or
    // signalled through a stranger.
    return !IsOurCaller(pid, programFolder);
}

CloseOutcome CloseCaller(long long pid, const std::string& programFolder, std::chrono::milliseconds bound,
                         const std::function<void()>& whileWaiting)
{
    // No signal goes to an id that is not ours or that is already a zombie.
    if (!IsOurCaller(pid, programFolder) || HasEnded(pid, programFolder))
        return CloseOutcome::NoCaller;
    if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0)
        return errno == ESRCH ? CloseOutcome::Closed : CloseOutcome::NoCaller;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (HasEnded(pid, programFolder))
            return CloseOutcome::Closed;
        // The ended check comes before the deadline test, so a bound of 0 still gives one check
        // after the signal.
        if (std::chrono::steady_clock::now() >= deadline)
            return CloseOutcome::StillRunning;
        if (whileWaiting)
            whileWaiting();
        // With a bound of 5000 ms this makes about 100 polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace renovo
