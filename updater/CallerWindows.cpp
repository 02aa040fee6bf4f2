#include "updater/CallerWindows.h"

#include <cstdint>

namespace renovo {

namespace {

// Server times wrap after 49 days: the later of two is the one less than half the range ahead.
bool Later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// A window of the caller that waits for its user's answer, or its splash while it starts. A
// dialog left open without blocking the caller, or one that is hidden or iconified, asks nothing.
bool Asks(const platform::TopWindow& w) { return w.viewable && w.transient && (w.modal || w.splash); }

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

bool CComeForward::CallerQuiet(const platform::WindowStack& stack) const
{
    // Without the server's time nothing can be told apart: as before any input.
    if (lastInput_ == 0 || stack.serverTime == 0)
        return true;
    return !Later(lastInput_ + kQuietMs, stack.serverTime);
}

Move CComeForward::Step(const platform::WindowStack& stack, std::uint32_t own, long long callerPid,
                        bool waitingForCaller)
{
    for (const platform::TopWindow& w : stack.windows)
        if (w.pid == callerPid && w.userTime != 0 && (lastInput_ == 0 || Later(w.userTime, lastInput_)))
            lastInput_ = w.userTime;
    const CallerView view = ViewOf(stack, callerPid);
    if (!shown_) {
        if (view == CallerView::Asking)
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
        due_ = false;
        // Shown before a busy window manager listed the caller's question, and so over it: it
        // goes under the caller's windows, and comes forward again when the question closes.
        if (view == CallerView::Asking && !lowered_ && (!cameForward_ || waitingForCaller) &&
            OverAQuestion(stack, own, callerPid)) {
            lowered_ = true;
            return Move::Lower;
        }
        return Move::Stay;
    }
    lowered_ = false;
    if (before != CallerView::Shown) {
        // The offer comes forward once; the waiting window each time a question of the caller closes.
        due_ = !cameForward_ || waitingForCaller;
        raised_ = false;
        return Move::Stay;
    }
    if (!due_)
        return Move::Stay;
    if (CallerQuiet(stack)) {
        due_ = false;
        cameForward_ = true;
        return InFront(stack, own, callerPid) ? Move::Stay : Move::Activate;
    }
    // The user types into the caller: in sight over it, the keyboard left with the caller.
    if (raised_ || Above(stack, own, callerPid))
        return Move::Stay;
    raised_ = true;
    return Move::Raise;
}

} // namespace renovo
