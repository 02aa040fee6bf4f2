#include "tests/project/ProjectTestSupport.h"

#include "platform/base/SafeFile.h"
#include "project/RecoveryCopies.h"
#include "tests/support/CutShortWhileRead.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using projecttest::ProjectTest;
namespace fs = std::filesystem;

namespace {

std::string FileOf(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// While it lives, no file of this process may grow past `bytes`: writes beyond fail as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class SaveRecoveryTest : public ProjectTest {
protected:
    void AddItems(int n, const std::string& tag)
    {
        for (int i = 0; i < n; ++i) {
            auto* item = new FanSelItem;
            item->number = Project().NextFreeNumber();
            item->tagNo = tag;
            CResultRecord c;
            c.kind = 1;
            item->results.AddCopy(c);
            Project().items.Add(item);
        }
    }
    std::string Tag() { return Project().GetItemCount() ? Project().items.Get(0)->tagNo : std::string(); }
};

TEST_F(SaveRecoveryTest, AFailedSaveLeavesTheOldFileAndReportsFailure)
{
    AddItems(1, "old");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string old = FileOf(path);
    AddItems(3, "new");
    {
        ScopedFileSizeLimit full(old.size() + 100);
        EXPECT_FALSE(Project().WriteFile(path));
        EXPECT_FALSE(Project().SaveToFile(folder.File("other.qnz")));
    }
    EXPECT_EQ(FileOf(path), old);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"p.qnz"}); // no temporary file left
    EXPECT_EQ(Project().fileName, path);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].text, "fwrite string error.");

    // A folder that cannot hold the file: the design's message, nothing written.
    const std::string plain = folder.Write("plain", "x");
    for (const std::string& target : {folder.Path() + "no/such/p.qnz", plain + "/p.qnz"}) {
        EXPECT_FALSE(Project().SaveToFile(target)) << target;
        EXPECT_EQ(dialogs->shown.back().text, "Can't Open Project File");
        EXPECT_EQ(dialogs->shown.back().caption, "Error");
        EXPECT_EQ(dialogs->shown.back().flags, static_cast<unsigned>(platform::MB_ICONWARNING));
    }
    EXPECT_EQ(Project().fileName, path);
}

TEST_F(SaveRecoveryTest, RecoveryCopyIsTheWholeProjectBesideItsFile)
{
    AddItems(2, "a");
    const std::string untitledCopy = Project().WriteRecoveryCopy();
    EXPECT_EQ(untitledCopy, folder.Path() + "~~NEWFILE.1234.~tmp");
    EXPECT_TRUE(Project().HasRecoveryCopy());
    EXPECT_EQ(FileOf(untitledCopy), Project().FileBytes());

    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    EXPECT_FALSE(platform::FileExists(untitledCopy)); // the copy of the name it had is gone
    EXPECT_EQ(Project().WriteRecoveryCopy(), path + ".1234.~tmp");
    ASSERT_TRUE(Project().SaveToFile(path));
    EXPECT_FALSE(Project().HasRecoveryCopy());

    Project().WriteRecoveryCopy();
    Project().Reset();
    EXPECT_FALSE(platform::FileExists(path + ".1234.~tmp"));
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(SaveRecoveryTest, OpeningOffersTheCopyYesRestoresItNoOpensTheFile)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string saved = FileOf(path);
    Project().items.Get(0)->tagNo = "changed";
    const std::string copy = Project().WriteRecoveryCopy();
    const std::string copyBytes = FileOf(copy);

    // No: the file as it is on disk; the copy stays.
    Project().NewUntitled(); // another project open: the copy of p.qnz stays
    dialogs->answers.push_back(platform::IDNO);
    ASSERT_TRUE(Project().LoadFromFile(path));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "工程未正常保存关闭，是否恢复？");
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_EQ(dialogs->shown[0].flags,
              static_cast<unsigned>(platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2));
    EXPECT_EQ(Tag(), "saved");
    EXPECT_EQ(FileOf(path), saved);
    EXPECT_TRUE(platform::FileExists(copy));

    // Yes: the copy's content, now also the file's; the copy is gone.
    Project().NewUntitled(); // another project open: the copy of p.qnz stays
    dialogs->answers.push_back(platform::IDYES);
    ASSERT_TRUE(Project().LoadFromFile(path));
    EXPECT_EQ(Tag(), "changed");
    EXPECT_EQ(FileOf(path), copyBytes);
    EXPECT_FALSE(platform::FileExists(copy));
    EXPECT_EQ(Project().fileName, path);
}

TEST_F(SaveRecoveryTest, ACopyThatDoesNotReadLeavesTheFileAndOpensIt)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string saved = FileOf(path);
    const std::string copy = Project().WriteRecoveryCopy();
    folder.Write("p.qnz.1234.~tmp", FileOf(copy).substr(0, 100));

    Project().NewUntitled(); // another project open: the copy of p.qnz stays
    dialogs->answers.push_back(platform::IDYES);
    ASSERT_TRUE(Project().LoadFromFile(path));
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].caption, "错误");
    EXPECT_NE(dialogs->shown[1].text.find(copy), std::string::npos);
    EXPECT_EQ(Tag(), "saved");
    EXPECT_EQ(FileOf(path), saved);
    EXPECT_TRUE(platform::FileExists(copy));
}

TEST_F(SaveRecoveryTest, ACopyThatCannotReplaceTheFileFailsTheOpen)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string saved = FileOf(path);
    AddItems(20, "more");
    const std::string copy = Project().WriteRecoveryCopy();
    Project().NewUntitled(); // another project open: the copy of p.qnz stays
    dialogs->answers.push_back(platform::IDYES);
    {
        ScopedFileSizeLimit full(saved.size() + 10);
        EXPECT_FALSE(Project().LoadFromFile(path));
    }
    EXPECT_EQ(dialogs->shown.back().text, "Copy File Error ");
    EXPECT_EQ(dialogs->shown.back().caption, "Error");
    EXPECT_EQ(FileOf(path), saved);
    EXPECT_TRUE(platform::FileExists(copy));
    EXPECT_EQ(Project().GetItemCount(), 0);
    EXPECT_EQ(Project().fileName, FanSelProject::UntitledFileName());
}

// A copy of an earlier run is offered only when no save came after it: written no earlier than the
// file and holding other bytes. This run's copy is offered whatever its time and bytes. An offer
// declined, or a copy not offered, leaves the copy where it is.
TEST_F(SaveRecoveryTest, AnEarlierRunsCopyIsOfferedOnlyWhenNoSaveCameAfterIt)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string saved = FileOf(path);
    Project().items.Get(0)->tagNo = "unsaved";
    const std::string unsaved = Project().FileBytes();
    const auto fileWritten = fs::file_time_type::clock::now() - std::chrono::hours(1);

    enum When { Older = -1, Equal = 0, Newer = 1 };
    struct Case {
        When copyWritten; // against the file's time
        bool sameBytes;
        bool thisRun;
        bool offered;
    };
    const Case cases[] = {
        {Older, false, false, false}, {Older, true, false, false}, {Older, false, true, true},
        {Older, true, true, true},    {Equal, false, false, true}, {Equal, true, false, false},
        {Equal, false, true, true},   {Equal, true, true, true},   {Newer, false, false, true},
        {Newer, true, false, false},  {Newer, false, true, true},  {Newer, true, true, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("written ") +
                                 (c.copyWritten < 0 ? "before" : c.copyWritten > 0 ? "after" : "with") + " the file, " +
                                 (c.sameBytes ? "the file's bytes, " : "other bytes, ") +
                                 (c.thisRun ? "this run" : "an earlier run");
        const std::string copy =
            folder.Write(c.thisRun ? "p.qnz.1234.~tmp" : "p.qnz.77.~tmp", c.sameBytes ? saved : unsaved);
        fs::last_write_time(path, fileWritten);
        // Thirty days: a copy left by a run long before the last save.
        fs::last_write_time(copy, fileWritten + c.copyWritten * std::chrono::hours(24 * 30));
        Project().NewUntitled(); // another project open: the copy of p.qnz stays
        dialogs->shown.clear();
        dialogs->answers = {platform::IDNO};
        ASSERT_TRUE(Project().LoadFromFile(path)) << name;
        ASSERT_EQ(dialogs->shown.size(), c.offered ? 1u : 0u) << name;
        if (c.offered) {
            EXPECT_EQ(dialogs->shown[0].text, "工程未正常保存关闭，是否恢复？") << name;
        }
        EXPECT_EQ(Tag(), "saved") << name;
        EXPECT_EQ(FileOf(path), saved) << name;
        EXPECT_TRUE(platform::FileExists(copy)) << name;
        platform::DeleteFile(copy);
    }
}

// Another program cuts the file or an earlier run's copy short while the open compares them: the
// copy, no longer shown to hold the file's bytes, is offered; declined, a whole file opens and a
// cut one is reported damaged, the open project staying.
TEST_F(SaveRecoveryTest, AFileOrCopyCutShortWhileTheyAreComparedIsNoCrash)
{
    AddItems(4, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string saved = FileOf(path);
    ASSERT_GT(saved.size(), 4096u + 1000u) << "the files reach past the page they are cut to";
    const std::string copyName = "p.qnz.77.~tmp";
    struct Case {
        const char* name;
        std::string cut;
        bool opens;
    };
    const Case cases[] = {
        {"the copy cut", folder.File(copyName), true},
        {"the file cut", path, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("p.qnz", saved);
        // Written after the file and holding its bytes: read to be compared.
        const std::string copy = folder.Write(copyName, saved);
        fs::last_write_time(copy, fs::last_write_time(path) + std::chrono::seconds(10));
        Project().NewUntitled();
        AddItems(1, "open");
        dialogs->shown.clear();
        dialogs->answers = {platform::IDNO};
        {
            testsupport::CutShortWhileRead cut(c.cut);
            EXPECT_EQ(Project().LoadFromFile(path), c.opens);
            EXPECT_TRUE(cut.Cut());
        }
        ASSERT_FALSE(dialogs->shown.empty());
        EXPECT_EQ(dialogs->shown[0].text, "工程未正常保存关闭，是否恢复？");
        if (c.opens) {
            EXPECT_EQ(dialogs->shown.size(), 1u);
            EXPECT_EQ(Project().fileName, path);
            EXPECT_EQ(Project().GetItemCount(), 4);
            EXPECT_EQ(Tag(), "saved");
        } else {
            ASSERT_EQ(dialogs->shown.size(), 2u);
            EXPECT_EQ(dialogs->shown[1].text, "工程文件已损坏或不完整，无法打开：\n" + path);
            EXPECT_EQ(Project().fileName, FanSelProject::UntitledFileName());
            EXPECT_EQ(Project().GetItemCount(), 1);
            EXPECT_EQ(Tag(), "open");
        }
        EXPECT_TRUE(platform::FileExists(copy));
        platform::DeleteFile(copy);
    }
}

TEST_F(SaveRecoveryTest, CopiesAreOfferedNewestFirstAndARestoreMakesTheEarlierRunsOnesStale)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const auto fileWritten = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, fileWritten);
    const auto copyOf = [&](const std::string& tag, const std::string& name, int secondsAfterFile) {
        Project().items.Get(0)->tagNo = tag;
        const std::string copy = folder.Write(name, Project().FileBytes());
        fs::last_write_time(copy, fileWritten + std::chrono::seconds(secondsAfterFile));
        return copy;
    };
    const std::string crashed = copyOf("crashed run", "p.qnz.-99.~tmp", 90);
    const std::string older = copyOf("older run", "p.qnz.77.~tmp", 50);
    const std::string ours = copyOf("this run", "p.qnz.1234.~tmp", 50);
    const std::string stale = copyOf("stale run", "p.qnz.5.~tmp", -50);
    folder.Write("p.qnz.x1.~tmp", "not a copy's name");

    // This run's copy goes first among equal times.
    EXPECT_EQ(project::RecoveryCopiesToOffer(path, "1234"), (std::vector<std::string>{crashed, ours, older}));

    // Yes restores the newest, which is then the file's content.
    Project().NewUntitled(); // another project open: the copies of p.qnz stay
    dialogs->answers = {platform::IDYES};
    ASSERT_TRUE(Project().LoadFromFile(path));
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(Tag(), "crashed run");
    EXPECT_FALSE(platform::FileExists(crashed));

    // The restore is the file's latest write: only this run's copy is still offered.
    EXPECT_EQ(project::RecoveryCopiesToOffer(path, "1234"), std::vector<std::string>{ours});
    EXPECT_TRUE(platform::FileExists(older));
    EXPECT_TRUE(platform::FileExists(stale));
}

TEST_F(SaveRecoveryTest, SavingUnderAnotherNameDropsTheOldNamesCopy)
{
    AddItems(1, "a");
    const std::string a = folder.File("a.qnz");
    ASSERT_TRUE(Project().SaveToFile(a));
    Project().items.Get(0)->tagNo = "b";
    Project().WriteRecoveryCopy();
    ASSERT_TRUE(Project().SaveToFile(folder.File("b.qnz")));
    EXPECT_FALSE(platform::FileExists(a + ".1234.~tmp"));

    // Opening a.qnz again offers nothing and shows a's own content.
    Project().NewUntitled();
    ASSERT_TRUE(Project().LoadFromFile(a));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(Tag(), "a");
}

TEST_F(SaveRecoveryTest, ACopyThatCannotBeWrittenWarnsOncePerProject)
{
    AddItems(1, "a");
    Project().fileName = folder.Path() + "gone/p.qnz";
    EXPECT_EQ(Project().WriteRecoveryCopy(), folder.Path() + "gone/p.qnz.1234.~tmp");
    Project().WriteRecoveryCopy();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_NE(dialogs->shown[0].text.find("gone/p.qnz.1234.~tmp"), std::string::npos);
    Project().NewUntitled();
    Project().fileName = folder.Path() + "gone/q.qnz";
    Project().WriteRecoveryCopy();
    EXPECT_EQ(dialogs->shown.size(), 2u);
}

} // namespace
