// When Renovo's window comes forward over the program that started it, read from the desktop's
// stacking step by step: the caller's splash, main window and questions come and go.
#include "updater/CallerWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TopWindow;
using platform::WindowStack;

constexpr long long kCaller = 4321;
constexpr long long kRenovo = 4400;
constexpr std::uint32_t kOffer = 0x600001;
constexpr std::uint32_t kMain = 0x400001;
constexpr std::uint32_t kSplash = 0x400002;
constexpr std::uint32_t kQuestion = 0x400003;

TopWindow Offer() { return {kOffer, kRenovo, false}; }
TopWindow Main() { return {kMain, kCaller, false}; }
TopWindow Splash() { return {kSplash, kCaller, true}; }
TopWindow Question() { return {kQuestion, kCaller, true}; }

WindowStack Stack(std::vector<TopWindow> bottomFirst, std::uint32_t active)
{
    WindowStack s;
    s.windows = std::move(bottomFirst);
    s.active = active;
    s.managed = true;
    return s;
}

struct Step {
    WindowStack stack;
    bool waiting;
    bool comesForward;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

} // namespace

TEST(CallerWindows, TheViewOfTheCallerIsItsOwnWindowsOnly)
{
    EXPECT_EQ(renovo::ViewOf(Stack({Offer()}, kOffer), kCaller), renovo::CallerView::None);
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), Offer()}, kOffer), kCaller), renovo::CallerView::Shown);
    EXPECT_EQ(renovo::ViewOf(Stack({Offer(), Main(), Question()}, kQuestion), kCaller), renovo::CallerView::Asking);
    // A question of another program is not the caller's.
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), {0x700001, 99, true}}, kMain), kCaller), renovo::CallerView::Shown);

    EXPECT_TRUE(renovo::InFront(Stack({Main(), Offer()}, kOffer), kOffer, kCaller));
    EXPECT_FALSE(renovo::InFront(Stack({Main(), Offer()}, kMain), kOffer, kCaller));  // above, not active
    EXPECT_FALSE(renovo::InFront(Stack({Offer(), Main()}, kOffer), kOffer, kCaller)); // active, covered
    EXPECT_FALSE(renovo::InFront(Stack({Main()}, kMain), kOffer, kCaller));           // not up
}

// Each case is a run of what the desktop shows, one watch step each, and whether the window is to
// be raised and activated at that step.
TEST(CallerWindows, TheWindowComesForwardOverTheCallerButNeverOverItsQuestion)
{
    const std::vector<Case> table = {
        {"the offer first, then the caller's splash, then its main window over the offer",
         {{Stack({Offer()}, kOffer), false, false},
          {Stack({Offer(), Splash()}, kSplash), false, false},
          {Stack({Main(), Offer(), Splash()}, kSplash), false, false},
          {Stack({Offer(), Main()}, kMain), false, false}, // seen: acted on one step later
          {Stack({Offer(), Main()}, kMain), false, true},
          {Stack({Main(), Offer()}, kOffer), false, false},
          {Stack({Offer(), Main()}, kMain), false, false}}}, // the user went to the caller: left there
        {"the caller's main window first, then the offer over it: nothing to do",
         {{Stack({Main(), Offer()}, kOffer), false, false},
          {Stack({Main(), Offer()}, kOffer), false, false},
          {Stack({Main(), Offer()}, kOffer), false, false}}},
        {"the offer put under the caller's main window by the window manager",
         {{Stack({Offer(), Main()}, kMain), false, false},
          {Stack({Offer(), Main()}, kMain), false, true}}},
        {"a main window that is gone again before the next step",
         {{Stack({Offer()}, kOffer), false, false},
          {Stack({Offer(), Main()}, kMain), false, false},
          {Stack({Offer(), Splash()}, kSplash), false, false},
          {Stack({Offer(), Main()}, kMain), false, false},
          {Stack({Offer(), Main()}, kMain), false, true}}},
        {"while Renovo waits: the save question stays above it, and it comes forward when it closes",
         {{Stack({Main(), Offer()}, kOffer), false, false},
          {Stack({Main(), Offer()}, kOffer), true, false},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, false},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, false},
          {Stack({Offer(), Main()}, kMain), true, false},
          {Stack({Offer(), Main()}, kMain), true, true},
          {Stack({Main(), Offer()}, kOffer), true, false}}},
        {"asked a second time, it comes forward a second time",
         {{Stack({Main(), Offer()}, kOffer), false, false},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, false},
          {Stack({Offer(), Main()}, kMain), true, false},
          {Stack({Offer(), Main()}, kMain), true, true},
          {Stack({Main(), Offer(), Question()}, kQuestion), true, false},
          {Stack({Offer(), Main()}, kMain), true, false},
          {Stack({Offer(), Main()}, kMain), true, true}}},
        {"a dialog of the caller closed while the offer waits for its answer: not raised again",
         {{Stack({Offer()}, kOffer), false, false},
          {Stack({Offer(), Main()}, kMain), false, false},
          {Stack({Offer(), Main()}, kMain), false, true},
          {Stack({Main(), Offer(), Question()}, kQuestion), false, false},
          {Stack({Offer(), Main()}, kMain), false, false},
          {Stack({Offer(), Main()}, kMain), false, false}}},
        {"its own window not up yet when the caller's comes: the new window is mapped in front",
         {{Stack({Main()}, kMain), false, false},
          {Stack({Main()}, kMain), false, false},
          {Stack({Main(), Offer()}, kOffer), false, false},
          {Stack({Main(), Offer()}, kOffer), false, false}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        renovo::CComeForward decision;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(decision.Step(s.stack, kOffer, kCaller, s.waiting), s.comesForward) << "step " << i;
        }
        // Renovo reads the desktop only while a step could act: the same table, with the steps it
        // leaves out, comes to the same decisions.
        renovo::CComeForward watching;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const bool comesForward = watching.CanStillAct(s.waiting) && watching.Step(s.stack, kOffer, kCaller, s.waiting);
            EXPECT_EQ(comesForward, s.comesForward) << "step " << i << ", reading only while a step could act";
        }
    }
}
