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
//   platform::CloseRequests::SetHandler([&] { return mainWindow.close(); });
//
// Whatever else the program shows must not keep it running, since the installer cannot run while
// it does. Before the handler runs, the menus and pop-ups are closed and so is each modal dialog,
// as by its close button (the innermost first; a question of yes or no answers no), and the code
// that showed it finishes as after a cancel: the request goes on once the event loop of each window
// it closed has returned, however long that takes. A dialog that will not close that way keeps the
// request until its user has closed it. When the handler has closed the main window, the windows
// still open are closed and the program ends; when its user cancelled, what was not modal stays.
//
// A request that arrives before a handler is set (while the splash is open) is kept and answered
// once one is set. A request that arrives while the handler is still running (its save question is
// open) is the same request and is not answered twice.
#include <functional>

namespace platform {

class CloseRequests {
public:
    // Installs the SIGTERM handler and its notifier once per application object. Needs a
    // QApplication; call it on the user-interface thread.
    static void Install();
    // The handler of close requests: closes the main window with its save question and returns
    // whether it closed (then the program ends). Null: none; requests are kept until one is set.
    static void SetHandler(std::function<bool()> handler);
    // Whether a request waits to be answered: for a handler, or for the dialogs in its way.
    static bool Pending();
    // How many times requests have been read off the signal's pipe: a test that raises the signal
    // waits for this to grow, not for a time.
    static unsigned long ReadCount();
    // How many windows one request closes before the handler at most: a program that keeps
    // showing a new dialog in place of each one closed would never get to its close, and the
    // request is then dropped (the updater says that the program did not close).
    static constexpr int MaxWindowsClosedFirst = 32;
};

// Starts the updater "Renovo" of the program folder with this process's id as its only argument;
// false when it is missing or cannot be started (callers do not report it).
bool StartUpdater();

} // namespace platform
