#pragma once
// Waiting for the state a test asserts: a window shown, a drawing read, a process ended, a file
// written. The wait looks at the state, runs the event loop between looks (so the program's own
// queued work and timers go on), and ends as soon as the state holds. It has a deadline far beyond
// what a machine busy with other work takes, and a wait that reaches it fails with what it waited
// for. Nothing waits a fixed time in place of a state.
#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

namespace testsupport {

inline constexpr std::chrono::milliseconds kStateDeadline = std::chrono::seconds(120);

// Whether the event loop runs while waiting. Held: the events wait until the test goes on, where
// one would change what the test looks at next (a finished read taken by its window).
enum class EventLoop { Run, Held };

// Waits until `done()` holds; fails after the deadline saying "waited <n> ms for <what>". `rest` is
// the pause between looks: a look that holds a shared resource (a display server it grabs) rests
// longer, so that the programs it waits for get their turn on a machine with few cores.
template <class Done>
::testing::AssertionResult WaitFor(const std::string& what, Done&& done, EventLoop loop = EventLoop::Run,
                                   std::chrono::milliseconds deadline = kStateDeadline,
                                   std::chrono::milliseconds rest = std::chrono::milliseconds(2))
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline;
    const QCoreApplication* app = QCoreApplication::instance();
    const bool events = loop == EventLoop::Run && app && QThread::currentThread() == app->thread();
    for (;;) {
        if (done())
            return ::testing::AssertionSuccess();
        if (Clock::now() >= end)
            return ::testing::AssertionFailure() << "waited " << deadline.count() << " ms for " << what;
        if (events)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // What is awaited is mostly another thread's or process's work: a rest between looks.
        QThread::msleep(static_cast<unsigned long>(rest.count()));
    }
}

// Waits for a started process to end; one that has not ended by the deadline is killed.
inline ::testing::AssertionResult Ends(QProcess& process, const std::string& what,
                                       std::chrono::milliseconds deadline = kStateDeadline)
{
    ::testing::AssertionResult ended = WaitFor(
        what + " to end", [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(20); },
        EventLoop::Held, deadline);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    return ended;
}

// Runs `call` on a thread of its own and returns what it returns, once it has. A call that never
// returns cannot be stopped, and its thread would hold the test program at its end: the program
// then ends at once, failing with what it waited for.
template <class Call>
auto Returns(const std::string& what, Call&& call, std::chrono::milliseconds deadline = kStateDeadline)
{
    auto result = std::async(std::launch::async, std::forward<Call>(call));
    const auto returned = [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    if (const ::testing::AssertionResult waited = WaitFor(what + " to return", returned, EventLoop::Held, deadline);
        !waited) {
        ADD_FAILURE() << waited.message();
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return result.get();
}

} // namespace testsupport
