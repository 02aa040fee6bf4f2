#include "updater/CallerWindows.h"

#include <cstdint>

namespace renovo {

namespace {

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

Move CComeForward::Step(const platform::WindowStack& stack, std::uint32_t own, long long callerPid,
                        bool waitingForCaller)
{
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
    return due_ ? ComeForward(stack, own, callerPid) : Move::Stay;
}

Move CComeForward::ComeForward(const platform::WindowStack& stack, std::uint32_t own, long long callerPid)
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
    raised_ = true;
    looksAbove_ = 0;
    return Move::Raise;
}

} // namespace renovo
