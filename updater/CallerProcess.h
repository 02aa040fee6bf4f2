#pragma once
// The program that started the updater, known by its process id. The close request (SIGTERM) goes
// only to a process id above 1 whose executable is Norvo4 or Norvo of the updater's own program
// folder, so a wrong or stale number never reaches a foreign process.
#include <chrono>
#include <functional>
#include <string>

namespace renovo {

// Whether the process runs Norvo4 or Norvo of `programFolder` (and its number is above 1).
bool IsOurCaller(long long pid, const std::string& programFolder);
// Gone, a zombie, or no longer one of our programs (its number taken by another process).
bool HasEnded(long long pid, const std::string& programFolder);

enum class CloseOutcome {
    NoCaller,     // no request sent: the number names none of our programs
    Closed,       // the caller ended within the time given
    StillRunning, // it did not end (its user cancelled the close)
};

// Sends the close request and waits until the caller has ended, at most `bound`, calling
// `whileWaiting` about every 50 ms.
CloseOutcome CloseCaller(long long pid, const std::string& programFolder, std::chrono::milliseconds bound,
                         const std::function<void()>& whileWaiting);

} // namespace renovo
