#pragma once
// When Renovo's window shows and comes forward over the program that started it. That program
// starts Renovo before its own start window and main window: the offer shows once the caller's main
// window is up, and comes forward over it. While Renovo waits for the caller to close, the caller may
// ask its user whether to save; when that question closes and the caller stays (its user
// cancelled), the waiting window comes forward again.
//
// Two things are never taken from the caller's user: a question the caller asks or its splash
// (Renovo's window is not shown or raised over it) and the keyboard. Nothing can tell when a user
// is done typing into another program, so the window never gives itself the keyboard: it rises over
// the caller's main window and asks for its user's attention the way the desktop does, and the user
// goes to it with a click or the window manager's switch. A raise can be undone by the caller's
// own windows settling (a dialog that closes hands the keyboard back to its main window, which a
// window manager raises), so the window is raised again until it is seen above them twice in a row.
//
// Without a window manager, a dialog that closes may leave no window with the keyboard, and keys then
// go to the window under the pointer. There the window goes under the caller's windows while the
// caller asks, comes forward again when the question closes, and is never shown or raised under a
// pointer that has the keyboard: it waits until the pointer is elsewhere.
//
// The decision reads the desktop's stacking step by step; a change of the caller's windows is acted
// on one step after Renovo's window is listed with it, once the window manager has placed and
// focused the new window.
#include "platform/gui/DesktopWindows.h"

#include <cstdint>

namespace renovo {

enum class CallerView {
    None,   // no window of the caller is up
    Shown,  // its main windows, nothing it asks
    Asking, // a question of it is on the screen: a modal dialog or splash of it, shown
};

CallerView ViewOf(const platform::WindowStack& stack, long long callerPid);

enum class Move {
    Stay,  // nothing to do
    Show,  // show the window, without the keyboard
    Raise, // raise it over the caller's windows, without the keyboard, and ask for the user's attention
    Lower, // put it under the caller's windows while the caller asks
};

class CComeForward {
public:
    // How many looks in a row must see the window above the caller's before it has come forward.
    static constexpr int kSettledLooks = 2;

    // What to do with the window `own`, which covers `ownArea` on the screen, now.
    // `waitingForCaller`: Renovo has asked the caller to close and waits for it. The first move is
    // Show, as soon as the caller's main window is up and it asks nothing.
    Move Step(const platform::WindowStack& stack, std::uint32_t own, const platform::ScreenArea& ownArea,
              long long callerPid, bool waitingForCaller);
    // Whether a step could still move the window: not once the offer came forward under a window
    // manager, until Renovo waits for the caller. Between the two the desktop need not be read.
    bool CanStillAct(bool waitingForCaller) const { return !cameForward_ || waitingForCaller || !managed_; }

private:
    bool GoesUnderTheQuestion(const platform::WindowStack& stack, std::uint32_t own, long long callerPid,
                              bool waitingForCaller) const;
    Move ComeForward(const platform::WindowStack& stack, std::uint32_t own, const platform::ScreenArea& ownArea,
                     long long callerPid);

    bool shown_ = false;
    CallerView last_ = CallerView::None;
    bool due_ = false;
    bool raised_ = false;
    int looksAbove_ = 0;   // looks in a row since the last raise that saw it above the caller's windows
    bool lowered_ = false; // under the caller's windows for the question now open
    bool cameForward_ = false;
    bool managed_ = true; // the last look was a window manager's
};

// Whether `own` is listed above every window of the caller.
bool Above(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);
// Whether a question of the caller (a shown modal dialog or splash) is listed under `own`.
bool OverAQuestion(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);
// Above, and the active window.
bool InFront(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);

} // namespace renovo
