// Running a program to its end: exit code, working folder, arguments as they are, and the wait.
#include "platform/base/Process.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(RunProgramAndWait, ReportsTheExitCodeOfAProgramThatRanInItsFolder)
{
    testsupport::TempFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> code;
    };
    const std::vector<Case> table = {
        {{"-c", "exit 0"}, 0},
        {{"-c", "exit 3"}, 3},
        {{"-c", "kill -9 $$"}, std::nullopt}, // ended by a signal: no exit code
    };
    for (const Case& c : table)
        EXPECT_EQ(platform::RunProgramAndWait("/bin/sh", c.arguments, folder.Path()), c.code) << c.arguments[1];

    // The working folder, and an argument with blanks and quotes that no shell splits.
    const std::string odd = "a \"quoted\" name; $(not run)";
    EXPECT_EQ(platform::RunProgramAndWait("/bin/sh", {"-c", "pwd > where; printf '%s' \"$1\" > what", "sh", odd},
                                          folder.Path()),
              0);
    EXPECT_EQ(folder.Read("where"), std::string(folder.Path(), 0, folder.Path().size() - 1) + "\n");
    EXPECT_EQ(folder.Read("what"), odd);
}

TEST(RunProgramAndWait, AProgramThatCannotStartHasNoExitCode)
{
    testsupport::TempFolder folder;
    EXPECT_EQ(platform::RunProgramAndWait(folder.File("missing"), {}, folder.Path()), std::nullopt);
    EXPECT_EQ(platform::RunProgramAndWait("/bin/sh", {"-c", "exit 0"}, folder.File("no folder")), std::nullopt);
}

TEST(RunProgramAndWait, TheCallerIsCalledWhileItWaits)
{
    int calls = 0;
    EXPECT_EQ(platform::RunProgramAndWait("/bin/sh", {"-c", "sleep 0.4"}, {}, [&] { ++calls; }), 0);
    EXPECT_GE(calls, 3);
}

TEST(RunProgramAndWait, TheRecordingBackendRecordsAWaitedRun)
{
    platform::ScopedRecordingProcesses processes;
    processes->exitCode = 5;
    EXPECT_EQ(platform::RunProgramAndWait("/opt/setup", {"/opt/app/"}, "/opt/upgrade/"), 5);
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_TRUE(processes->started[0].waited);
    EXPECT_EQ(processes->started[0].workingFolder, "/opt/upgrade/");
}
