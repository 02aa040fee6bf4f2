// When Renovo's window shows and comes forward over the program that started it, read from the
// desktop's stacking step by step: the caller's start window, main window and questions come and
// go, and its user types.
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
// The caller's main window, its user's last key or click in it at `userTime` (0: none).
TopWindow Main(std::uint32_t userTime = 0) { return {kMain, kCaller, false, false, false, true, userTime}; }
// Modal dialogs of the caller: its start window, its save question.
TopWindow Start() { return {kStart, kCaller, true, true}; }
TopWindow Question(std::uint32_t userTime = 0) { return {kQuestion, kCaller, true, true, false, true, userTime}; }
// Its splash while it starts.
TopWindow Splash() { return {kSplash, kCaller, true, false, true}; }
// Dialogs of the caller that ask nothing: one left open beside the main window, one hidden.
TopWindow Tool() { return {kTool, kCaller, true, false}; }
TopWindow HiddenQuestion() { return {kQuestion, kCaller, true, true, false, false}; }

WindowStack Stack(std::vector<TopWindow> bottomFirst, std::uint32_t active, std::uint32_t serverTime = 0)
{
    WindowStack s;
    s.windows = std::move(bottomFirst);
    s.active = active;
    s.managed = true;
    s.serverTime = serverTime;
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
    case Move::Activate: return "activate";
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
// window at that step. Times are the server's, in ms.
TEST(CallerWindows, TheWindowComesForwardOverTheCallerButNeverOverItsQuestionNorTakesKeysTypedIntoIt)
{
    constexpr std::uint32_t quiet = renovo::CComeForward::kQuietMs;
    const std::vector<Case> table = {
        {"the caller's start window asks first: shown once it closes, in front once the main window is up",
         {{Stack({Start()}, kStart), false, Move::Stay},
          {Stack({Start()}, kStart), false, Move::Stay},
          {Stack({}, 0), false, Move::Show},
          {Stack({Offer()}, 0), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}, // seen: acted on one step later
          {Stack({Offer(), Main()}, kMain), false, Move::Activate},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}}, // the user went to the caller: left there
        {"the caller's start window listed only after the offer showed, and under it: the offer goes under "
         "it once, and comes forward once the main window is up",
         {{Stack({}, 0), false, Move::Show},
          {Stack({Start(), Offer()}, kStart), false, Move::Lower},
          {Stack({Start(), Offer()}, kStart), false, Move::Stay},
          {Stack({Offer(), Start()}, kStart), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Activate}}},
        {"while Renovo waits, the save question listed under the waiting window: it goes under it",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Question(), Offer()}, kQuestion), true, Move::Lower},
          {Stack({Offer(), Main(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Activate}}},
        {"the offer over the caller's main window, given the keyboard; then nothing to do",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Activate},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay}}},
        {"already in front: nothing to do",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay}}},
        {"listed by the window manager only later, and under the caller's main window",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main()}, kMain), false, Move::Stay},
          {Stack({Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Activate}}},
        {"the user types into the caller: raised over it without the keyboard, which it takes once quiet",
         {{Stack({Main(1000)}, kMain, 1000), false, Move::Show},
          {Stack({Offer(), Main(1100)}, kMain, 1100), false, Move::Stay},
          {Stack({Offer(), Main(1300)}, kMain, 1350), false, Move::Raise},
          {Stack({Main(1500), Offer()}, kMain, 1550), false, Move::Stay},
          {Stack({Main(2900), Offer()}, kMain, 3000), false, Move::Stay},
          {Stack({Main(2900), Offer()}, kMain, 2900 + quiet - 1), false, Move::Stay},
          {Stack({Main(2900), Offer()}, kMain, 2900 + quiet), false, Move::Activate},
          {Stack({Main(2900), Offer()}, kOffer, 2900 + quiet + 250), false, Move::Stay}}},
        {"raised once while the user types: brought back over it, the caller stays",
         {{Stack({Main(1000)}, kMain, 1000), false, Move::Show},
          {Stack({Offer(), Main(1000)}, kMain, 1100), false, Move::Stay},
          {Stack({Offer(), Main(1200)}, kMain, 1300), false, Move::Raise},
          {Stack({Offer(), Main(1400)}, kMain, 1500), false, Move::Stay},
          {Stack({Offer(), Main(1400)}, kMain, 1400 + quiet), false, Move::Activate}}},
        {"the server's clock wraps while the user types",
         {{Stack({Main(0xFFFFFF00)}, kMain, 0xFFFFFF00), false, Move::Show},
          {Stack({Offer(), Main(0xFFFFFF00)}, kMain, 0xFFFFFF80), false, Move::Stay},
          {Stack({Offer(), Main(0x00000050)}, kMain, 0x00000100), false, Move::Raise},
          {Stack({Main(0x00000050), Offer()}, kMain, 0x00000050 + quiet), false, Move::Activate}}},
        {"a dialog left open that asks nothing, and a hidden question, do not keep the offer back",
         {{Stack({Main(), Tool(), HiddenQuestion()}, kMain), false, Move::Show},
          {Stack({Offer(), Main(), Tool(), HiddenQuestion()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main(), Tool(), HiddenQuestion()}, kMain), false, Move::Activate}}},
        {"the caller's splash over its main window: the offer waits for it to close",
         {{Stack({Main(), Splash()}, kSplash), false, Move::Stay},
          {Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kMain), false, Move::Stay},
          {Stack({Main(), Offer()}, kMain), false, Move::Activate}}},
        {"a main window that is gone again before the next step",
         {{Stack({}, 0), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Start()}, kStart), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Activate}}},
        {"while Renovo waits: the save question stays above it, and it comes forward when it closes",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Offer()}, kOffer), true, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Activate},
          {Stack({Main(), Offer()}, kOffer), true, Move::Stay}}},
        {"the key that answered the question counts as the caller's input after the question closed",
         {{Stack({Main(100)}, kMain, 100), false, Move::Show},
          {Stack({Main(100), Offer()}, kOffer, 200), true, Move::Stay},
          {Stack({Main(100), Offer(), Question(5000)}, kQuestion, 5000), true, Move::Stay},
          {Stack({Offer(), Main(100)}, kMain, 5100), true, Move::Stay},
          {Stack({Offer(), Main(100)}, kMain, 5200), true, Move::Raise},
          {Stack({Main(100), Offer()}, kMain, 5000 + quiet), true, Move::Activate}}},
        {"asked a second time, it comes forward a second time",
         {{Stack({Main()}, kMain), false, Move::Show},
          {Stack({Main(), Offer()}, kOffer), false, Move::Stay},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Activate},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Stay},
          {Stack({Offer(), Main()}, kMain), true, Move::Activate}}},
        {"a dialog of the caller closed after the offer came forward: not raised again",
         {{Stack({}, 0), false, Move::Show},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Activate},
          {Stack({Main(), Offer(), Question()}, kQuestion), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay},
          {Stack({Offer(), Main()}, kMain), false, Move::Stay}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        renovo::CComeForward decision;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_STREQ(Name(decision.Step(s.stack, kOffer, kCaller, s.waiting)), Name(s.move)) << "step " << i;
        }
        // Renovo reads the desktop only while a step could act: the same table, with the steps it
        // leaves out, comes to the same decisions.
        renovo::CComeForward watching;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const Move move =
                watching.CanStillAct(s.waiting) ? watching.Step(s.stack, kOffer, kCaller, s.waiting) : Move::Stay;
            EXPECT_STREQ(Name(move), Name(s.move)) << "step " << i << ", reading only while a step could act";
        }
    }
}
