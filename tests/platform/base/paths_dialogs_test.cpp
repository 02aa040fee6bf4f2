/*
 * Tests path resolution and splitting, message boxes, the exception guard and starting programs.
 * ScopedScriptedDialogs and ScopedRecordingProcesses stand in for real dialogs and processes for
 * their scope and record every request. Queued answers are handed out in order.
 */
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/GuardedApplication.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

TEST(Paths, ResolvesDesignNamesCaseInsensitively)
{
    const fs::path root = fs::temp_directory_path() / ("paths_test_" + std::to_string(::getpid()));
    fs::create_directories(root / "lib" / "LG");
    ASSERT_TRUE(WriteFileAtomically((root / "lib" / "LG" / "Config.INI").string(), "x"));
    SetProgramFolder(root.string());
    EXPECT_EQ(ProgramFolder(), root.string() + "/");
    // Backslashes become slashes and the name is lowercased.
    EXPECT_EQ(DesignPath("lib\\lg\\config.ini"), "lib/lg/config.ini");
    // The lookup matches each component without regard to case and returns the casing found on
    // disk. A missing file keeps the lowercased name under the folder.
    EXPECT_EQ(ProgramFile("lib\\lg\\config.ini"), (root / "lib" / "LG" / "Config.INI").string());
    EXPECT_EQ(ProgramFile("lib\\lg\\missing.ini"), root.string() + "/lib/lg/missing.ini");
    // An empty folder drops the temporary root, so later tests do not resolve against it.
    SetProgramFolder({});
    EXPECT_NE(ProgramFolder(), root.string() + "/");
    fs::remove_all(root);
}

TEST(Paths, SplitsNamesLikeTheOriginal)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.qnz"), "/a/b/");
    EXPECT_EQ(ExtractFileName("/a/b/c.qnz"), "c.qnz");
    // Only the last component can give an extension, so the dot in "b.d" does not count.
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    EXPECT_EQ(ExtractFileExt("c.tar.qnz"), ".qnz");
    EXPECT_EQ(ChangeFileExt("/a/c.pdf", ".xlsx"), "/a/c.xlsx");
    EXPECT_EQ(ChangeFileExt("/a/c", ".xlsx"), "/a/c.xlsx");
}

TEST(Dialogs, ScriptedAnswersAndRecordsEveryBox)
{
    ScopedScriptedDialogs dialogs;
    dialogs->answers.push_back(IDNO);
    EXPECT_EQ(MessageBox("是否保存当前工程", CaptionNotice, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // No queued answer is left, so the box gives IDOK.
    EXPECT_EQ(MessageBox("Data file read failed", "Error", MB_OK | MB_ICONERROR), IDOK);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].text, "是否保存当前工程");
    EXPECT_EQ(dialogs->shown[0].caption, "注意");
    EXPECT_EQ(dialogs->shown[1].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_FALSE(OpenFileDialog({}).has_value());
}

TEST(Dialogs, TheGuardShowsAnExceptionAndGoesOn)
{
    ScopedScriptedDialogs dialogs;
    SetApplicationTitle("Norvo4");
    EXPECT_FALSE(RunGuarded([] { throw Exception("超出范围"); }));
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("disk full"); }));
    EXPECT_TRUE(RunGuarded([] {}));
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].text, "超出范围");
    // A std::exception message gets a period added, while a platform Exception's text is shown as
    // it is. Both use the title set above as the caption.
    EXPECT_EQ(dialogs->shown[1].text, "disk full.");
    EXPECT_EQ(dialogs->shown[1].caption, "Norvo4");
}

TEST(Processes, AreRecordedWithTheirArgumentList)
{
    ScopedRecordingProcesses processes;
    EXPECT_TRUE(StartProgram("/opt/x/Drawlo", {"/tmp/a b;rm -rf.dxf"}, "/opt/x/"));
    EXPECT_TRUE(OpenDocument("/tmp/upgradelog.txt"));
    ASSERT_EQ(processes->started.size(), 2u);
    // The blank and the semicolon stay inside one argument, with no shell splitting.
    EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{"/tmp/a b;rm -rf.dxf"});
    EXPECT_EQ(processes->started[1].kind, StartRequest::Kind::Document);
}

TEST(Processes, StartARealProgramWithoutAShell)
{
    const fs::path marker = fs::temp_directory_path() / ("spawn_marker_" + std::to_string(::getpid()));
    fs::remove(marker);
    ASSERT_TRUE(StartProgram("touch", {marker.string()}, "/"));
    // StartProgram does not wait for the program, so the test polls until the marker appears.
    EXPECT_TRUE(
        testsupport::WaitFor("the started program to make " + marker.string(), [&] { return fs::exists(marker); }));
    fs::remove(marker);
    EXPECT_FALSE(StartProgram("/nonexistent/program", {}));
}
