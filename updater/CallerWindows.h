#pragma once
// When a window of Renovo (its offer, or a notice it ends with) shows and comes forward over the
// program that started it. That program starts Renovo before its own start window and main window:
// the offer shows once the caller's main window is up, and comes forward over it. Each time a
// question of the caller closes, the window comes forward over the caller's main window again: a
// click into the caller may cover it meanwhile, but it is never left hidden once the caller's next
// question has closed (a desktop without a task bar would show nothing of it).
//
// Two things are never taken from the caller's user: a question the caller asks or its splash
// (Renovo's window is not shown or raised over it) and the keyboard. Nothing can tell when a user
// is done typing into another program, so the window never gives itself the keyboard: it rises over
// the caller's main window and asks for its user's attention the way the desktop does, and the user
// goes to it with a click or the window manager's switch; once it is the active window it asks no
// more. A raise can be undone by the caller's own windows settling (a dialog that closes hands the
// keyboard back to its main window, which a window manager raises), so the window is raised again
// until it is seen above them twice in a row. Seen over a question of the caller, it goes under the
// caller's windows once seen there twice in a row without the keyboard: a window manager raises the
// window its user switches to before it gives it the keyboard.
//
// Without a window manager, a dialog that closes may leave no window with the keyboard, and keys then
// go to the window under the pointer. There the window goes under the caller's windows while the
// caller asks, comes forward again when the question closes, and is never shown or raised under a
// pointer that has the keyboard: it waits until the pointer is elsewhere.
//
// A caller that has ended (before its main window, or closed for the installer) leaves nothing to
// wait for and nothing to cover: the window shows and comes forward at once.
//
// The decision reads the desktop's stacking step by step; a change of the caller's windows is acted
// on one step after Renovo's window is listed with it, once the window manager has placed and
// focused the new window. Between two steps the desktop is looked at again each time its windows
// change: a question that opens and closes between two steps (answered at once) counts as one a
// step saw.
#include "platform/gui/DesktopWindows.h"

#include <cstdint>
#include <string>

namespace renovo {

enum class CallerView {
    None,   // no window of the caller is up
    Shown,  // its main windows, nothing it asks
    Asking, // a question of it is on the screen: a modal window or splash of it, shown
};

CallerView ViewOf(const platform::WindowStack& stack, long long callerPid);

enum class Stacking {
    Keep,
    Raise, // over the caller's windows, without the keyboard
    Lower, // under the caller's windows while the caller asks
};

enum class Attention {
    Keep,
    Ask,  // ask for the user's attention (the urgency hint)
    Stop, // the user went to the window: stop asking
};

// What to do with the window at one step; most steps do nothing.
struct Move {
    bool show = false; // show it, without the keyboard
    Stacking stacking = Stacking::Keep;
    Attention attention = Attention::Keep;

    friend bool operator==(const Move&, const Move&) = default;
};

// "stay", or what the move does ("show", "raise, ask", "lower", "stop asking").
std::string Describe(const Move& move);

class CComeForward {
public:
    // How many steps in a row must see the window above the caller's windows before it has come
    // forward, and, under a window manager, over a question of the caller before it goes under it.
    static constexpr int kSettledLooks = 2;

    // What to do now with the window `own`, which covers `ownArea` on the screen (where it will show,
    // while it is not shown yet), given whether the caller still runs. The first move is Show, as
    // soon as the caller's main window is up and it asks nothing, or the caller has ended.
    Move Step(const platform::WindowStack& stack, std::uint32_t own, const platform::ScreenArea& ownArea,
              long long callerPid, bool callerRuns);
    // A look between two steps, taken as the desktop's windows changed: it moves nothing, but a
    // question of the caller seen here counts at the next step as if that step had seen it.
    void Notice(const platform::WindowStack& stack, long long callerPid);
    // Whether a step could still move the window: not once the caller has ended and the window has
    // come forward and asks for nothing. While the caller runs it may ask again at any time.
    bool CanStillAct() const { return !callerGone_ || last_ != CallerView::Shown || due_ || asking_; }
    // Whether the window asks for its user's attention (raised, and not gone to since).
    bool AsksAttention() const { return asking_; }

private:
    bool GoesUnderTheQuestion(const platform::WindowStack& stack, std::uint32_t own, long long callerPid) const;
    Move ComeForward(const platform::WindowStack& stack, std::uint32_t own, const platform::ScreenArea& ownArea,
                     long long callerPid);

    bool shown_ = false;
    bool callerGone_ = false;
    CallerView last_ = CallerView::None;
    bool askedBetweenSteps_ = false; // a question of the caller seen by a look since the last step
    bool due_ = false;     // to come forward over the caller's windows
    bool raised_ = false;  // raised since it became due
    int looksAbove_ = 0;   // looks in a row since the last raise that saw it above the caller's windows
    bool lowered_ = false; // under the caller's windows for the question now open
    int looksOverTheQuestion_ = 0; // steps in a row that saw it over the caller's question, not gone to
    bool asking_ = false;
};

// Whether `own` is listed above every window of the caller.
bool Above(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);
// Whether a question of the caller (a shown modal window or splash) is listed under `own`.
bool OverAQuestion(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);
// Above, and the active window.
bool InFront(const platform::WindowStack& stack, std::uint32_t own, long long callerPid);

} // namespace renovo
