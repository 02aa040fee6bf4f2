// Norvo's commands that save a changed project before they go on: closing the window, the updater's
// close request, a new project, opening another one by the dialog or from the recent-file list, and
// the language change with its restart. Each goes on only when the save happened. A cancelled save
// dialog, "No" to saving texts the file cannot hold, or a write that fails keeps the program
// running, the project as it was, its file untouched and the language unchanged. Texts the file
// cannot hold are characters the code page lacks, and a NUL (the file's reader ends a text at it):
// saved anyway, each becomes "?" and the rest of the text is kept. An unchanged project whose file
// is there needs no save: the language change goes on when its rewrite fails.
#include "classic/app/NorvoApplication.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ProjectCommands.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/classic/app/NumberedItems.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/FileSizeLimit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using norvo_test::FileNumbers;
using norvo_test::NorvoFolder;
using platform::FileDialogResult;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

constexpr const char* SaveQuestion = "工程已经被修改，是否需要保存";
constexpr const char* RestartQuestion = "修改语言，软件将重新启动，是否继续？";
// The question before a save whose texts the file cannot hold.
constexpr const char* SaveAnywayMark = "是否仍然保存";
// Code page 936 holds neither the ß nor the emoji.
constexpr const char* UnstorableRemark = "Straße😀";
// A duty-list cell "PF_x0000_-1".
const std::string RemarkWithNul("PF\0-1", 5);

enum class Outcome { SaveDialogCancelled, NoToSaveAnyway, WriteFails, Saved };

const char* Name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::SaveDialogCancelled: return "save dialog of an untitled project cancelled";
    case Outcome::NoToSaveAnyway: return "No to saving texts the file cannot hold";
    case Outcome::WriteFails: return "the write fails";
    case Outcome::Saved: return "saved";
    }
    return "";
}

// How a command's save ends, and the remark of the project's second item.
struct SaveRow {
    Outcome outcome;
    const char* remarkName;
    std::string remark;
    std::string savedRemark; // as the saved file gives it back
};

std::vector<std::string> Numbers(const FanSelProject& project)
{
    std::vector<std::string> out;
    project.Items.ForEach([&](const FanSelItem* item) { out.push_back(item->EquipmentNo); });
    return out;
}

class NorvoSaveBeforeGoingOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Settings();
        sitePath = ProjectFile("site.qnz", {"OLD"});
        otherPath = ProjectFile("other.qnz", {"A", "B"});
        siteBytes = folder.Read("site.qnz");
    }
    void TearDown() override
    {
        norvo.reset();
        classic::TheProject().Reset();
    }

    std::string ProjectFile(const std::string& name, std::initializer_list<const char*> numbers)
    {
        const std::string path = folder.File(name);
        EXPECT_TRUE(norvo_test::WriteNumberedProject(path, numbers));
        return path;
    }

    // The program started as its entry point does, on a changed project of two items: untitled,
    // or bound to the site's file.
    TNorvoMainForm& StartOnChangedProject(const std::string& path, const std::string& remark)
    {
        norvo.reset();
        FanSelProject& project = classic::TheProject();
        project.Reset();
        norvo_test::AddNumberedItems(project, {"001", "002"});
        project.Items.Get(1)->Remark = remark;
        project.FilePath = path;
        // The other project is offered in the recent-file menu.
        folder.Write("lib/lastopen.cfg", otherPath + "\r\n");
        norvo = std::make_unique<classic::NorvoApplication>();
        EXPECT_TRUE(norvo->Start({}));
        TNorvoMainForm& form = *norvo->MainForm();
        form.show();
        project.Modified = true;
        dialogs->shown.clear();
        processes->started.clear();
        return form;
    }

    int Shown(const std::function<bool(const std::string&)>& matches)
    {
        int count = 0;
        for (const auto& shown : dialogs->shown)
            count += matches(shown.text);
        return count;
    }
    int SaveQuestions()
    {
        return Shown([](const std::string& text) { return text == SaveQuestion; });
    }
    int SaveAnywayQuestions()
    {
        return Shown([](const std::string& text) { return text.find(SaveAnywayMark) != std::string::npos; });
    }

    void RequestClose()
    {
        testsupport::RequestCloseAndWait();
        QApplication::processEvents();
    }
    void OpenRecent(TNorvoMainForm& form, const std::string& path)
    {
        for (QAction* entry : form.pmReOpenMenus->actions())
            if (entry->toolTip().toStdString() == path)
                entry->trigger();
        // The entry's open runs once the menu is done with it.
        QApplication::processEvents();
    }
    static void CloseModalSoon()
    {
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
    std::string LanguageConfig() const { return folder.Read("lib/lg/config.ini"); }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    std::unique_ptr<classic::NorvoApplication> norvo;
    std::string sitePath;
    std::string otherPath;
    std::string siteBytes;
};

TEST_F(NorvoSaveBeforeGoingOn, EachCommandGoesOnOnlyWhenTheSaveHappened)
{
    struct Command {
        const char* name;
        std::vector<int> answersBefore; // the command's own question, before the save question
        std::function<void(TNorvoMainForm&)> run;
        // What the command did once the project was saved.
        std::function<void(TNorvoMainForm&)> wentOn;
    };
    const auto closed = [](TNorvoMainForm& form) { EXPECT_FALSE(form.isVisible()); };
    const auto opened = [this](TNorvoMainForm& form) {
        EXPECT_EQ(classic::TheProject().FilePath, otherPath);
        EXPECT_THAT(Numbers(classic::TheProject()), ElementsAre("A", "B"));
        EXPECT_EQ(form.lv1->topLevelItemCount(), 2);
    };
    const Command commands[] = {
        {"close", {}, [](TNorvoMainForm& form) { form.act_Close->trigger(); }, closed},
        {"updater's close request", {}, [this](TNorvoMainForm&) { RequestClose(); }, closed},
        {"new project",
         {},
         [](TNorvoMainForm& form) {
             CloseModalSoon(); // the project parameters that a new project opens
             form.act_NewPrj->trigger();
         },
         [](TNorvoMainForm& form) {
             EXPECT_EQ(classic::TheProject().Items.Count(), 0);
             EXPECT_EQ(classic::TheProject().FilePath, "");
             EXPECT_EQ(form.lv1->topLevelItemCount(), 0);
         }},
        {"open",
         {},
         [this](TNorvoMainForm& form) {
             dialogs->fileAnswers.push_back(FileDialogResult{otherPath, 1});
             form.act_OpenPrj->trigger();
         },
         opened},
        {"open recent", {}, [this](TNorvoMainForm& form) { OpenRecent(form, otherPath); }, opened},
        {"language change",
         {platform::IDYES},
         [](TNorvoMainForm& form) { form.EnMenu->trigger(); },
         [this](TNorvoMainForm& form) {
             ASSERT_EQ(processes->started.size(), 1u);
             EXPECT_EQ(processes->started[0].program, platform::ProgramExecutable());
             EXPECT_THAT(processes->started[0].arguments, ElementsAre(sitePath));
             EXPECT_THAT(LanguageConfig(), ::testing::HasSubstr("default=en"));
             EXPECT_TRUE(form.EnMenu->isChecked());
             EXPECT_FALSE(form.isVisible());
         }},
    };
    // A titled project holds a text the file cannot hold: one question, which the saved rows answer
    // Yes (the file gets "?" in its place).
    const SaveRow rows[] = {
        {Outcome::SaveDialogCancelled, "storable", "roof", ""},
        {Outcome::NoToSaveAnyway, "characters the code page lacks", UnstorableRemark, ""},
        {Outcome::NoToSaveAnyway, "a NUL", RemarkWithNul, ""},
        {Outcome::WriteFails, "characters the code page lacks", UnstorableRemark, ""},
        {Outcome::WriteFails, "a NUL", RemarkWithNul, ""},
        {Outcome::Saved, "characters the code page lacks", UnstorableRemark, "Stra?e?"},
        {Outcome::Saved, "a NUL", RemarkWithNul, "PF?-1"},
    };

    for (const Command& command : commands)
        for (const SaveRow& row : rows) {
            const Outcome outcome = row.outcome;
            SCOPED_TRACE(std::string(command.name) + ", " + Name(outcome) + ", " + row.remarkName);
            const bool untitled = outcome == Outcome::SaveDialogCancelled;
            const bool unstorable = outcome != Outcome::SaveDialogCancelled;
            TNorvoMainForm& form = StartOnChangedProject(untitled ? std::string() : sitePath, row.remark);
            dialogs->answers = std::deque<int>(command.answersBefore.begin(), command.answersBefore.end());
            dialogs->answers.push_back(platform::IDYES); // save the changes
            if (unstorable)
                dialogs->answers.push_back(outcome == Outcome::NoToSaveAnyway ? platform::IDNO : platform::IDYES);
            if (untitled)
                dialogs->fileAnswers = {std::nullopt};
            {
                // The site's file is larger than this: as on a full disk, nothing of it can be written.
                std::optional<testsupport::FileSizeLimit> fullDisk;
                if (outcome == Outcome::WriteFails)
                    fullDisk.emplace(16);
                command.run(form);
            }
            EXPECT_EQ(SaveQuestions(), 1);
            EXPECT_EQ(SaveAnywayQuestions(), unstorable ? 1 : 0);
            if (outcome == Outcome::Saved) {
                EXPECT_THAT(FileNumbers(sitePath), ElementsAre("001", "002"));
                FanSelProject saved;
                EXPECT_TRUE(saved.LoadFromFile(sitePath));
                if (saved.Items.Count() == 2) {
                    EXPECT_EQ(saved.Items.Get(1)->Remark, row.savedRemark);
                }
                command.wentOn(form);
            } else {
                EXPECT_TRUE(form.isVisible());
                EXPECT_TRUE(classic::TheProject().Modified);
                EXPECT_EQ(classic::TheProject().FilePath, untitled ? "" : sitePath);
                EXPECT_THAT(Numbers(classic::TheProject()), ElementsAre("001", "002"));
                EXPECT_EQ(form.lv1->topLevelItemCount(), 2);
                EXPECT_EQ(folder.Read("site.qnz"), siteBytes);
                EXPECT_TRUE(processes->started.empty());
                EXPECT_THAT(LanguageConfig(), ::testing::HasSubstr("default=cn"));
                EXPECT_TRUE(form.CnMenu->isChecked());
                EXPECT_FALSE(form.EnMenu->isChecked());
            }
            norvo.reset();
            folder.Write("site.qnz", siteBytes);
            folder.WriteLanguageConfig("cn");
        }
}

// An unchanged project is written again before the restart, so that the new run finds it. When that
// write fails, a file that is still there holds the project already and the change goes on; without
// such a file (untitled, or its folder gone) the language stays and the program keeps running, as
// it does when the user stops the save. A changed project is in the table above.
TEST_F(NorvoSaveBeforeGoingOn, AnUnchangedProjectGoesOnWithTheLanguageWhenItsFileHoldsIt)
{
    struct Case {
        const char* name;
        std::string path; // empty: untitled, saved through the dialog
        const char* remark;
        std::vector<int> answers; // after the restart question
        bool diskFull;
        bool goesOn;
        bool written;
    };
    const std::string untitledTarget = folder.File("chosen.qnz");
    const Case cases[] = {
        {"titled, written again", sitePath, "roof", {}, false, true, true},
        {"titled, the write fails", sitePath, "roof", {}, true, true, false},
        {"titled, No to saving texts the file cannot hold", sitePath, UnstorableRemark, {platform::IDNO}, false, false,
         false},
        {"titled, its folder gone", platform::ExtractFilePath(sitePath) + "gone/site.qnz", "roof", {}, false, false, false},
        {"untitled, the write fails", "", "roof", {}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNorvoMainForm& form = StartOnChangedProject(c.path, c.remark);
        classic::TheProject().Modified = false;
        dialogs->answers = {platform::IDYES};
        dialogs->answers.insert(dialogs->answers.end(), c.answers.begin(), c.answers.end());
        if (c.path.empty())
            dialogs->fileAnswers = {FileDialogResult{untitledTarget, 1}};
        {
            // Larger than the language settings and the recent-file list, smaller than the project
            // file: only the project cannot be written, as on a share of its own that is full.
            std::optional<testsupport::FileSizeLimit> fullDisk;
            if (c.diskFull)
                fullDisk.emplace(1024);
            form.EnMenu->trigger();
        }
        EXPECT_EQ(SaveQuestions(), 0);
        if (c.written)
            EXPECT_THAT(FileNumbers(sitePath), ElementsAre("001", "002"));
        else
            EXPECT_EQ(folder.Read("site.qnz"), siteBytes);
        EXPECT_FALSE(fs::exists(untitledTarget));
        if (c.goesOn) {
            ASSERT_EQ(processes->started.size(), 1u);
            EXPECT_THAT(processes->started[0].arguments, ElementsAre(c.path));
            EXPECT_THAT(LanguageConfig(), ::testing::HasSubstr("default=en"));
            EXPECT_TRUE(form.EnMenu->isChecked());
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(Shown([](const std::string& text) { return text == "Save Project File Error"; }), 0);
        } else {
            EXPECT_TRUE(processes->started.empty());
            EXPECT_THAT(LanguageConfig(), ::testing::HasSubstr("default=cn"));
            EXPECT_TRUE(form.CnMenu->isChecked());
            EXPECT_FALSE(form.EnMenu->isChecked());
            EXPECT_TRUE(form.isVisible());
            EXPECT_FALSE(classic::TheProject().Modified);
            EXPECT_EQ(classic::TheProject().FilePath, c.path);
        }
        norvo.reset();
        folder.Write("site.qnz", siteBytes);
        folder.WriteLanguageConfig("cn");
    }
}

} // namespace
