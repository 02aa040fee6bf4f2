#pragma once
// Raises the updater's close request (SIGTERM; the process goes on, the signal only writes to a
// pipe) and runs the event loop until the program has read it off the pipe and answered or kept
// it, however long a busy machine takes.
#include "platform/gui/CloseRequest.h"

#include <QApplication>

#include <csignal>

namespace testsupport {

// Runs the event loop until `done` holds.
template <class Done>
void RunEventsUntil(Done done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline void RequestCloseAndWait()
{
    const unsigned long before = platform::CloseRequests::ReadCount();
    ::raise(SIGTERM);
    RunEventsUntil([&] { return platform::CloseRequests::ReadCount() > before; });
}

} // namespace testsupport
