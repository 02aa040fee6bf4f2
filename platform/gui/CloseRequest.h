#pragma once
// The close request of the updater. Renovo asks the selection program that started it to close
// before it installs: the caller's process id stands in for its window, and the request is SIGTERM.
// Here SIGTERM becomes a normal close on the Qt event loop (a self-pipe written by the signal
// handler and read by a socket notifier), so the program closes through its main window with its
// save question, and may stay open when the user cancels.
//
//   platform::CloseRequests::Install();             // early, before the updater is started
//   platform::StartUpdater();
//   ... splash, main window set up ...
//   platform::CloseRequests::SetHandler([&] { mainWindow.close(); });
//
// A request that arrives before a handler is set (while the splash is open) is kept and answered
// once one is set. A request that arrives while the handler is still running (its save question is
// open) is the same request and is not answered twice.
#include <functional>

namespace platform {

class CloseRequests {
public:
    // Installs the SIGTERM handler and its notifier once per application object. Needs a
    // QCoreApplication; call it on the user-interface thread.
    static void Install();
    // The handler of close requests (null: none; requests are kept until one is set).
    static void SetHandler(std::function<void()> handler);
    // Whether a request is waiting for a handler.
    static bool Pending();
    // How many times requests have been read off the signal's pipe: a test that raises the signal
    // waits for this to grow, not for a time.
    static unsigned long ReadCount();
};

// Starts the updater "Renovo" of the program folder with this process's id as its only argument;
// false when it is missing or cannot be started (callers do not report it).
bool StartUpdater();

} // namespace platform
