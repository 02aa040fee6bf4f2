#pragma once
// Raises the updater's close request (SIGTERM; the process goes on, the signal only writes to a
// pipe) and runs the event loop until the program has read it off the pipe and answered or kept
// it, or until the program has ended. Each wait has a deadline far beyond what a busy machine
// takes; one that passes fails the test, naming what was awaited, instead of hanging it.
#include "platform/gui/CloseRequest.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

namespace testsupport {

inline constexpr std::chrono::milliseconds EventWaitDeadline = kStateDeadline;

// Runs the event loop until `done` holds: false, with a failure naming `awaited`, when the
// deadline passes first.
template <class Done>
bool RunEventsUntil(Done done, const std::string& awaited, std::chrono::milliseconds deadline = EventWaitDeadline)
{
    const ::testing::AssertionResult waited = WaitFor(awaited, done, EventLoop::Run, deadline);
    if (!waited)
        ADD_FAILURE() << waited.message();
    return waited;
}

inline bool RequestCloseAndWait()
{
    const unsigned long before = platform::CloseRequests::ReadCount();
    ::raise(SIGTERM);
    return RunEventsUntil([&] { return platform::CloseRequests::ReadCount() > before; },
                          "the close request to be read off its pipe");
}

// A close request while something else is open, on the application's own event loop as a started
// program runs it (set QApplication::setQuitOnLastWindowClosed(false) first, so that only the
// program's own end ends the loop).
struct RequestWithWindowOpen {
    // Shows what is in the way; a modal window runs its own loop here.
    std::function<void()> open;
    // Whether it is up: the request is raised then.
    std::function<bool()> isOpen;
    // Whether the request was answered and the program goes on (its user cancelled the close).
    std::function<bool()> goesOn;
    // Called on each turn of the loop once the request was read (may be empty).
    std::function<void()> whenRead;
};

// The loop's exit code when the request left the program running, and when the deadline passed.
inline constexpr int ProgramGoesOn = 7;
inline constexpr int ProgramLate = 99;

// Runs the event loop from `run.open`: 0 when the request ended the program, ProgramGoesOn when it
// was answered and the program goes on, ProgramLate (and a failure saying what was awaited) when
// neither happened by the deadline.
inline int RunRequestWithWindowOpen(const RequestWithWindowOpen& run,
                                    std::chrono::milliseconds deadline = EventWaitDeadline)
{
    bool raised = false;
    unsigned long readsBefore = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!raised) {
            if (run.isOpen()) {
                readsBefore = platform::CloseRequests::ReadCount();
                raised = true;
                ::raise(SIGTERM);
            }
            return;
        }
        if (platform::CloseRequests::ReadCount() == readsBefore)
            return;
        if (run.whenRead)
            run.whenRead();
        if (run.goesOn())
            QApplication::exit(ProgramGoesOn);
    });
    turn.start(10);
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline).count();
        ADD_FAILURE() << (raised ? "waited " + std::to_string(seconds) +
                                       " s in vain for the program to end or go on after the close request"
                                 : "waited " + std::to_string(seconds) + " s in vain for the window to open");
        QApplication::exit(ProgramLate);
    });
    late.start(static_cast<int>(deadline.count()));
    QTimer::singleShot(0, run.open);
    return QApplication::exec();
}

} // namespace testsupport
