#include "updater/CallerWindows.h"

#include <cstdint>

namespace renovo {

namespace {

// A window of the caller that waits for its user's answer, or its splash while it starts. A
// dialog left open without blocking the caller, or one that is hidden or iconified, asks nothing.
bool Asks(const platform::TopWindow& w) { return w.viewable && w.transient && (w.modal || w.splash); }

// Whether keys would go to a window that covers `area`: no window holds the keyboard, and the
// pointer that it follows is there.
bool KeysWouldGoTo(const platform::WindowStack& stack, const platform::ScreenArea& area)
{
    return stack.keyboardAtPointer && area.Contains(*stack.keyboardAtPointer);
}

// Whether `own` is listed above some window of the caller.
bool AboveAnyOf(const platform::WindowStack& stack, std::uint32_t own, long long callerPid)
{
    const int ownIndex = stack.IndexOf(own);
    for (int i = 0; i < ownIndex; ++i)
        if (stack.windows[static_cast<std::size_t>(i)].pid == callerPid)
            return true;
    return false;
}

} // namespace

CallerView ViewOf(const platform::WindowStack& stack, long long callerPid)
{
    CallerView view = CallerView::None;
    for (const platform::TopWindow& w : stack.windows) {
        if (w.pid != callerPid)
            continue;
        if (Asks(w))
            return CallerView::Asking;
        view = CallerView::Shown;
    }
    return view;
}

bool Above(const platform::WindowStack& stack, std::uint32_t own, long long callerPid)
{
    const int ownIndex = stack.IndexOf(own);
    if (ownIndex < 0)
        return false;
    for (std::size_t i = static_cast<std::size_t>(ownIndex) + 1; i < stack.windows.size(); ++i)
        if (stack.windows[i].pid == callerPid)
            return false;
    return true;
}

bool OverAQuestion(const platform::WindowStack& stack, std::uint32_t own, long long callerPid)
{
    const int ownIndex = stack.IndexOf(own);
    for (int i = 0; i < ownIndex; ++i)
        if (stack.windows[static_cast<std::size_t>(i)].pid == callerPid && Asks(stack.windows[static_cast<std::size_t>(i)]))
            return true;
    return false;
}

bool InFront(const platform::WindowStack& stack, std::uint32_t own, long long callerPid)
{
    return stack.active == own && Above(stack, own, callerPid);
}

Move CComeForward::Step(const platform::WindowStack& stack, std::uint32_t own, const platform::ScreenArea& ownArea,
                        long long callerPid, bool waitingForCaller)
{
    managed_ = stack.managed;
    const CallerView view = ViewOf(stack, callerPid);
    if (!shown_) {
        // Shown before the caller's main window, it would be the one window left to hand the
        // keyboard to as the caller's start window closes: a window manager gives it the keyboard.
        if (view != CallerView::Shown || KeysWouldGoTo(stack, ownArea))
            return Move::Stay;
        shown_ = true;
        return Move::Show;
    }
    // Until the window manager lists the window, nothing is seen: a change of the caller's windows
    // meanwhile is taken in with it.
    if (stack.IndexOf(own) < 0)
        return Move::Stay;
    const CallerView before = last_;
    last_ = view;
    if (view != CallerView::Shown) {
        if (view == CallerView::Asking && !lowered_ && GoesUnderTheQuestion(stack, own, callerPid, waitingForCaller)) {
            lowered_ = true;
            return Move::Lower;
        }
        return Move::Stay;
    }
    if (before != CallerView::Shown) {
        // The offer comes forward once; the waiting window, and a window put under the caller's
        // windows for a question, each time a question of the caller closes.
        due_ = !cameForward_ || waitingForCaller || lowered_;
        raised_ = false;
        lowered_ = false;
        return Move::Stay;
    }
    lowered_ = false;
    return due_ ? ComeForward(stack, own, ownArea, callerPid) : Move::Stay;
}

bool CComeForward::GoesUnderTheQuestion(const platform::WindowStack& stack, std::uint32_t own, long long callerPid,
                                        bool waitingForCaller) const
{
    // Without a window manager nothing gives the keyboard back when the question closes: keys go
    // to the window under the pointer, which would be this one wherever it covers the question's
    // place. It waits under the caller's windows instead.
    if (!stack.managed)
        return AboveAnyOf(stack, own, callerPid);
    // Shown before a busy window manager listed the caller's question, and so over it: it goes
    // under the caller's windows, and comes forward again when the question closes.
    return (!cameForward_ || waitingForCaller) && OverAQuestion(stack, own, callerPid);
}

Move CComeForward::ComeForward(const platform::WindowStack& stack, std::uint32_t own,
                               const platform::ScreenArea& ownArea, long long callerPid)
{
    // The user went to it already: nothing to ask for.
    if (InFront(stack, own, callerPid)) {
        due_ = false;
        cameForward_ = true;
        return Move::Stay;
    }
    if (raised_ && Above(stack, own, callerPid)) {
        if (++looksAbove_ >= kSettledLooks) {
            due_ = false;
            cameForward_ = true;
        }
        return Move::Stay;
    }
    // Raised under a pointer that has the keyboard, it would take what the user types: it waits
    // until the pointer is elsewhere or a window holds the keyboard.
    if (KeysWouldGoTo(stack, ownArea))
        return Move::Stay;
    raised_ = true;
    looksAbove_ = 0;
    return Move::Raise;
}

} // namespace renovo
