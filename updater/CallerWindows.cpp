#include "updater/CallerWindows.h"

namespace renovo {

CallerView ViewOf(const platform::WindowStack& stack, long long callerPid)
{
    CallerView view = CallerView::None;
    for (const platform::TopWindow& w : stack.windows) {
        if (w.pid != callerPid)
            continue;
        if (w.transient)
            return CallerView::Asking;
        view = CallerView::Shown;
    }
    return view;
}

bool InFront(const platform::WindowStack& stack, std::uint32_t own, long long callerPid)
{
    const int ownIndex = stack.IndexOf(own);
    if (ownIndex < 0 || stack.active != own)
        return false;
    for (std::size_t i = static_cast<std::size_t>(ownIndex) + 1; i < stack.windows.size(); ++i)
        if (stack.windows[i].pid == callerPid)
            return false;
    return true;
}

bool CComeForward::Step(const platform::WindowStack& stack, std::uint32_t own, long long callerPid,
                        bool waitingForCaller)
{
    const CallerView view = ViewOf(stack, callerPid);
    const CallerView before = last_;
    last_ = view;
    if (view != CallerView::Shown || stack.IndexOf(own) < 0) {
        due_ = false;
        return false;
    }
    if (before != CallerView::Shown) {
        // The offer comes forward once; the waiting window each time a question of the caller closes.
        due_ = !cameForward_ || waitingForCaller;
        return false;
    }
    if (!due_)
        return false;
    due_ = false;
    cameForward_ = true;
    return !InFront(stack, own, callerPid);
}

} // namespace renovo
