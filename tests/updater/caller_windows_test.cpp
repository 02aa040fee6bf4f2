// When Renovo's window shows and comes forward over the program that started it, read from the
// desktop's stacking step by step: the caller's start window, main window and questions come and
// go, and the caller's windows are raised over the offer again.
#include "updater/CallerWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TopWindow;
using platform::WindowStack;
using renovo::Move;

constexpr long long kCaller = 4321;
constexpr long long kRenovo = 4400;
constexpr std::uint32_t kOffer = 0x600001;
constexpr std::uint32_t kMain = 0x400001;
constexpr std::uint32_t kStart = 0x400002;
constexpr std::uint32_t kQuestion = 0x400003;
constexpr std::uint32_t kTool = 0x400004;
constexpr std::uint32_t kSplash = 0x400005;

TopWindow Offer() { return {kOffer, kRenovo}; }
TopWindow Main() { return {kMain, kCaller}; }
// Modal dialogs of the caller: its start window, its save question.
TopWindow Start() { return {kStart, kCaller, true, true}; }
TopWindow Question() { return {kQuestion, kCaller, true, true}; }
// Its splash while it starts.
TopWindow Splash() { return {kSplash, kCaller, true, false, true}; }
// Dialogs of the caller that ask nothing: one left open beside the main window, one hidden.
TopWindow Tool() { return {kTool, kCaller, true, false}; }
TopWindow HiddenQuestion() { return {kQuestion, kCaller, true, true, false, false}; }

WindowStack Stack(std::vector<TopWindow> bottomFirst, std::uint32_t active)
{
    WindowStack s;
    s.windows = std::move(bottomFirst);
    s.active = active;
    s.managed = true;
    return s;
}

// Where the offer is on the screen, and a place in it and one beside it.
constexpr platform::ScreenArea kOfferArea{420, 335, 439, 130};
constexpr platform::ScreenPoint kOnTheOffer{640, 400};
constexpr platform::ScreenPoint kBesideTheOffer{880, 544};

// The same without a window manager: `active` holds the keyboard or, when it is 0, keys go to the
// window under the pointer at `pointer`.
WindowStack Bare(std::vector<TopWindow> bottomFirst, std::uint32_t active,
                 platform::ScreenPoint pointer = kBesideTheOffer)
{
    WindowStack s = Stack(std::move(bottomFirst), active);
    s.managed = false;
    if (active == 0)
        s.keyboardAtPointer = pointer;
    return s;
}

struct Step {
    WindowStack stack;
    bool waiting;
    Move move;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

const char* Name(Move m)
{
    switch (m) {
    case Move::Stay: return "stay";
    case Move::Show: return "show";
    case Move::Raise: return "raise";
    case Move::Lower: return "lower";
    }
    return "?";
}

} // namespace

TEST(CallerWindows, TheViewOfTheCallerIsItsOwnWindowsAndOnlyAShownModalDialogOrSplashAsks)
{
    using renovo::CallerView;
    EXPECT_EQ(renovo::ViewOf(Stack({Offer()}, kOffer), kCaller), CallerView::None);
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), Offer()}, kOffer), kCaller), CallerView::Shown);
    EXPECT_EQ(renovo::ViewOf(Stack({Offer(), Main(), Question()}, kQuestion), kCaller), CallerView::Asking);
    EXPECT_EQ(renovo::ViewOf(Stack({Start()}, kStart), kCaller), CallerView::Asking);
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), Splash()}, kMain), kCaller), CallerView::Asking);
    // A question of another program is not the caller's.
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), {0x700001, 99, true, true}}, kMain), kCaller), CallerView::Shown);
    // Dialogs that do not wait for an answer, or are not on the screen, ask nothing.
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), Tool()}, kMain), kCaller), CallerView::Shown);
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), HiddenQuestion()}, kMain), kCaller), CallerView::Shown);

    EXPECT_TRUE(renovo::InFront(Stack({Main(), Offer()}, kOffer), kOffer, kCaller));
    EXPECT_TRUE(renovo::Above(Stack({Main(), Offer()}, kMain), kOffer, kCaller));
    EXPECT_FALSE(renovo::InFront(Stack({Main(), Offer()}, kMain), kOffer, kCaller)); // above, not active
    EXPECT_FALSE(renovo::InFront(Stack({Offer(), Main()}, kOffer), kOffer, kCaller)); // active, covered
    EXPECT_FALSE(renovo::Above(Stack({Main()}, kMain), kOffer, kCaller));             // not up
}

// Each case is a run of what the desktop shows, one watch step each, and what is done with the
// window at that step. A raise never gives the window the keyboard: the main window stays active in
// every row until the user goes to the offer.
TEST(CallerWindows, TheWindowComesForwardOverTheCallerButNeverOverItsQuestion)
{
    const std::vector<Case> table = {
        {"the caller's start window asks first: shown once the main window is up and raised over it, then "
         "left where the user puts it",
         {{Stack({}, 0), false, Move::Stay},
          {Stack({Start()}, kStart), false, Move::Stay},
          {Stack({Start()}, kStart), false, Move::Stay},
          {Stack({}, 0), false, Move::Stay}, // nothing to hand the keyboard to but the offer
          {Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}, // seen: acted on one step later
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay}, // above twice: it came forward
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}}, // the user went to the caller: left there
        {"raised, then covered again as the caller's main window takes back the keyboard: raised until it "
         "stays above",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise}, // the raise was undone or not done
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise}, // above once only: not settled
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
        {"a question of the caller listed only after the offer showed, and under it: the offer goes under "
         "it once, and comes forward when it closes",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Question(), Offer()}, kQuestion), false, Move::Lower},
          {Stack({Main(), Question(), Offer()}, kQuestion), false, Move::Stay},
          {Stack({Offer(), Main(), Question()}, kQuestion), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise}}},
        {"while Renovo waits, the save question listed under the waiting window: it goes under it",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Question(), Offer()}, kQuestion), true, Move::Lower},
          {Stack({Offer(), Main(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Raise}}},
        {"mapped over the caller's main window: raised all the same, which asks for the user's attention",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Raise},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
        {"already in front, the user went to it: nothing to do",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
        {"clicked by the user between two raises: nothing more to do",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
        {"listed by the window manager only later, and under the caller's main window",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main()}, kMain), false, Move::Stay},
          {Stack({Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise}}},
        {"a dialog left open that asks nothing, and a hidden question, do not keep the offer back",
         {{Stack({Main(), Tool(), HiddenQuestion()}, kMain), false, Move::Show},
          {Stack({Offer(), Main(), Tool(), HiddenQuestion()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main(), Tool(), HiddenQuestion()}, kMain), false, Move::Raise}}},
        {"the caller's splash over its main window: the offer waits for it to close",
         {{Stack({Main(), Splash()}, kSplash), false, Move::Stay},
          {Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Raise}}},
        {"a main window that is gone again before the next step",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Start()}, kStart), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise}}},
        {"a dialog of the caller opened and closed before the offer stayed above: it still comes forward",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Offer(), Main(), Question()}, kQuestion), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
        {"while Renovo waits: the save question stays above it, and it comes forward when it closes",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Offer()}, kOffer), true, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Raise},
          {Stack({Main(), Offer()}, kMain), true, Move::Stay},
          {Stack({Main(), Offer()}, kMain), true, Move::Stay}}},
        {"asked a second time, it comes forward a second time",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Raise},
          {Stack({Main(), Offer()}, kMain), true, Move::Stay},
          {Stack({Main(), Offer()}, kMain), true, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Raise}}},
        {"without a window manager: under the caller's windows while the caller asks, also once it came "
         "forward, and raised again when the question closes",
         {{Bare({Main()}, kMain), false, Move::Show},
          {Bare({Main(), Offer()}, kMain), false, Move::Stay},
          {Bare({Main(), Offer()}, kMain), false, Move::Raise},
          {Bare({Main(), Offer()}, kMain), false, Move::Stay},
          {Bare({Main(), Offer()}, kMain), false, Move::Stay}, // came forward
          {Bare({Main(), Offer(), Question()}, kQuestion), false, Move::Lower},
          {Bare({Offer(), Main(), Question()}, kQuestion), false, Move::Stay},
          {Bare({Offer(), Main()}, 0), false, Move::Stay}, // closed: the keyboard with the pointer
          {Bare({Offer(), Main()}, 0), false, Move::Raise},
          {Bare({Main(), Offer()}, 0), false, Move::Stay},
          {Bare({Main(), Offer()}, 0), false, Move::Stay}}},
        {"without a window manager, keys going to the window under the pointer: never shown or raised "
         "where the pointer is",
         {{Bare({Main()}, 0, kOnTheOffer), false, Move::Stay},
          {Bare({Main()}, 0, kBesideTheOffer), false, Move::Show},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), false, Move::Stay},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), false, Move::Stay},
          {Bare({Offer(), Main()}, kMain, kOnTheOffer), false, Move::Raise}, // a window holds the keyboard
          {Bare({Offer(), Main()}, 0, kOnTheOffer), false, Move::Stay},      // undone: waits for the pointer
          {Bare({Offer(), Main()}, 0, kBesideTheOffer), false, Move::Raise},
          {Bare({Main(), Offer()}, 0, kOnTheOffer), false, Move::Stay}, // the user's pointer went to it
          {Bare({Main(), Offer()}, 0, kOnTheOffer), false, Move::Stay}}},
        {"without a window manager, the waiting window under the save question's 取消: under the caller's "
         "windows while it is open, and raised once the pointer has left its place",
         {{Bare({Main()}, kMain), false, Move::Show},
          {Bare({Main(), Offer()}, kOffer), false, Move::Stay},
          {Bare({Main(), Offer(), Question()}, kQuestion), true, Move::Lower},
          {Bare({Offer(), Main(), Question()}, kQuestion), true, Move::Stay},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), true, Move::Stay},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), true, Move::Stay},
          {Bare({Offer(), Main()}, 0, kBesideTheOffer), true, Move::Raise}}},
        {"a dialog of the caller closed after the offer came forward: not raised again",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Raise},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        renovo::CComeForward decision;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_STREQ(Name(decision.Step(s.stack, kOffer, kOfferArea, kCaller, s.waiting)), Name(s.move))
                << "step " << i;
        }
        // Renovo reads the desktop only while a step could act: the same table, with the steps it
        // leaves out, comes to the same decisions.
        renovo::CComeForward watching;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const Move move =
                watching.CanStillAct(s.waiting) ? watching.Step(s.stack, kOffer, kOfferArea, kCaller, s.waiting)
                                                : Move::Stay;
            EXPECT_STREQ(Name(move), Name(s.move)) << "step " << i << ", reading only while a step could act";
        }
    }
}
