/*
 * Tests saving a fan-selection project with Save, SaveToFile, QuerySave, WriteFile and
 * LoadFromFile, against a temporary folder. Scripted dialogs supply the user's answers and record
 * every message shown. A modified untitled project asks for a name, forces the .qnz extension and
 * clears Modified only after a successful write. A failed write keeps the old file, reports an
 * error and leaves the path and Modified unchanged. Other tests cover when project commands set or
 * clear Modified, which texts are named before saving as unable to read back, and that English
 * texts come from the language file.
 */
#include "classic/project/DutyListImport.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/ProjectFile.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "tests/classic/project/ClassicProjectSupport.h"
#include "tests/support/CharacterRun.h"
#include "tests/support/FileSizeLimit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <set>

using namespace classic;
using platform::ScopedScriptedDialogs;
using testsupport::FileSizeLimit;
using testsupport::TempFolder;

namespace {

// Returns the entry names of the folder without "." and "..", or an empty set when the folder
// cannot be opened. Tests use it to show that a save leaves no file beside the project.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Appends n default items, so the project has content to write.
void AddItems(FanSelProject& project, int n)
{
    for (int i = 0; i < n; ++i)
        project.Items.Add(new FanSelItem);
}

} // namespace

// Modified is never set, so Save returns true without showing a dialog or choosing a path.
TEST(ClassicProjectSave, UnchangedProjectWritesNothing)
{
    ScopedScriptedDialogs dialogs;
    FanSelProject project;
    AddItems(project, 1);
    EXPECT_TRUE(project.Save());
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(project.FilePath.empty());
}

// The dialog answers "plant.txt" and the project ends up at "plant.qnz". The extension is
// replaced, not appended, and the folder holds only that file.
TEST(ClassicProjectSave, UntitledProjectAsksForANameAndForcesTheExtension)
{
    TempFolder folder;
    ScopedScriptedDialogs dialogs;
    dialogs->fileAnswers.push_back(platform::FileDialogResult{folder.File("plant.txt"), 1});
    FanSelProject project;
    AddItems(project, 2);
    project.Modified = true;
    ASSERT_TRUE(project.Save());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialogs->shown[0].caption, "保存工程");
    EXPECT_EQ(project.FilePath, folder.File("plant.qnz"));
    EXPECT_FALSE(project.Modified);
    EXPECT_EQ(folder.Read("plant.qnz"), project.FileBytes());
    EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"plant.qnz"}));
}

// result is the value QuerySave returns. reset means the project was emptied back to "Untitled".
// written means p.qnz exists. For example, Yes with no file answer queued cancels the save dialog,
// so QuerySave returns false and nothing changes.
TEST(ClassicProjectSave, QuerySaveAnswers)
{
    struct Case {
        const char* what;
        int answer;
        bool dialogAnswered;
        bool result;
        bool reset;
        bool written;
    };
    const Case cases[] = {
        {"cancel", platform::IDCANCEL, false, false, false, false},
        {"no discards", platform::IDNO, false, true, true, false},
        {"yes, save dialog cancelled", platform::IDYES, false, false, false, false},
        {"yes, saved", platform::IDYES, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ScopedScriptedDialogs dialogs;
        dialogs->answers.push_back(c.answer);
        if (c.dialogAnswered)
            dialogs->fileAnswers.push_back(platform::FileDialogResult{folder.File("p.qnz"), 1});
        FanSelProject project;
        AddItems(project, 1);
        project.Name = "P";
        project.Modified = true;
        EXPECT_EQ(project.QuerySave(), c.result);
        ASSERT_FALSE(dialogs->shown.empty());
        EXPECT_EQ(dialogs->shown[0].text, "工程已经被修改，是否需要保存");
        EXPECT_EQ(dialogs->shown[0].caption, "警告");
        EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
        EXPECT_EQ(project.Items.Count(), c.reset ? 0 : 1);
        EXPECT_EQ(project.Name, c.reset ? "Untitled" : "P");
        EXPECT_EQ(platform::FileExists(folder.File("p.qnz")), c.written);
        // Outcomes that return true (discard or saved) clear Modified; a cancel at either dialog
        // keeps it set.
        EXPECT_EQ(project.Modified, !c.result);
    }
    // An unmodified project passes QuerySave without any question being asked.
    ScopedScriptedDialogs dialogs;
    FanSelProject unchanged;
    EXPECT_TRUE(unchanged.QuerySave());
    EXPECT_TRUE(dialogs->shown.empty());
}

// The one-item project written first is the old file that a failed save must not damage.
TEST(ClassicProjectSave, FailedWriteKeepsTheOldFileAndReports)
{
    TempFolder folder;
    FanSelProject old;
    AddItems(old, 1);
    const std::string path = folder.File("plant.qnz");
    ASSERT_TRUE(old.WriteFile(path));
    const std::string oldBytes = folder.Read("plant.qnz");

    ScopedScriptedDialogs dialogs;
    FanSelProject bigger;
    AddItems(bigger, 5);
    bigger.FilePath = path;
    bigger.Modified = true;
    {
        // Writes are capped at 100 bytes more than the old file, only inside these braces. Save is
        // expected to fail under this cap.
        FileSizeLimit full(oldBytes.size() + 100);
        EXPECT_FALSE(bigger.Save());
    }
    // After the failure, Modified stays set, the old bytes are intact, no leftover file remains
    // and exactly one error message was shown.
    EXPECT_TRUE(bigger.Modified);
    EXPECT_EQ(folder.Read("plant.qnz"), oldBytes);
    EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"plant.qnz"}));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Save Project File Error");

    // A folder that is not there: nothing is created anywhere.
    EXPECT_FALSE(bigger.SaveToFile(folder.Path() + "gone/plant.qnz"));
    EXPECT_FALSE(platform::DirectoryExists(folder.Path() + "gone"));
    // The failed SaveToFile adds exactly one message, the second in total.
    EXPECT_EQ(dialogs->shown.size(), 2u);
}

TEST(ClassicProjectSave, AFailedFirstSaveLeavesTheProjectUntitled)
{
    TempFolder folder;
    ScopedScriptedDialogs dialogs;
    FanSelProject project;
    AddItems(project, 2);
    project.Modified = true;

    // A name in a folder that does not exist: the write fails, the project keeps no path.
    dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "gone/plant.qnz", 1}};
    // The failed first save must not keep the chosen path. Otherwise the next Save would reuse it
    // without asking.
    EXPECT_FALSE(project.Save());
    EXPECT_EQ(project.FilePath, "");
    EXPECT_TRUE(project.Modified);

    // The next save, and Yes to the save question, ask for a name again and write there.
    const struct {
        const char* what;
        bool viaQuestion;
    } saves[] = {{"save", false}, {"save question", true}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        dialogs->shown.clear();
        dialogs->answers = {platform::IDYES};
        dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "gone/plant.qnz", 1}};
        EXPECT_FALSE(save.viaQuestion ? project.QuerySave() : project.Save());
        ASSERT_FALSE(dialogs->shown.empty());
        EXPECT_EQ(dialogs->shown.back().text, "Save Project File Error");
        EXPECT_TRUE(std::any_of(dialogs->shown.begin(), dialogs->shown.end(), [](const auto& shown) {
            return shown.kind == platform::ShownMessage::Kind::SaveFile;
        }));
        EXPECT_EQ(project.FilePath, "");
    }
    // A name in an existing folder finally succeeds; the path is kept and the file holds
    // FileBytes().
    dialogs->fileAnswers = {platform::FileDialogResult{folder.File("plant.qnz"), 1}};
    EXPECT_TRUE(project.Save());
    EXPECT_EQ(project.FilePath, folder.File("plant.qnz"));
    EXPECT_EQ(folder.Read("plant.qnz"), project.FileBytes());
}

// Modified is set only by an import that adds rows, and WriteFile, LoadFromFile and Reset each
// clear it.
TEST(ClassicProjectSave, ModifiedFollowsTheProjectCommands)
{
    TempFolder folder;
    // The first file has two header lines and one data row; the second file has only the header
    // lines.
    const std::string list = folder.WriteCp936("list.csv", "序号\n单位\n1,A,,6000,800\n");
    const std::string headersOnly = folder.WriteCp936("empty.csv", "序号\n单位\n");
    FanSelProject project;
    EXPECT_FALSE(project.Modified);

    project.ImportDutyList(headersOnly, false);
    EXPECT_FALSE(project.Modified) << "nothing was imported";
    project.ImportDutyList(list, false);
    EXPECT_TRUE(project.Modified);

    ASSERT_TRUE(project.WriteFile(folder.File("p.qnz")));
    EXPECT_FALSE(project.Modified);

    project.Modified = true;
    ASSERT_TRUE(project.LoadFromFile(folder.File("p.qnz")));
    EXPECT_FALSE(project.Modified);

    project.Modified = true;
    project.Reset();
    EXPECT_FALSE(project.Modified);
}

// The question before the save names what would not read back: the characters the code page
// lacks, at most twenty a field with the count of the others, an undecodable byte kept from a file
// that would make a character with the letter typed after it ("丄" of 0x81 and "A"), a NUL (at
// which the reader ends a text: a duty-list cell "PF_x0000_-1"), and bytes that are no UTF-8 (from
// a workbook). Yes saves "?" in their place, one for each byte that is no UTF-8, and the rest of
// each text reads back as it was.
TEST(ClassicProjectSave, TextsThatWouldNotReadBackAreNamedAndSavedAsQuestionMarks)
{
    // The code page lacks these 2000 characters. The question lists the first 20 and counts the
    // other 2000 - 20 = 1980.
    const std::string hangul = testsupport::CharacterRun(0xAC00, 2000);
    const std::string first20 = testsupport::CharacterRun(0xAC00, 20);
    const std::string escaped = platform::Cp936ToUtf8("\x81");
    TempFolder folder;
    ScopedScriptedDialogs dialogs;
    FanSelProject project;
    AddItems(project, 2);
    project.Items.Get(0)->EquipmentNo = escaped + "A";
    project.Items.Get(0)->Remark = hangul;
    project.Items.Get(1)->Index = 2;
    // The explicit length of 5 keeps the embedded NUL. Built from the bare literal, the string
    // would stop at "PF".
    project.Items.Get(1)->EquipmentNo = std::string("PF\0-1", 5);
    project.Items.Get(1)->Remark = "\xE9\xA3" "A \xF0\x9F\x98\xF0\x9F\x98" "ab";

    dialogs->answers = {platform::IDYES};
    ASSERT_TRUE(project.SaveToFile(folder.File("p.qnz")));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr("\n第1项 设备编号: " + escaped + "\n第1项 备注: " + first20 +
                                                             " ……另有1980个字符\n第2项 设备编号: [NUL]\n"
                                                             "第2项 备注: \xEF\xBF\xBD\n"));
    FanSelProject reread;
    ASSERT_TRUE(reread.LoadFromFile(folder.File("p.qnz")));
    // On reading back, each unreadable byte or character is one '?': the kept 0x81 gives one, the
    // 2000 Hangul characters give 2000, and the NUL gives one.
    EXPECT_EQ(reread.Items.Get(0)->EquipmentNo, "?A");
    EXPECT_EQ(reread.Items.Get(0)->Remark, std::string(2000, '?'));
    EXPECT_EQ(reread.Items.Get(1)->EquipmentNo, "PF?-1");
    EXPECT_EQ(reread.Items.Get(1)->Remark, "??A ??????ab");
}

TEST(ClassicProjectSave, EnglishTextsComeFromNorvosLanguageFile)
{
    // The constructor loads the English file. The destructor loads a file the temporary folder
    // does not hold. Because english is declared first, it is destroyed after the dialogs and the
    // project.
    struct EnglishScope {
        TempFolder folder;
        EnglishScope() { CMultiLanguage::GetInstance().LoadLanguageFile(NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg"); }
        ~EnglishScope() { CMultiLanguage::GetInstance().LoadLanguageFile(folder.File("none.lg")); }
    } english;

    ScopedScriptedDialogs dialogs;
    FanSelProject project;
    project.Modified = true;
    // No file answer is queued, so the save dialog is cancelled after showing its translated
    // caption and filter.
    EXPECT_FALSE(project.Save()) << "the save dialog was cancelled";
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "Save project");
    EXPECT_EQ(dialogs->shown[0].text, "Kestrane fan selection project(*.qnz)|*.qnz");

    TempFolder folder;
    // Each file is paired with the start and end that LoadError must have. The first is cut 40
    // bytes in; the others are foreign, from Norvo4, or from a newer version.
    const struct {
        std::string bytes;
        const char* start;
        const char* end; // why the file is damaged
    } refused[] = {
        {classicproject_test::Generate(R"({"items": [{}], "cutAt": 40})"), "The project file is damaged",
         "\nthe file ends at byte 40 inside a record"},
        {"GARVEN", "This is not a project file of this program", ".qnz"},
        {std::string(Norvo4ProjectFileStart) + "rest", "This is a Norvo4 project file", ".qnz"},
        {classicproject_test::Generate(R"({"version": 110})"), "The project file was saved by a newer version", ".qnz"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.start);
        EXPECT_FALSE(project.LoadFromFile(folder.Write("p.qnz", r.bytes)));
        // rfind with a start position of 0 can only match at the beginning, so a result of 0 means
        // LoadError begins with r.start.
        EXPECT_EQ(project.LoadError().rfind(r.start, 0), 0u) << project.LoadError();
        EXPECT_TRUE(project.LoadError().ends_with(r.end)) << project.LoadError();
    }
    // A missing file is refused with its own message rather than one of the damaged-file texts.
    EXPECT_FALSE(project.LoadFromFile(folder.File("missing.qnz")));
    EXPECT_EQ(project.LoadError().rfind("The project file cannot be opened:", 0), 0u) << project.LoadError();
}
