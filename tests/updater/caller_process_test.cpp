// The close request reaches only Norvo4 or Norvo of the updater's own folder, and the wait for the
// caller's end is bounded.
#include "tests/updater/UpdaterFixture.h"
#include "updater/CallerProcess.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using renovo::CloseOutcome;
using updatertest::OnCloseRequest;

TEST(CallerProcess, OnlyOurProgramsOfTheSameFolderAreCallers)
{
    testsupport::TempFolder folder, elsewhere;
    updatertest::StandInCaller norvo4(folder.Path(), "Norvo4", OnCloseRequest::Close);
    updatertest::StandInCaller norvo(folder.Path(), "Norvo", OnCloseRequest::Close);
    updatertest::StandInCaller foreign(folder.Path(), "Drawlo", OnCloseRequest::Close);
    updatertest::StandInCaller otherFolder(elsewhere.Path(), "Norvo4", OnCloseRequest::Close);

    EXPECT_TRUE(renovo::IsOurCaller(norvo4.Pid(), folder.Path()));
    EXPECT_TRUE(renovo::IsOurCaller(norvo.Pid(), folder.Path()));
    EXPECT_FALSE(renovo::IsOurCaller(foreign.Pid(), folder.Path()));
    EXPECT_FALSE(renovo::IsOurCaller(otherFolder.Pid(), folder.Path()));
    // The test program itself runs from neither copy.
    EXPECT_FALSE(renovo::IsOurCaller(::getpid(), folder.Path()));
    // Numbers that are no caller: zero, process 1, negatives, and one beyond any process id.
    for (long long pid : {0LL, 1LL, -1LL, -12345LL, 1LL << 40})
        EXPECT_FALSE(renovo::IsOurCaller(pid, folder.Path())) << pid;

    // A refused number gets no request: the foreign program is still running.
    EXPECT_EQ(renovo::CloseCaller(foreign.Pid(), folder.Path(), 200ms, {}), CloseOutcome::NoCaller);
    EXPECT_EQ(renovo::CloseCaller(otherFolder.Pid(), folder.Path(), 200ms, {}), CloseOutcome::NoCaller);
    EXPECT_EQ(renovo::CloseCaller(0, folder.Path(), 200ms, {}), CloseOutcome::NoCaller);
    EXPECT_FALSE(foreign.EndedBySigterm());
    EXPECT_FALSE(otherFolder.EndedBySigterm());
}

TEST(CallerProcess, TheCallerIsAskedToCloseAndAwaited)
{
    testsupport::TempFolder folder;
    updatertest::StandInCaller caller(folder.Path(), "Norvo4", OnCloseRequest::Close);
    int waits = 0;
    EXPECT_EQ(renovo::CloseCaller(caller.Pid(), folder.Path(), 5s, [&] { ++waits; }), CloseOutcome::Closed);
    EXPECT_TRUE(renovo::HasEnded(caller.Pid(), folder.Path()));
    EXPECT_TRUE(caller.EndedBySigterm(2s));
}

TEST(CallerProcess, ACallerThatStaysOpenIsReportedAfterTheBound)
{
    testsupport::TempFolder folder;
    // SIG_IGN set before exec survives it, so the close request never ends this caller.
    updatertest::StandInCaller caller(folder.Path(), "Norvo", OnCloseRequest::Ignore);
    int waits = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(renovo::CloseCaller(caller.Pid(), folder.Path(), 300ms, [&] { ++waits; }), CloseOutcome::StillRunning);
    // StillRunning comes only once the whole 300 ms bound has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    // The callback runs during the wait, at least once.
    EXPECT_GT(waits, 0);
    EXPECT_FALSE(caller.EndedBySigterm());
}
