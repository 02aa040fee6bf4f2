// Norvo4's commands that save before they go on (close, the updater's close request, new, open)
// and opens that open nothing, driven through the main window's buttons over real project files:
// what the program keeps, shows and leaves on disk afterwards.
//
// The language is changed on the splash window only, before the main window and its project
// exist, so no language change has anything to save.
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "current/MainUnit.h"
#include "current/PrjUnit.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/CloseRequest.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/CutShortWhileRead.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/WaitFor.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ShownMessage;

namespace {

platform::FileDialogResult Chosen(const std::string& path) { return {path, 1}; }

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.runStamp = "4242";
        std::string layout;
        ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml", layout));
        folder.Write("lib/data/resultconfig.xml", layout);
        QApplication::setQuitOnLastWindowClosed(false);
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        platform::CloseRequests::Install();
    }
    void TearDown() override
    {
        platform::CloseRequests::SetHandler(nullptr);
        window.reset();
        Project().NewUntitled();
    }

    static FanSelProject& Project() { return TheFanSelProject(); }

    // A new run's main window on a new project, answering the updater's close request.
    void StartWindow()
    {
        platform::CloseRequests::SetHandler(nullptr);
        window.reset();
        Project().NewUntitled();
        window = std::make_unique<TMainUnit>();
        MainUnit = window.get();
        window->InitMainWindow();
        window->show();
        platform::CloseRequests::SetHandler([w = window.get()] { return w->CloseRequested(); });
    }

    // A project file of `items` items, written by the program's own writer.
    std::string WriteProjectFile(const std::string& name, int items, const std::string& projectName = "六台")
    {
        FanSelProject& project = Project();
        project.NewUntitled();
        project.projectName = projectName;
        project.customerName = "老客户";
        for (int number = 1; number <= items; ++number) {
            auto* item = new FanSelItem;
            item->number = number;
            item->tagNo = "EF-" + std::to_string(number);
            project.items.Add(item);
        }
        const std::string path = folder.Path() + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(project.WriteFile(path));
        project.NewUntitled();
        return path;
    }

    void Click(QWidget* parent, const char* name)
    {
        auto* button = parent->findChild<TImageButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        controls_test::Click(button, button->rect().center());
    }
    void Click(const char* name) { Click(window.get(), name); }

    // Opened from the window's new empty project: no question, the open dialog only.
    void Open(const std::string& path)
    {
        dialogs->fileAnswers = {Chosen(path)};
        ASSERT_NO_FATAL_FAILURE(Click("btnopen"));
        ASSERT_EQ(Project().fileName, path) << dialogs->Transcript();
        ASSERT_TRUE(PrjUnit && PrjUnit->isVisible());
        dialogs->shown.clear();
    }

    void TypeClientName(const QString& text)
    {
        PrjUnit->edtClientName->clear();
        controls_test::Type(PrjUnit->edtClientName, text);
    }

    // The updater's request: SIGTERM, answered on the event loop.
    void RequestClose()
    {
        ::kill(::getpid(), SIGTERM);
        EXPECT_TRUE(testsupport::WaitFor("the close request's answer: a question or the window closed",
                                         [this] { return !window->isVisible() || !dialogs->shown.empty(); }));
    }

    int Count(const std::string& text)
    {
        int count = 0;
        for (const ShownMessage& m : dialogs->shown)
            count += m.text == text;
        return count;
    }
    bool Shown(ShownMessage::Kind kind)
    {
        for (const ShownMessage& m : dialogs->shown)
            if (m.kind == kind)
                return true;
        return false;
    }

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    std::unique_ptr<TMainUnit> window;
};

// A save that does not happen stops the command: the program runs on with the project and its file
// as they were. A save that happens lets the command go on. A close whose write failed, and that
// the user did not want tried again, asks whether to end the program without saving: Yes ends it
// with the file as it was and the recovery copy kept, No keeps it running.
TEST_F(ProjectCommandsTest, ACommandThatSavesFirstGoesOnOnlyWhenTheSaveHappened)
{
    struct Command {
        const char* name;
        bool closes; // asks first only when a recovery copy exists
        std::function<void()> run;
    };
    const Command commands[] = {
        {"close button", true, [this] { Click("ImageButton1"); }},
        {"close request", true, [this] { RequestClose(); }},
        {"new", false, [this] { Click("newprj"); }},
        {"open", false, [this] { Click("btnopen"); }},
    };
    enum class Failure { None, MediumRemoved, DiskFull };
    struct Outcome {
        const char* name;
        const char* file; // a name without ".qnz" goes through the save dialog
        QString clientName; // empty: the project stays as it was opened
        bool recoveryCopy; // moved on to the workbench, which wrote the recovery copy
        std::vector<int> answers; // after the save question, when there is one
        Failure failure;
        bool saves;
        bool closesUnsaved; // a close ends the program all the same
    };
    // A failed write shows why, then asks whether to try again (No); a close then asks whether
    // to end without saving.
    const Outcome outcomes[] = {
        {"save dialog cancelled", "gold", "新客户", false, {}, Failure::None, false, false},
        {"No to saving a text the file cannot hold", "p.qnz", "Straße GmbH", false, {platform::IDNO}, Failure::None,
         false, false},
        {"changed, medium removed, No to closing unsaved", "medium/p.qnz", "新客户", false,
         {platform::IDOK, platform::IDNO, platform::IDNO}, Failure::MediumRemoved, false, false},
        {"changed, medium removed, Yes to closing unsaved", "medium/p.qnz", "新客户", false,
         {platform::IDOK, platform::IDNO, platform::IDYES}, Failure::MediumRemoved, false, true},
        {"unchanged, medium removed, No to closing unsaved", "medium/p.qnz", "", false,
         {platform::IDOK, platform::IDNO, platform::IDNO}, Failure::MediumRemoved, false, false},
        {"unchanged, medium removed, Yes to closing unsaved", "medium/p.qnz", "", false,
         {platform::IDOK, platform::IDNO, platform::IDYES}, Failure::MediumRemoved, false, true},
        {"unchanged, disk full, Yes to closing unsaved", "p.qnz", "", false,
         {platform::IDOK, platform::IDNO, platform::IDYES}, Failure::DiskFull, false, true},
        {"recovery copy, disk full, No to closing unsaved", "p.qnz", "新客户", true,
         {platform::IDOK, platform::IDNO, platform::IDNO}, Failure::DiskFull, false, false},
        {"recovery copy, disk full, Yes to closing unsaved", "p.qnz", "新客户", true,
         {platform::IDOK, platform::IDNO, platform::IDYES}, Failure::DiskFull, false, true},
        {"saved", "p.qnz", "新客户", false, {}, Failure::None, true, false},
    };
    const std::string closeUnsavedQuestion = "工程未能保存，是否不保存直接关闭？";
    for (const Command& command : commands)
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string(command.name) + ", " + outcome.name);
            StartWindow();
            const std::string path = WriteProjectFile(outcome.file, 6);
            const std::string other = WriteProjectFile("other.qnz", 1, "另一个");
            std::string before;
            ASSERT_TRUE(platform::ReadWholeFile(path, before));
            ASSERT_NO_FATAL_FAILURE(Open(path));
            if (!outcome.clientName.isEmpty())
                TypeClientName(outcome.clientName);
            const QString clientName = outcome.clientName.isEmpty() ? QString("老客户") : outcome.clientName;
            const std::string copy = Project().RecoveryFileName();
            if (outcome.recoveryCopy) {
                ASSERT_NO_FATAL_FAILURE(Click(PrjUnit, "ImageButton5")); // on to the workbench
                ASSERT_TRUE(fs::exists(copy));
            }

            dialogs->answers = {outcome.answers.begin(), outcome.answers.end()};
            if (!command.closes || outcome.recoveryCopy)
                dialogs->answers.push_front(platform::IDYES);
            // The save dialog, if shown, is cancelled; an open dialog that should not come would
            // open the other file.
            dialogs->fileAnswers = {Chosen(other)};
            if (!path.ends_with(".qnz"))
                dialogs->fileAnswers.push_front(std::nullopt);
            const std::string medium = platform::ExtractFilePath(path);
            if (outcome.failure == Failure::MediumRemoved)
                fs::rename(medium, folder.Path() + "away");
            {
                // The project file is larger than this: as on a full disk, nothing of it can be written.
                std::optional<testsupport::FileSizeLimit> fullDisk;
                if (outcome.failure == Failure::DiskFull)
                    fullDisk.emplace(16);
                command.run();
            }
            if (outcome.failure == Failure::MediumRemoved)
                fs::rename(folder.Path() + "away", medium);

            std::string after;
            EXPECT_TRUE(platform::ReadWholeFile(path, after)) << "the file is still there";
            const bool writeFailed = outcome.failure != Failure::None;
            EXPECT_EQ(Count(closeUnsavedQuestion), command.closes && writeFailed ? 1 : 0) << dialogs->Transcript();
            if (command.closes && writeFailed) {
                const ShownMessage& question = dialogs->shown.back();
                EXPECT_EQ(question.text, closeUnsavedQuestion);
                EXPECT_EQ(question.caption, "警告");
                EXPECT_EQ(question.flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
            }
            if (command.closes && outcome.closesUnsaved) {
                EXPECT_FALSE(window->isVisible()) << "the program ends";
                EXPECT_EQ(after, before);
                EXPECT_EQ(fs::exists(copy), outcome.recoveryCopy) << "the recovery copy stays";
            } else if (!outcome.saves) {
                EXPECT_TRUE(window->isVisible());
                EXPECT_EQ(after, before);
                EXPECT_EQ(Project().fileName, path);
                EXPECT_EQ(Project().GetItemCount(), 6);
                EXPECT_EQ(Project().projectName, "六台");
                EXPECT_EQ(fs::exists(copy), outcome.recoveryCopy);
                if (outcome.recoveryCopy)
                    EXPECT_TRUE(DgvUnit()->isVisible());
                else
                    EXPECT_TRUE(PrjUnit->isVisible());
                EXPECT_EQ(PrjUnit->edtClientName->Text(), clientName.toStdString());
                EXPECT_FALSE(Shown(ShownMessage::Kind::OpenFile)) << dialogs->Transcript();
            } else {
                EXPECT_NE(after.find(platform::Utf8ToCp936("新客户")), std::string::npos);
                const std::string name = command.name;
                if (name == "new") {
                    EXPECT_TRUE(window->isVisible());
                    EXPECT_EQ(Project().fileName, FanSelProject::UntitledFileName());
                    EXPECT_EQ(Project().GetItemCount(), 0);
                } else if (name == "open") {
                    EXPECT_EQ(Project().fileName, other);
                    EXPECT_EQ(Project().projectName, "另一个");
                } else {
                    EXPECT_FALSE(window->isVisible()) << "the program ends";
                }
            }
            fs::remove(copy); // else the next open of the file would offer it
        }
}

// An open that opens nothing (the dialog cancelled, or a file the program refuses) after the
// project was cleared leaves a new untitled project on every page: saving it asks where, and the
// file the cleared project came from keeps what it holds.
TEST_F(ProjectCommandsTest, AnOpenThatOpensNothingLeavesANewProjectThatSavesOnlyWhereTheUserSays)
{
    const std::string fifo = folder.Path() + "pipe.qnz";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string norvo = folder.Write("norvo.qnz", std::string("\x06\0\0\0GARVEN\x6d\0\0\0", 14));
    const std::string whole = WriteProjectFile("whole.qnz", 6);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(whole, bytes));
    const std::string damaged = folder.Write("damaged.qnz", bytes.substr(0, bytes.size() / 2));
    // Changed by another program while the open reads it (a sync client, a copy over the file):
    // cut short, or written over in place with its old time put back.
    const std::string large = WriteProjectFile("large.qnz", 60);
    std::string largeBytes;
    ASSERT_TRUE(platform::ReadWholeFile(large, largeBytes));
    ASSERT_GT(largeBytes.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    std::string otherVersion = largeBytes;
    otherVersion[otherVersion.size() / 2] ^= 1;
    enum class Change { None, CutShort, WrittenOver };
    struct Choice {
        const char* name;
        std::optional<platform::FileDialogResult> chosen;
        Change whileRead = Change::None;
    };
    const Choice choices[] = {
        {"dialog cancelled", std::nullopt},
        {"a named pipe", Chosen(fifo)},
        {"a Norvo project", Chosen(norvo)},
        {"a damaged file", Chosen(damaged)},
        {"a file cut short while it is read", Chosen(large), Change::CutShort},
        {"a file written over while it is read", Chosen(large), Change::WrittenOver},
    };
    for (const int answer : {platform::IDNO, platform::IDYES})
        for (const Choice& choice : choices) {
            SCOPED_TRACE(std::string(answer == platform::IDYES ? "Yes, " : "No, ") + choice.name);
            StartWindow();
            const std::string six = WriteProjectFile("six.qnz", 6);
            ASSERT_NO_FATAL_FAILURE(Open(six));
            ASSERT_NO_FATAL_FAILURE(Click(PrjUnit, "ImageButton5")); // on to the workbench, which lists the six items
            ASSERT_NE(DgvUnit(), nullptr);
            ASSERT_EQ(DgvUnit()->lv1->RowCount(), 8);

            dialogs->answers = {answer};
            dialogs->fileAnswers = {choice.chosen};
            if (choice.whileRead != Change::None) {
                folder.Write("large.qnz", largeBytes);
                dialogs->shown.clear();
                const auto change = testsupport::ChangeWhileRead(large, choice.whileRead == Change::CutShort, otherVersion);
                ASSERT_NO_FATAL_FAILURE(Click("btnopen"));
                EXPECT_TRUE(change->Changed());
                EXPECT_NE(dialogs->Transcript().find("工程文件已损坏或不完整，无法打开：\n" + large + "|错误"), std::string::npos)
                    << dialogs->Transcript();
            } else {
                ASSERT_NO_FATAL_FAILURE(Click("btnopen"));
            }
            std::string kept;
            ASSERT_TRUE(platform::ReadWholeFile(six, kept));
            EXPECT_TRUE(Project().IsUntitled());
            EXPECT_EQ(Project().fileName, FanSelProject::UntitledFileName());
            EXPECT_EQ(Project().GetItemCount(), 0);
            EXPECT_TRUE(PrjUnit->isVisible());
            EXPECT_EQ(PrjUnit->edtPrjName->Text(), Project().projectName);
            EXPECT_EQ(PrjUnit->edtClientName->Text(), "");
            EXPECT_EQ(DgvUnit()->lv1->RowCount(), 2);
            EXPECT_EQ(DgvUnit()->GetCurrentProjectItem(), nullptr);

            // Saving the empty project: the zero-items question, then the save dialog.
            dialogs->shown.clear();
            dialogs->answers = {platform::IDYES};
            dialogs->fileAnswers = {std::nullopt};
            ASSERT_NO_FATAL_FAILURE(Click("btnSave"));
            EXPECT_TRUE(Shown(ShownMessage::Kind::SaveFile)) << dialogs->Transcript();
            std::string now;
            ASSERT_TRUE(platform::ReadWholeFile(six, now));
            EXPECT_EQ(now, kept);
        }
    // Cancelling the dialog of an empty untitled project changes nothing: it was not cleared.
    StartWindow();
    TypeClientName("新客户");
    dialogs->shown.clear();
    dialogs->fileAnswers = {std::nullopt};
    ASSERT_NO_FATAL_FAILURE(Click("btnopen"));
    EXPECT_EQ(PrjUnit->edtClientName->Text(), "新客户");
}

// A file the user opened counts as untitled when its name lacks the lower-case extension, so it is
// saved through the save dialog; cancelling that dialog, or opening again, deletes only the
// program's own placeholder, never the file.
TEST_F(ProjectCommandsTest, AnOpenedFileNamedWithoutTheExtensionIsNeverDeleted)
{
    struct Case {
        const char* name;
        int items;
    };
    const Case cases[] = {{"GOLD.QNZ", 6}, {"gold", 6}, {"kunde", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWindow();
        const std::string path = WriteProjectFile(c.name, c.items, "金");
        std::string before;
        ASSERT_TRUE(platform::ReadWholeFile(path, before));
        ASSERT_NO_FATAL_FAILURE(Open(path));
        ASSERT_TRUE(Project().IsUntitled());
        const auto unchanged = [&] {
            std::string now;
            return platform::ReadWholeFile(path, now) && now == before;
        };

        // 保存, the dialog cancelled: the placeholder goes, the file stays.
        const std::string placeholder = folder.Write("~~NEWFILE", "placeholder");
        if (c.items == 0)
            dialogs->answers = {platform::IDYES}; // save with zero items
        dialogs->fileAnswers = {std::nullopt};
        ASSERT_NO_FATAL_FAILURE(Click("btnSave"));
        ASSERT_TRUE(Shown(ShownMessage::Kind::SaveFile)) << dialogs->Transcript();
        EXPECT_EQ(window->dlgSave1.fileName, "金.qnz");
        EXPECT_FALSE(fs::exists(placeholder));
        EXPECT_TRUE(unchanged());

        // 打开 again and cancelled: an empty one is not asked about, and stays on disk.
        dialogs->shown.clear();
        dialogs->answers.clear();
        if (c.items > 0)
            dialogs->answers = {platform::IDCANCEL};
        dialogs->fileAnswers = {std::nullopt};
        ASSERT_NO_FATAL_FAILURE(Click("btnopen"));
        EXPECT_TRUE(unchanged());

        // Closing: the save dialog again for a project with items; cancelled, the program stays.
        dialogs->shown.clear();
        dialogs->answers.clear();
        dialogs->fileAnswers = {std::nullopt};
        ASSERT_NO_FATAL_FAILURE(Click("ImageButton1"));
        EXPECT_EQ(window->isVisible(), c.items > 0);
        EXPECT_TRUE(unchanged());
    }
}

} // namespace
