#include "updater/CallerWindows.h"

#include <cstdint>

namespace renovo {

namespace {

// A window of the caller that waits for its user's answer, or its splash while it starts. A modal
// window asks whether or not it names the window it belongs to: a program's dialog without an owner
// blocks the program all the same. A dialog left open without blocking the caller, or one that is
// hidden or iconified, asks nothing.
bool Asks(const platform::TopWindow& w) { return w.viewable && (w.modal || w.splash); }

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

constexpr Move kStay{};
constexpr Move kShow{true, Stacking::Keep, Attention::Keep};

} // namespace

std::string Describe(const Move& move)
{
    std::string text;
    const auto add = [&text](const char* part) { text += (text.empty() ? "" : ", ") + std::string(part); };
    if (move.show)
        add("show");
    if (move.stacking == Stacking::Raise)
        add("raise");
    if (move.stacking == Stacking::Lower)
        add("lower");
    if (move.attention == Attention::Ask)
        add("ask");
    if (move.attention == Attention::Stop)
        add("stop asking");
    return text.empty() ? "stay" : text;
}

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
                        long long callerPid, bool callerRuns)
{
    callerGone_ = callerGone_ || !callerRuns;
    // An ended caller shows nothing and asks nothing; a process that took its number is not it.
    const CallerView view = callerGone_ ? CallerView::Shown : ViewOf(stack, callerPid);
    if (!shown_) {
        // Shown before the caller's main window, it would be the one window left to hand the
        // keyboard to as the caller's start window closes: a window manager gives it the keyboard.
        if (view != CallerView::Shown || KeysWouldGoTo(stack, ownArea))
            return kStay;
        shown_ = true;
        return kShow;
    }
    // Until the window manager lists the window, nothing is seen: a change of the caller's windows
    // meanwhile is taken in with it.
    if (stack.IndexOf(own) < 0)
        return kStay;
    Move move;
    // The user went to it: it has the attention it asked for.
    if (asking_ && stack.active == own) {
        asking_ = false;
        move.attention = Attention::Stop;
    }
    // A question seen only between two steps has closed since, as one this step saw closing.
    const CallerView before = askedBetweenSteps_ ? CallerView::Asking : last_;
    askedBetweenSteps_ = false;
    last_ = view;
    if (view != CallerView::Shown) {
        if (view == CallerView::Asking && !lowered_ && GoesUnderTheQuestion(stack, own, callerPid)) {
            // A window manager raises a window the user switches to before it gives it the keyboard:
            // seen over the question at one step only, the window may be on its way to the user.
            if (!stack.managed || ++looksOverTheQuestion_ >= kSettledLooks) {
                lowered_ = true;
                move.stacking = Stacking::Lower;
            }
        } else {
            looksOverTheQuestion_ = 0;
        }
        return move;
    }
    looksOverTheQuestion_ = 0;
    if (before != CallerView::Shown) {
        // The caller's main window is up, or its question closed: the window comes forward over it,
        // whether or not it came forward before and was covered since.
        due_ = true;
        raised_ = false;
        lowered_ = false;
        return move;
    }
    lowered_ = false;
    if (!due_)
        return move;
    const Move forward = ComeForward(stack, own, ownArea, callerPid);
    move.stacking = forward.stacking;
    if (forward.attention != Attention::Keep)
        move.attention = forward.attention;
    return move;
}

void CComeForward::Notice(const platform::WindowStack& stack, long long callerPid)
{
    if (!callerGone_ && ViewOf(stack, callerPid) == CallerView::Asking)
        askedBetweenSteps_ = true;
}

bool CComeForward::GoesUnderTheQuestion(const platform::WindowStack& stack, std::uint32_t own,
                                        long long callerPid) const
{
    // The user went to it while the caller asks: it stays where the user put it.
    if (stack.active == own)
        return false;
    // Without a window manager nothing gives the keyboard back when the question closes: keys go
    // to the window under the pointer, which would be this one wherever it covers the question's
    // place. It waits under the caller's windows instead.
    if (!stack.managed)
        return AboveAnyOf(stack, own, callerPid);
    // Raised or shown before a busy window manager listed the caller's question, and so over it:
    // it goes under the caller's windows, and comes forward again when the question closes.
    return OverAQuestion(stack, own, callerPid);
}

Move CComeForward::ComeForward(const platform::WindowStack& stack, std::uint32_t own,
                               const platform::ScreenArea& ownArea, long long callerPid)
{
    // The user went to it already: nothing to ask for.
    if (InFront(stack, own, callerPid)) {
        due_ = false;
        return kStay;
    }
    if (raised_ && Above(stack, own, callerPid)) {
        if (++looksAbove_ >= kSettledLooks)
            due_ = false;
        return kStay;
    }
    // Raised under a pointer that has the keyboard, it would take what the user types: it waits
    // until the pointer is elsewhere or a window holds the keyboard.
    if (KeysWouldGoTo(stack, ownArea))
        return kStay;
    raised_ = true;
    looksAbove_ = 0;
    asking_ = true;
    return Move{false, Stacking::Raise, Attention::Ask};
}

} // namespace renovo
