// When Renovo's window (its offer, or the notice it ends with) shows and comes forward over the
// program that started it, read from the desktop's stacking step by step: the caller's start window,
// main window and questions come and go, the caller's windows are raised over the offer again, the
// user goes to the offer, and the caller ends.
#include "updater/CallerWindows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace renovo {
void PrintTo(const Move& move, std::ostream* out) { *out << Describe(move); }
} // namespace renovo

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
constexpr std::uint32_t kNotice = 0x600002;

TopWindow Offer() { return {kOffer, kRenovo}; }
// The notice Renovo ends with, a box over its offer.
TopWindow Notice() { return {kNotice, kRenovo, true}; }
TopWindow Main() { return {kMain, kCaller}; }
// Modal dialogs of the caller: its start window, its save question.
TopWindow Start() { return {kStart, kCaller, true, true}; }
TopWindow Question() { return {kQuestion, kCaller, true, true}; }
// Its splash while it starts.
TopWindow Splash() { return {kSplash, kCaller, true, false, true}; }
// Dialogs of the caller that ask nothing: one left open beside the main window, one hidden.
TopWindow Tool() { return {kTool, kCaller, true, false}; }
TopWindow HiddenQuestion() { return {kQuestion, kCaller, true, true, false, false}; }
// A modal window of the caller that names no window it belongs to (no WM_TRANSIENT_FOR): it blocks
// the caller as any question does.
TopWindow Unowned() { return {kQuestion, kCaller, false, true}; }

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

// What the window is to do at a step: the expectations are spelled out here, not taken from the
// code under test.
const renovo::Move kStay{};
const renovo::Move kShow{true, renovo::Stacking::Keep, renovo::Attention::Keep};
const renovo::Move kRaise{false, renovo::Stacking::Raise, renovo::Attention::Ask};
const renovo::Move kLower{false, renovo::Stacking::Lower, renovo::Attention::Keep};
const renovo::Move kStopAsking{false, renovo::Stacking::Keep, renovo::Attention::Stop};

struct Step {
    WindowStack stack;
    Move move;
    bool callerRuns = true;
    bool between = false; // a look between two steps, taken as the desktop changed: it moves nothing
};

Step Between(WindowStack stack) { return {std::move(stack), kStay, true, true}; }

// The first steps of a window that came forward: shown once the caller's main window is up, raised
// over it, and seen above it at two steps in a row; then `then`.
std::vector<Step> CameForward(std::vector<Step> then)
{
    std::vector<Step> steps = {{Stack({Main()}, kMain), kShow},
                               {Stack({Offer(), Main()}, kMain), kStay},
                               {Stack({Offer(), Main()}, kMain), kRaise},
                               {Stack({Main(), Offer()}, kMain), kStay},
                               {Stack({Main(), Offer()}, kMain), kStay}};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

struct Case {
    const char* what;
    std::vector<Step> steps;
    std::uint32_t own = kOffer; // Renovo's window that the steps move
};

} // namespace

TEST(CallerWindows, TheViewOfTheCallerIsItsOwnWindowsAndOnlyAShownModalWindowOrSplashAsks)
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
    // A modal window asks whether or not it names its owner; a window that names one asks nothing
    // unless it is modal.
    EXPECT_EQ(renovo::ViewOf(Stack({Main(), Unowned()}, kQuestion), kCaller), CallerView::Asking);
    EXPECT_EQ(renovo::ViewOf(Stack({Unowned()}, kQuestion), kCaller), CallerView::Asking);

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
         {{Stack({}, 0), kStay},
          {Stack({Start()}, kStart), kStay},
          {Stack({Start()}, kStart), kStay},
          {Stack({}, 0), kStay}, // nothing to hand the keyboard to but the offer
          {Stack({Main()}, kMain), kShow},
          {Stack({Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kStay}, // seen: acted on one step later
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay}, // above twice: it came forward
          {Stack({Offer(), Main()}, kMain), kStay}}}, // the user went to the caller: left there
        {"raised, then covered again as the caller's main window takes back the keyboard: raised until it "
         "stays above",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Offer(), Main()}, kMain), kRaise}, // the raise was undone or not done
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}, // above once only: not settled
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kStay}}},
        {"a question of the caller listed only after the offer showed, and under it: the offer goes under "
         "it once, and comes forward when it closes",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Question(), Offer()}, kQuestion), kStay}, // once: it may be the user's switch
          {Stack({Main(), Question(), Offer()}, kQuestion), kLower},
          {Stack({Main(), Question(), Offer()}, kQuestion), kStay},
          {Stack({Offer(), Main(), Question()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}}},
        {"while Renovo waits, the save question listed under the waiting window: it goes under it",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Main(), Question(), Offer()}, kQuestion), kStay}, // once: it may be the user's switch
          {Stack({Main(), Question(), Offer()}, kQuestion), kLower},
          {Stack({Offer(), Main(), Question()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}}},
        {"mapped over the caller's main window: raised all the same, which asks for the user's attention",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kStay}}},
        {"already in front, the user went to it: nothing to do",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Offer(), Main()}, kMain), kStay}}},
        {"clicked by the user between two raises: it has the attention it asked for, nothing more to do",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kOffer), kStopAsking},
          {Stack({Offer(), Main()}, kMain), kStay}}},
        {"listed by the window manager only later, and under the caller's main window",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main()}, kMain), kStay},
          {Stack({Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}}},
        {"a dialog left open that asks nothing, and a hidden question, do not keep the offer back",
         {{Stack({Main(), Tool(), HiddenQuestion()}, kMain), kShow},
          {Stack({Offer(), Main(), Tool(), HiddenQuestion()}, kMain), kStay},
          {Stack({Offer(), Main(), Tool(), HiddenQuestion()}, kMain), kRaise}}},
        {"the caller's splash over its main window: the offer waits for it to close",
         {{Stack({Main(), Splash()}, kSplash), kStay},
          {Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kRaise}}},
        {"a main window that is gone again before the next step",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Start()}, kStart), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}}},
        {"a dialog of the caller opened and closed before the offer stayed above: it still comes forward",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Offer(), Main(), Question()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kStay}}},
        {"while Renovo waits: the save question stays above it, and it comes forward when it closes",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Main(), Offer(), Question()}, kQuestion), kStay},
          {Stack({Main(), Offer(), Question()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay}}},
        {"asked a second time, it comes forward a second time",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Main(), Offer(), Question()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer(), Question()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}}},
        {"without a window manager: under the caller's windows while the caller asks, also once it came "
         "forward, and raised again when the question closes",
         {{Bare({Main()}, kMain), kShow},
          {Bare({Main(), Offer()}, kMain), kStay},
          {Bare({Main(), Offer()}, kMain), kRaise},
          {Bare({Main(), Offer()}, kMain), kStay},
          {Bare({Main(), Offer()}, kMain), kStay}, // came forward
          {Bare({Main(), Offer(), Question()}, kQuestion), kLower},
          {Bare({Offer(), Main(), Question()}, kQuestion), kStay},
          {Bare({Offer(), Main()}, 0), kStay}, // closed: the keyboard with the pointer
          {Bare({Offer(), Main()}, 0), kRaise},
          {Bare({Main(), Offer()}, 0), kStay},
          {Bare({Main(), Offer()}, 0), kStay}}},
        {"without a window manager, keys going to the window under the pointer: never shown or raised "
         "where the pointer is",
         {{Bare({Main()}, 0, kOnTheOffer), kStay},
          {Bare({Main()}, 0, kBesideTheOffer), kShow},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), kStay},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), kStay},
          {Bare({Offer(), Main()}, kMain, kOnTheOffer), kRaise}, // a window holds the keyboard
          {Bare({Offer(), Main()}, 0, kOnTheOffer), kStay},      // undone: waits for the pointer
          {Bare({Offer(), Main()}, 0, kBesideTheOffer), kRaise},
          {Bare({Main(), Offer()}, 0, kOnTheOffer), kStay}, // the user's pointer went to it
          {Bare({Main(), Offer()}, 0, kOnTheOffer), kStay}}},
        {"without a window manager, the waiting window under the save question's 取消: under the caller's "
         "windows while it is open, and raised once the pointer has left its place",
         {{Bare({Main()}, kMain), kShow},
          {Bare({Main(), Offer()}, kOffer), kStay},
          {Bare({Main(), Offer(), Question()}, kQuestion), kLower},
          {Bare({Offer(), Main(), Question()}, kQuestion), kStay},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), kStay},
          {Bare({Offer(), Main()}, 0, kOnTheOffer), kStay},
          {Bare({Offer(), Main()}, 0, kBesideTheOffer), kRaise}}},
        {"came forward, then covered by a click into the caller's main window: left there until the caller's "
         "next question closes, then above the main window again, the main window keeping the keyboard",
         CameForward({{Stack({Offer(), Main()}, kMain), kStay}, // the click
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main(), Question()}, kQuestion), kStay},
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kRaise},
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kStay}})},
        {"the user goes to it after it came forward: it stops asking, and asks again only when it is raised "
         "again",
         CameForward({{Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Main(), Offer()}, kOffer), kStopAsking},
                      {Stack({Main(), Offer()}, kOffer), kStay},
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main(), Question()}, kQuestion), kStay},
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kRaise}})},
        {"covered by a click into the caller's main window, then a question of the caller that opens and closes "
         "between two steps, seen only as the desktop changed: it comes forward as when a question a step saw "
         "closes",
         CameForward({{Stack({Offer(), Main()}, kMain), kStay}, // the click
                      Between(Stack({Offer(), Main(), Question()}, kQuestion)),
                      Between(Stack({Offer(), Main()}, kMain)),
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kRaise},
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kStay}})},
        {"while Renovo waits, the save question answered between two steps: the waiting window comes forward, "
         "and a look between steps that sees no question changes nothing",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kOffer), kStay},
          {Stack({Main(), Offer()}, kOffer), kStay},
          Between(Stack({Main(), Offer()}, kOffer)),
          {Stack({Main(), Offer()}, kOffer), kStay},
          Between(Stack({Main(), Offer(), Question()}, kQuestion)),
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Offer()}, kMain), kStay}}},
        {"came forward, then a question of the caller listed under it: it goes under the caller's windows; "
         "not while the user is in it",
         CameForward({{Stack({Main(), Question(), Offer()}, kOffer), kStopAsking}, // the user's own
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Main(), Offer()}, kMain), kRaise},
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Main(), Offer()}, kMain), kStay},
                      {Stack({Main(), Question(), Offer()}, kQuestion), kStay}, // once: it may be the user's switch
                      {Stack({Main(), Question(), Offer()}, kQuestion), kLower},
                      {Stack({Offer(), Main(), Question()}, kQuestion), kStay}})},
        {"came forward, then a question of the caller opens over it and the user switches to the window: the "
         "window manager raises it before it gives it the keyboard, and it stays where the user put it",
         CameForward({{Stack({Main(), Offer(), Question()}, kQuestion), kStay},
                      {Stack({Main(), Question(), Offer()}, kQuestion), kStay}, // the switch raised it
                      {Stack({Main(), Question(), Offer()}, kOffer), kStopAsking},
                      {Stack({Main(), Question(), Offer()}, kOffer), kStay},
                      {Stack({Main(), Offer(), Question()}, kQuestion), kStay}, // back at the question
                      {Stack({Offer(), Main()}, kMain), kStay},
                      {Stack({Offer(), Main()}, kMain), kRaise}})},
        {"a modal window of the caller that names no owner is a question: the offer waits for it, and goes "
         "under it",
         {{Stack({Unowned()}, kQuestion), kStay},
          {Stack({Main(), Unowned()}, kQuestion), kStay},
          {Stack({Main()}, kMain), kShow},
          {Stack({Main(), Offer()}, kMain), kStay},
          {Stack({Main(), Unowned(), Offer()}, kQuestion), kStay}, // once: it may be the user's switch
          {Stack({Main(), Unowned(), Offer()}, kQuestion), kLower},
          {Stack({Offer(), Main(), Unowned()}, kQuestion), kStay},
          {Stack({Offer(), Main()}, kMain), kStay},
          {Stack({Offer(), Main()}, kMain), kRaise}}},
        {"the caller ends at its start window, before any main window: shown at once, and raised",
         {{Stack({Start()}, kStart), kStay},
          {Stack({Start()}, kStart), kStay},
          {Stack({}, 0), kShow, false},
          {Stack({Offer()}, 0), kStay, false},
          {Stack({Offer()}, 0), kRaise, false},
          {Stack({Offer()}, 0), kStay, false},
          {Stack({Offer()}, 0), kStay, false},
          {Stack({Offer()}, kOffer), kStopAsking, false},
          {Stack({Offer()}, kOffer), kStay, false}}},
        {"the caller ends while it asks, the offer under its question: raised, and asking until the user "
         "goes to it",
         {{Stack({Main()}, kMain), kShow},
          {Stack({Main(), Question(), Offer()}, kQuestion), kStay}, // once: it may be the user's switch
          {Stack({Main(), Question(), Offer()}, kQuestion), kLower},
          {Stack({Offer(), Main(), Question()}, kQuestion), kStay},
          {Stack({Offer()}, 0), kStay, false},
          {Stack({Offer()}, 0), kRaise, false},
          {Stack({Offer()}, 0), kStay, false},
          {Stack({Offer()}, 0), kStay, false},
          {Stack({Offer()}, kOffer), kStopAsking, false},
          {Stack({Offer()}, kOffer), kStay, false}}},
        // The notices Renovo ends with come forward as the offer does.
        {"the notice that the caller did not close (its save question cancelled): shown without the keyboard, "
         "raised over the main window and asking, until the user goes to it",
         {{Stack({Offer(), Main()}, kMain), kShow},
          {Stack({Notice(), Offer(), Main()}, kMain), kStay},
          {Stack({Notice(), Offer(), Main()}, kMain), kRaise},
          {Stack({Offer(), Main(), Notice()}, kMain), kStay},
          {Stack({Offer(), Main(), Notice()}, kMain), kStay},
          {Stack({Offer(), Main(), Notice()}, kNotice), kStopAsking}},
         kNotice},
        {"the notice that the installer failed its check, or could not be downloaded, while the caller asks: "
         "shown once the question has closed",
         {{Stack({Main(), Offer(), Question()}, kQuestion), kStay},
          {Stack({Main(), Offer(), Question()}, kQuestion), kStay},
          {Stack({Main(), Offer()}, kMain), kShow},
          {Stack({Main(), Offer(), Notice()}, kMain), kStay},
          {Stack({Main(), Offer(), Notice()}, kMain), kRaise},
          {Stack({Main(), Offer(), Notice()}, kMain), kStay},
          {Stack({Main(), Offer(), Notice()}, kMain), kStay}},
         kNotice},
        {"the notice that the installer failed, or its date was not recorded, the caller gone: shown at once "
         "and raised, asking until the user goes to it",
         {{Stack({Offer()}, kOffer), kShow, false},
          {Stack({Notice(), Offer()}, kOffer), kStay, false},
          {Stack({Notice(), Offer()}, kOffer), kRaise, false},
          {Stack({Offer(), Notice()}, kOffer), kStay, false},
          {Stack({Offer(), Notice()}, kOffer), kStay, false},
          {Stack({Offer(), Notice()}, kNotice), kStopAsking, false},
          {Stack({Offer(), Notice()}, kNotice), kStay, false}},
         kNotice},
        {"without a window manager, the notice waits for the pointer that has the keyboard to leave its place",
         {{Bare({Offer(), Main()}, 0, kOnTheOffer), kStay},
          {Bare({Offer(), Main()}, 0, kBesideTheOffer), kShow},
          {Bare({Offer(), Main(), Notice()}, 0, kBesideTheOffer), kStay},
          {Bare({Offer(), Main(), Notice()}, 0, kBesideTheOffer), kRaise}},
         kNotice},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        renovo::CComeForward decision;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.between)
                decision.Notice(s.stack, kCaller);
            else
                EXPECT_EQ(decision.Step(s.stack, c.own, kOfferArea, kCaller, s.callerRuns), s.move) << "step " << i;
        }
        // Renovo reads the desktop only while a step could act: the same table, with the steps it
        // leaves out, comes to the same decisions.
        renovo::CComeForward watching;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (!watching.CanStillAct()) {
                EXPECT_EQ(kStay, s.move) << "step " << i << ", reading only while a step could act";
            } else if (s.between) {
                watching.Notice(s.stack, kCaller);
            } else {
                EXPECT_EQ(watching.Step(s.stack, c.own, kOfferArea, kCaller, s.callerRuns), s.move)
                    << "step " << i << ", reading only while a step could act";
            }
        }
    }
}
