#pragma once
// When Renovo's window comes forward over the program that started it. That program starts Renovo
// before its own splash and main window, so the offer may come first and be covered: it comes
// forward once the caller's main window is up. While Renovo waits for the caller to close, the
// caller may ask its user whether to save; when that question closes and the caller stays (its
// user cancelled), the waiting window comes forward again. Never while the caller shows a dialog
// or splash: Renovo's window is not raised over what the caller asks.
//
// The decision reads the desktop's stacking step by step; a change of the caller's windows is acted
// on one step after it is seen, once the window manager has placed and focused the new window.
#include "platform/gui/DesktopWindows.h"

#include <cstdint>

namespace renovo {

enum class CallerView {
    None,   // no window of the caller is up
    Shown,  // its main windows, nothing else
    Asking, // a dialog or splash of it is up
};

CallerView ViewOf(const platform::WindowStack& stack, long long callerPid);

class CComeForward {
public:
    // Whether the window `own` must be raised and activated now. `waitingForCaller`: Renovo has
    // asked the caller to close and waits for it.
    bool Step(const platform::WindowStack& stack, std::uint32_t own, long long callerPid, bool waitingForCaller);
    // Whether a step could still bring the window forward: not once the offer came forward, until
    // Renovo waits for the caller. Between the two the desktop need not be read.
    bool CanStillAct(bool waitingForCaller) const { return !cameForward_ || waitingForCaller; }

private:
    CallerView last_ = CallerView::None;
    bool due_ = false;
    bool cameForward_ = false;
};

// Whether `own` is listed above every window of the caller and is the active window.
bool InFront(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);

} // namespace renovo
