#include "tests/project/ProjectTestSupport.h"

#include "platform/base/SafeFile.h"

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
    void SetWritten(const std::string& path, int secondsFromNow)
    {
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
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

TEST_F(SaveRecoveryTest, AnEarlierRunsCopyIsOfferedByItsContentWhateverItsTime)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    const std::string saved = FileOf(path);
    Project().items.Get(0)->tagNo = "unsaved";
    const std::string unsaved = Project().FileBytes();

    struct Case {
        const char* name;
        int copyAfterFile; // seconds the copy was written after the file (negative: before)
        bool sameBytes;
        bool offered;
    };
    const Case cases[] = {
        {"copy older than the file (a restored backup)", -50, false, true},
        {"copy and file written in the same second", 0, false, true},
        {"copy newer than the file", 50, false, true},
        {"copy holding the file's bytes, newer", 50, true, false},
        {"copy holding the file's bytes, older", -50, true, false},
    };
    for (const Case& c : cases) {
        const std::string copy = folder.Write("p.qnz.77.~tmp", c.sameBytes ? saved : unsaved);
        SetWritten(path, -100);
        SetWritten(copy, -100 + c.copyAfterFile);
        Project().NewUntitled();
        dialogs->shown.clear();
        dialogs->answers.push_back(platform::IDNO);
        ASSERT_TRUE(Project().LoadFromFile(path)) << c.name;
        EXPECT_EQ(dialogs->shown.size(), c.offered ? 1u : 0u) << c.name;
        EXPECT_EQ(Tag(), "saved") << c.name;
        dialogs->answers.clear();
        platform::DeleteFile(copy);
    }
}

TEST_F(SaveRecoveryTest, TheNewestCopyIsOfferedFirstAndTheOthersStayOnOffer)
{
    AddItems(1, "saved");
    const std::string path = folder.File("p.qnz");
    ASSERT_TRUE(Project().SaveToFile(path));
    Project().items.Get(0)->tagNo = "crashed run";
    const std::string crashed = folder.Write("p.qnz.-99.~tmp", Project().FileBytes());
    Project().items.Get(0)->tagNo = "older run";
    const std::string older = folder.Write("p.qnz.77.~tmp", Project().FileBytes());
    folder.Write("p.qnz.x1.~tmp", "not a copy's name");
    SetWritten(path, -100);
    SetWritten(older, -50);
    SetWritten(crashed, -10);

    // The newest is offered; Yes restores it.
    Project().NewUntitled(); // another project open: the copy of p.qnz stays
    dialogs->answers.push_back(platform::IDYES);
    ASSERT_TRUE(Project().LoadFromFile(path));
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(Tag(), "crashed run");
    EXPECT_FALSE(platform::FileExists(crashed));

    // The file is now newer than the remaining copy, which still holds other work: it is offered.
    Project().NewUntitled();
    dialogs->answers.push_back(platform::IDNO);
    ASSERT_TRUE(Project().LoadFromFile(path));
    EXPECT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(Tag(), "crashed run");
    EXPECT_TRUE(platform::FileExists(older));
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
