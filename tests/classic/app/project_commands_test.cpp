// Norvo's project commands through the real main window: new, open, the recent-file list, save and
// save as (also where nothing can be written), the duty-list import and its template, the language
// change with its restart, and the save question when the window closes (also on the updater's
// close request).
#include "classic/app/GlobalData.h"
#include "classic/app/ItemListRows.h"
#include "classic/app/NorvoApplication.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ProjectCommands.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/GuiDialogs.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/classic/app/NumberedItems.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/CutShortWhileRead.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using norvo_test::FileNumbers;
using norvo_test::NorvoFolder;
using platform::FileDialogResult;
using ::testing::ElementsAre;

namespace {

// The question shown before open, close or a language change throws away unsaved changes; the
// tests compare it to the full text.
constexpr const char* SaveQuestion = "工程已经被修改，是否需要保存";

// Every test starts with three items, 001 to 003, in the project before any window exists. Started
// processes are recorded rather than run. The window lives in form so the helpers can read it, and
// each call to Shown replaces it.
class NorvoProjectCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Settings();
        norvo_test::AddNumberedItems(project, {"001", "002", "003"});
    }

    // A project file of its own with the numbers.
    std::string ProjectFile(const std::string& name, std::initializer_list<const char*> numbers)
    {
        const std::string path = folder.File(name);
        EXPECT_TRUE(norvo_test::WriteNumberedProject(path, numbers));
        return path;
    }

    TNorvoMainForm& Shown()
    {
        form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        return *form;
    }

    // Equipment numbers from column 1 in display order, showing what the window currently lists.
    std::vector<std::string> Numbers()
    {
        std::vector<std::string> out;
        for (int i = 0; i < form->lv1->topLevelItemCount(); ++i)
            out.push_back(form->lv1->topLevelItem(i)->text(1).toStdString());
        return out;
    }
    // The raw bytes of the recent-file list, as the window last wrote it.
    std::string RecentFile() const { return folder.Read("lib/lastopen.cfg"); }
    std::vector<std::string> MenuEntries() const
    {
        std::vector<std::string> out;
        for (QAction* entry : form->pmReOpenMenus->actions())
            out.push_back(platform::FromQ(entry->text()));
        return out;
    }
    // Texts of the recorded dialogs in order. A file dialog is recorded with its filter as text
    // and its title as caption, which is why the filter string appears in these lists.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (const auto& shown : dialogs->shown)
            out.push_back(shown.text);
        return out;
    }

    // A zero-delay timer fires only once an event loop runs, which here is the modal window's own
    // loop, so the command that opens that window returns instead of waiting for a user.
    static void CloseModalSoon()
    {
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    FanSelProject project;
    std::unique_ptr<TNorvoMainForm> form;
};

TEST_F(NorvoProjectCommands, SaveWritesEvenAnUnchangedProjectAndListsIt)
{
    const std::string path = folder.File("pump room.qnz");
    project.FilePath = path;
    Shown();
    // The project has not been changed since the window opened, and Save still writes it, clears
    // Modified, lists the path and shows it in the title.
    form->act_SavePrj->trigger();
    EXPECT_THAT(FileNumbers(path), ElementsAre("001", "002", "003"));
    EXPECT_FALSE(project.Modified);
    EXPECT_EQ(RecentFile(), path + "\r\n");
    EXPECT_EQ(form->windowTitle().toStdString(), "岚朔风机选型软件 [" + path + "]");

    // An untitled project asks for a name and gets the extension ".qnz".
    project.FilePath.clear();
    // The second field is the chosen filter, counted from 1: 1 is the project filter, so
    // "second.txt" is saved as "second.qnz". In the import tests 2 picks CSV; in the template test
    // 1 picks XLS.
    dialogs->fileAnswers = {FileDialogResult{folder.File("second.txt"), 1}};
    form->act_SavePrj->trigger();
    EXPECT_EQ(project.FilePath, folder.File("second.qnz"));
    EXPECT_THAT(FileNumbers(folder.File("second.qnz")), ElementsAre("001", "002", "003"));
    // The new path goes to the top and the older one moves down, one CRLF line each.
    EXPECT_EQ(RecentFile(), folder.File("second.qnz") + "\r\n" + path + "\r\n");
}

TEST_F(NorvoProjectCommands, AFailedSaveKeepsPathModifiedAndRecentList)
{
    Shown();
    project.Modified = true;
    // Untitled, into a folder that does not exist.
    dialogs->fileAnswers = {FileDialogResult{folder.Path() + "missing/p.qnz", 1}};
    form->act_SavePrj->trigger();
    // The file dialog's filter and then the error, with nothing else shown.
    EXPECT_THAT(Texts(), ElementsAre("岚朔风机选型工程(*.qnz)|*.qnz", "Save Project File Error"));
    EXPECT_EQ(project.FilePath, "");
    EXPECT_TRUE(project.Modified);
    // A failed save never touches the recent-file list, so the file is not even created.
    EXPECT_FALSE(platform::FileExists(folder.File("lib/lastopen.cfg")));

    // Titled and unchanged: the failure leaves Modified as it was.
    project.FilePath = folder.Path() + "missing/q.qnz";
    project.Modified = false;
    form->act_SavePrj->trigger();
    EXPECT_EQ(project.FilePath, folder.Path() + "missing/q.qnz");
    EXPECT_FALSE(project.Modified);
}

// A failed Save As changes nothing: the old path, Modified, the old file's contents and the recent
// list all stay. No folder is created for the new path.
TEST_F(NorvoProjectCommands, SaveAsWritesTheNewFileOrKeepsEverythingWhenItCannot)
{
    const std::string old = ProjectFile("old.qnz", {"X"});
    project.FilePath = old;
    Shown();
    project.Modified = true;

    dialogs->fileAnswers = {FileDialogResult{folder.Path() + "nowhere/copy.qnz", 1}};
    form->act_saveas->trigger();
    EXPECT_EQ(dialogs->shown.at(0).caption, "工程另存为");
    EXPECT_EQ(dialogs->shown.at(1).text, "Save Project File Error");
    // Two records, the file dialog and one error message.
    EXPECT_EQ(dialogs->shown.size(), 2u); // shown once, not once per attempt
    EXPECT_EQ(project.FilePath, old);
    EXPECT_TRUE(project.Modified);
    EXPECT_FALSE(platform::FileExists(folder.File("lib/lastopen.cfg")));
    EXPECT_THAT(FileNumbers(old), ElementsAre("X"));
    EXPECT_FALSE(platform::DirectoryExists(folder.Path() + "nowhere"));

    // ".bak" becomes ".qnz" under filter 1; only the copy is written and listed, while the old
    // file still holds "X".
    dialogs->fileAnswers = {FileDialogResult{folder.File("copy.bak"), 1}};
    form->act_saveas->trigger();
    const std::string copy = folder.File("copy.qnz");
    EXPECT_EQ(project.FilePath, copy);
    EXPECT_FALSE(project.Modified);
    EXPECT_THAT(FileNumbers(copy), ElementsAre("001", "002", "003"));
    EXPECT_THAT(FileNumbers(old), ElementsAre("X"));
    EXPECT_EQ(RecentFile(), copy + "\r\n");
    EXPECT_EQ(form->windowTitle().toStdString(), "岚朔风机选型软件 [" + copy + "]");
}

// A text the project file's code page cannot hold leads to a warning that lists each field with
// only the characters it cannot hold. "Straße" is listed as "ß", and "ÄÖÜ ñ 😀" as "ÄÖÜñ😀" with the
// spaces dropped. "Müller" is not listed because ü can be written.
TEST_F(NorvoProjectCommands, TextsTheFileCannotHoldAreNamedAndNoLetsTheUserCorrectThem)
{
    const std::string path = folder.File("p.qnz");
    project.Name = "Straße";
    project.Customer = "ÄÖÜ ñ 😀";
    project.LinkMan = "Müller"; // the ü is in the code page
    project.Items.Get(1)->Remark = "5 µm";
    Shown();
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"save",
         [&] {
             project.FilePath = path;
             form->act_SavePrj->trigger();
         }},
        {"save as",
         [&] {
             project.FilePath.clear();
             dialogs->fileAnswers = {FileDialogResult{path, 1}};
             form->act_saveas->trigger();
         }},
        {"close with Yes to the save question",
         [&] {
             project.FilePath = path;
             // Put ahead of the IDNO set in the loop: Yes answers the close's save question, and
             // the No that follows declines the character warning.
             dialogs->answers.push_front(platform::IDYES);
             form->act_Close->trigger();
         }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        project.Modified = true;
        dialogs->shown.clear();
        // One No for the character warning; the close case adds its own Yes in front of it.
        dialogs->answers = {platform::IDNO};
        command.run();
        std::vector<platform::ShownMessage> questions;
        for (const auto& shown : dialogs->shown)
            if (shown.caption == "警告" && shown.text != SaveQuestion)
                questions.push_back(shown);
        ASSERT_EQ(questions.size(), 1u);
        // Yes/No with a warning icon, and No as the default button.
        EXPECT_EQ(questions[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
        // The label number is the item's own index: the second item is "第2项" here, and the import
        // test names its fourth item "第7项" after its index 7.
        EXPECT_THAT(questions[0].text, ::testing::HasSubstr("\n工程名称: ß\n客户名称: ÄÖÜñ😀\n第2项 备注: µ\n"));
        EXPECT_THAT(questions[0].text, ::testing::Not(::testing::HasSubstr("联系人")));
        // No writes nothing, leaves Modified as it was and keeps the window open, and no save
        // error follows the declined save.
        EXPECT_FALSE(platform::FileExists(path));
        EXPECT_TRUE(project.Modified);
        EXPECT_TRUE(form->isVisible());
        EXPECT_THAT(Texts(), ::testing::Not(::testing::Contains("Save Project File Error")));
    }

    // Yes saves anyway; the characters become "?".
    project.FilePath = path;
    // Yes writes the file anyway, with "?" in place of each character the code page lacks.
    dialogs->answers = {platform::IDYES};
    form->act_SavePrj->trigger();
    FanSelProject reread;
    ASSERT_TRUE(reread.LoadFromFile(path));
    EXPECT_EQ(reread.Name, "Stra?e");
    EXPECT_EQ(reread.Items.Get(1)->Remark, "5 ?m");

    // Corrected texts save without a question.
    project.Name = "Strasse";
    project.Customer = "AOU n";
    project.Items.Get(1)->Remark = "5 um";
    dialogs->shown.clear();
    form->act_SavePrj->trigger();
    // Once every text fits the code page, the save shows no warning at all.
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_TRUE(reread.LoadFromFile(path));
    EXPECT_EQ(reread.Name, "Strasse");
}

// Whatever text the file holds is checked, wherever it came from (a duty list, the catalogue, the
// editing): the question names its item and field, and No writes nothing. A key value that repeats
// a field is not named a second time.
TEST_F(NorvoProjectCommands, EveryTextOfTheFileThatCannotBeHeldIsNamedByItemAndField)
{
    using Set = std::function<void(FanSelProject&, FanSelItem&)>;
    struct Case {
        const char* line;
        Set set;
    };
    // One case per field that can be written to the file, each setting a single unrepresentable
    // text on the project or on its second item.
    const Case cases[] = {
        {"工程名称: ß", [](FanSelProject& p, FanSelItem&) { p.Name = "ß"; }},
        {"创建者: 😀", [](FanSelProject& p, FanSelItem&) { p.CreateUser = "😀"; }},
        {"说明: ß", [](FanSelProject& p, FanSelItem&) { p.Remark = "ß"; }},
        {"客户名称: ß", [](FanSelProject& p, FanSelItem&) { p.Customer = "ß"; }},
        {"联系人: ß", [](FanSelProject& p, FanSelItem&) { p.LinkMan = "ß"; }},
        {"电话: ß", [](FanSelProject& p, FanSelItem&) { p.Tel = "ß"; }},
        {"传真: ß", [](FanSelProject& p, FanSelItem&) { p.Fax = "ß"; }},
        {"第2项 设备编号: ß", [](FanSelProject&, FanSelItem& i) { i.EquipmentNo = "ß"; }},
        {"第2项 备注: 😀", [](FanSelProject&, FanSelItem& i) { i.Remark = "😀"; }},
        {"第2项 类别: ß", [](FanSelProject&, FanSelItem& i) { i.Category = "ß"; }},
        {"第2项 系列: ß", [](FanSelProject&, FanSelItem& i) { i.SeriesList = "ß"; }},
        {"第2项 子系列: ß", [](FanSelProject&, FanSelItem& i) { i.SubSeriesList = "ß"; }},
        {"第2项 推荐功率: ß", [](FanSelProject&, FanSelItem& i) { i.RecommendedPower = "5.5ß"; }},
        {"第2项 推荐噪声: 😀", [](FanSelProject&, FanSelItem& i) { i.RecommendedNoise = "😀"; }},
        {"第2项 推荐类型: ß", [](FanSelProject&, FanSelItem& i) { i.RecommendedType = "ß"; }},
        {"第2项 电机品牌: ß", [](FanSelProject&, FanSelItem& i) { i.MotorBrand = "ß"; }},
        {"第2项 电机规格: 😀", [](FanSelProject&, FanSelItem& i) { i.MotorSpec = "😀"; }},
        {"第2项 使用类别: ß", [](FanSelProject&, FanSelItem& i) {
             i.FanUse = "ß";
             // The key values hold a second copy of the fan use; the expected text has one line
             // only, so the repeat is not named again.
             i.KeyValues.Add("USE", "ß"); // the key values' copy of it
         }},
        {"第2项 附件品牌: ß", [](FanSelProject&, FanSelItem& i) { i.Parts.Add(new classic::CPartUnit{"ß", "电机", "5.5", 1}); }},
        {"第2项 附件: ß", [](FanSelProject&, FanSelItem& i) { i.Parts.Add(new classic::CPartUnit{"西门子", "ß", "5.5", 1}); }},
        {"第2项 附件规格: 😀", [](FanSelProject&, FanSelItem& i) { i.Parts.Add(new classic::CPartUnit{"西门子", "电机", "😀", 1}); }},
        {"第2项 外形图: ß", [](FanSelProject&, FanSelItem& i) { i.DrawingName = "ß"; }},
        {"第2项 显示文字: ß", [](FanSelProject&, FanSelItem& i) { i.KeyValues.Add("OSTS", "ß"); }},
    };
    const std::string path = folder.File("p.qnz");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The old window goes before its project is reset and refilled, so the next window shows
        // this case's project from its first show.
        form.reset();
        project.Reset();
        norvo_test::AddNumberedItems(project, {"001", "002"});
        c.set(project, *project.Items.Get(1));
        Shown();
        project.FilePath = path;
        project.Modified = true;
        dialogs->shown.clear();
        dialogs->answers = {platform::IDNO};
        form->act_SavePrj->trigger();
        ASSERT_EQ(dialogs->shown.size(), 1u);
        // The one line between the question's head and its end.
        EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr(std::string("：\n") + c.line + "\n\n"));
        EXPECT_FALSE(platform::FileExists(path));
        EXPECT_TRUE(project.Modified);
    }
}

// A duty list in UTF-8 brings characters the file cannot hold into fields the user never typed.
TEST_F(NorvoProjectCommands, TextsOfAnImportedDutyListThatTheFileCannotHoldAreNamedBeforeTheSave)
{
    // Two header rows, field names and then units, before one data row with index 7 whose type,
    // power, noise, brand and motor texts hold characters the code page lacks.
    const std::string list = folder.Write("duties.csv", "\xEF\xBB\xBF"
                                                        "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,"
                                                        "电机规格,数量,使用类别,备注\r\n"
                                                        "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n"
                                                        "7,PF-1,ß型,5000,600,,5.5ß,65😀,Weiß,Y2😀,1,,\r\n");
    Shown();
    dialogs->fileAnswers = {FileDialogResult{list, 2}};
    form->act_import->trigger();
    // The three starting items plus the one imported row.
    ASSERT_EQ(project.Items.Count(), 4);
    const std::string path = folder.File("p.qnz");
    project.FilePath = path;

    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    form->act_SavePrj->trigger();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    // The lines follow the program's field order (power, noise, type, brand, motor), not the order
    // of the list's columns, where the type comes first.
    EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr("：\n第7项 推荐功率: ß\n第7项 推荐噪声: 😀\n"
                                                             "第7项 推荐类型: ß\n第7项 电机品牌: ß\n"
                                                             "第7项 电机规格: 😀\n\n"));
    EXPECT_FALSE(platform::FileExists(path));

    // Yes: saved as the user was told, with "?" in their place.
    dialogs->answers = {platform::IDYES};
    form->act_SavePrj->trigger();
    FanSelProject reread;
    ASSERT_TRUE(reread.LoadFromFile(path));
    // Get(3) is the imported item; "5.5ß" was saved as "5.5?".
    EXPECT_EQ(reread.Items.Get(3)->RecommendedPower, "5.5?");
    EXPECT_EQ(reread.Items.Get(3)->MotorSpec, "Y2?");
}

TEST_F(NorvoProjectCommands, OpenAsksToSaveThenListsTheFileOnceAtTheTop)
{
    const std::string path = ProjectFile("other.qnz", {"A", "B"});
    Shown();
    project.Modified = true;

    // Cancel to the save question stops the open before its file dialog: only the question is
    // shown, and the list and Modified stay as they were.
    dialogs->answers = {platform::IDCANCEL};
    form->act_OpenPrj->trigger();
    EXPECT_THAT(Texts(), ElementsAre(SaveQuestion));
    EXPECT_THAT(Numbers(), ElementsAre("001", "002", "003"));
    EXPECT_TRUE(project.Modified);

    // No discards the changes; the untitled project is left as an empty line.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    dialogs->fileAnswers = {FileDialogResult{path, 1}};
    form->act_OpenPrj->trigger();
    // Record 0 is the save question and record 1 the open dialog.
    EXPECT_EQ(dialogs->shown.at(1).caption, "打开工程");
    EXPECT_EQ(dialogs->shown.at(1).text, "岚朔风机选型工程(*.qnz)|*.qnz");
    EXPECT_THAT(Numbers(), ElementsAre("A", "B"));
    EXPECT_EQ(project.FilePath, path);
    EXPECT_FALSE(project.Modified);
    // The opened path takes the top line, and the untitled project it replaced is kept as an empty
    // line below it.
    EXPECT_EQ(RecentFile(), path + "\r\n\r\n");
    EXPECT_EQ(form->windowTitle().toStdString(), "岚朔风机选型软件 [" + path + "]");

    // Opening the same file again leaves the list as it was instead of adding it twice; the menu
    // offers it once, checked as the open project.
    dialogs->fileAnswers = {FileDialogResult{path, 1}};
    form->act_OpenPrj->trigger();
    EXPECT_EQ(RecentFile(), path + "\r\n\r\n");
    EXPECT_THAT(MenuEntries(), ElementsAre(path));
    EXPECT_TRUE(form->pmReOpenMenus->actions().at(0)->isChecked());
}

TEST_F(NorvoProjectCommands, ARefusedFileLeavesTheOpenProjectAndItsPath)
{
    const std::string mine = ProjectFile("mine.qnz", {"M"});
    // Loaded before the window exists, so the window starts on "mine.qnz" with its path set.
    ASSERT_TRUE(project.LoadFromFile(mine));
    const std::string junk = folder.Write("junk.qnz", "not a project");
    Shown();
    dialogs->fileAnswers = {FileDialogResult{junk, 1}};
    form->act_OpenPrj->trigger();
    // The open dialog and then one error that names the refused file, with an error icon and an OK
    // button.
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_THAT(dialogs->shown[1].text, ::testing::HasSubstr(junk));
    EXPECT_EQ(dialogs->shown[1].caption, "错误");
    EXPECT_EQ(dialogs->shown[1].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(project.FilePath, mine);
    EXPECT_THAT(Numbers(), ElementsAre("M"));
}

// Another program changes the file while an open reads it (a sync client, a copy over the file):
// cut short, or written over in place with its old time put back. The damaged-file message, and the
// window goes on with the project it had, whether the file came from the open dialog or the
// recent-file list.
TEST_F(NorvoProjectCommands, AFileChangedWhileItIsReadLeavesTheOpenProject)
{
    const std::string mine = ProjectFile("mine.qnz", {"M"});
    ASSERT_TRUE(project.LoadFromFile(mine));
    // Sixty items with the same number. "L" and "K" give files of equal size, so writing the other
    // version over the file in place keeps its length.
    const auto largeProject = [](const char* number) {
        FanSelProject large;
        for (int i = 1; i <= 60; ++i)
            norvo_test::AddNumberedItems(large, {number});
        return large.FileBytes();
    };
    const std::string bytes = largeProject("L");
    const std::string otherVersion = largeProject("K");
    // Larger than one 4096-byte page plus a margin, so the cut lands well inside the file.
    ASSERT_GT(bytes.size(), 4096u + 1000u) << "the file reaches past the page it is cut to";
    ASSERT_EQ(otherVersion.size(), bytes.size());
    const std::string path = folder.File("large.qnz");
    Shown();
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"open dialog",
         [&] {
             dialogs->fileAnswers = {FileDialogResult{path, 1}};
             form->act_OpenPrj->trigger();
         }},
        {"recent-file list", [&] { form->findChild<classic::CProjectCommands*>()->RecentFileClick(path); }},
    };
    // Both ways of opening, each with both kinds of change: four cases that must all end the same
    // way.
    for (const Way& way : ways)
        for (const bool cutShort : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (cutShort ? ", cut short" : ", written over"));
            // Each case starts from the whole file again, because the previous case damaged it.
            folder.Write("large.qnz", bytes);
            dialogs->shown.clear();
            {
                // The block bounds the change's lifetime to this one open; Changed proves the file
                // really changed while it was read.
                const auto change = testsupport::ChangeWhileRead(path, cutShort, otherVersion);
                way.open();
                EXPECT_TRUE(change->Changed());
            }
            ASSERT_FALSE(dialogs->shown.empty());
            // rfind from position 0 returns 0 only when the text begins with the damaged-file
            // message followed by the path.
            EXPECT_EQ(dialogs->shown.back().text.rfind("工程文件已损坏或不完整，无法打开：\n" + path, 0), 0u)
                << dialogs->shown.back().text;
            EXPECT_EQ(dialogs->shown.back().caption, "错误");
            EXPECT_EQ(project.FilePath, mine);
            EXPECT_THAT(Numbers(), ElementsAre("M"));
            EXPECT_NE(form->windowTitle().toStdString().find(mine), std::string::npos);
        }
}

TEST_F(NorvoProjectCommands, RecentListKeepsMissingFilesButOffersOnlyExistingOnes)
{
    const std::string a = ProjectFile("a.qnz", {"A1"});
    const std::string gone = folder.File("gone.qnz");
    folder.Write("lib/lastopen.cfg", gone + "\r\n\r\n" + a + "\r\n");
    Shown();
    // The missing file and the empty line stay in the list but only "a" is offered.
    EXPECT_THAT(MenuEntries(), ElementsAre(a));

    // The menu's entry opens its project (once the menu is done with the entry).
    form->pmReOpenMenus->actions().at(0)->trigger();
    ASSERT_TRUE(testsupport::WaitFor("the recent entry's project to open", [&] { return project.FilePath == a; }));
    EXPECT_THAT(Numbers(), ElementsAre("A1"));
    // The opened file moves to the top; the missing file and the empty line stay below it in their
    // order.
    EXPECT_EQ(RecentFile(), a + "\r\n" + gone + "\r\n\r\n");

    // An entry whose file went away meanwhile: the reader's refusal, the project stays.
    const std::string b = ProjectFile("b.qnz", {"B1"});
    form->AddRecentFile(b);
    platform::DeleteFile(b);
    // The file was listed and then deleted: the reader's refusal leaves "a" open, and the menu
    // again offers only existing files.
    form->findChild<classic::CProjectCommands*>()->RecentFileClick(b);
    EXPECT_EQ(project.FilePath, a);
    EXPECT_THAT(Numbers(), ElementsAre("A1"));
    EXPECT_THAT(MenuEntries(), ElementsAre(a));
    // The vanished file keeps its place at the top of the stored list even though the menu no
    // longer offers it.
    EXPECT_EQ(RecentFile(), b + "\r\n" + a + "\r\n" + gone + "\r\n\r\n");
}

TEST_F(NorvoProjectCommands, RecentListLeavesOutPathsItCannotStoreAndGiveBack)
{
    const std::string kept = ProjectFile("泵房.qnz", {"K"});
    // The list is stored in the CP936 code page, so it starts here with one path written that way.
    folder.Write("lib/lastopen.cfg", platform::Utf8ToCp936(kept + "\r\n"));
    Shown();
    // A line feed or carriage return would split a line, the Thai letter and the emoji have no
    // CP936 form, and the last name is not valid text; for each of them the list file and
    // RecentFiles stay exactly as they were.
    const std::string unstorable[] = {
        folder.File("two\nlines.qnz"), folder.File("carriage\rreturn.qnz"), folder.File("ก.qnz"),
        folder.File("plant😀.qnz"), std::string("\xff\xfe.qnz"),
    };
    for (const std::string& path : unstorable) {
        form->AddRecentFile(path);
        EXPECT_EQ(RecentFile(), platform::Utf8ToCp936(kept + "\r\n")) << path;
        EXPECT_THAT(form->RecentFiles(), ElementsAre(kept)) << path;
    }

    // Such a project still opens and saves; only the list leaves it out.
    const std::string odd = ProjectFile("plant😀.qnz", {"P"});
    dialogs->fileAnswers = {FileDialogResult{odd, 1}};
    form->act_OpenPrj->trigger();
    EXPECT_EQ(project.FilePath, odd);
    EXPECT_THAT(Numbers(), ElementsAre("P"));
    form->act_SavePrj->trigger();
    EXPECT_THAT(FileNumbers(odd), ElementsAre("P"));
    // The untitled project that was left is its empty line; the opened one is not listed.
    EXPECT_EQ(platform::Cp936ToUtf8(RecentFile()), "\r\n" + kept + "\r\n");
    EXPECT_THAT(MenuEntries(), ElementsAre(kept));
}

TEST_F(NorvoProjectCommands, NewProjectListsTheOldOneEmptiesTheListAndOpensTheParameters)
{
    const std::string path = folder.File("kept.qnz");
    ASSERT_TRUE(project.WriteFile(path));
    project.FilePath = path;
    Shown();
    // Arms the closing of the modal window that the new project opens, before the command blocks
    // in it.
    CloseModalSoon();
    form->act_NewPrj->trigger();
    EXPECT_EQ(project.Items.Count(), 0);
    EXPECT_EQ(project.FilePath, "");
    EXPECT_EQ(form->lv1->topLevelItemCount(), 0);
    EXPECT_TRUE(form->pnlMainClientPanel->isHidden());
    // The old project's path is listed before the project is emptied; the new untitled project
    // adds no line.
    EXPECT_EQ(RecentFile(), path + "\r\n");
    EXPECT_EQ(form->windowTitle(), "岚朔风机选型软件");
}

TEST_F(NorvoProjectCommands, ImportAppendsRowsWithoutSelectingThem)
{
    // CP936 bytes: two header rows and two numbered rows, each with flow 5000 or 9000 and a total
    // or a static pressure.
    const std::string list = folder.Write("duties.csv", platform::Utf8ToCp936(
                                               "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,"
                                               "电机规格,数量,使用类别,备注\r\n"
                                               "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n"
                                               "7,PF-1,,5000,600,,,,,,2,,east\r\n"
                                               "8,PF-2,,9000,,450,,,,,1,,west\r\n"));
    Shown();
    // A row is made current first to show that the import does not move the selection onto the new
    // rows.
    form->lv1->setCurrentItem(form->lv1->topLevelItem(0));
    project.Modified = false;
    dialogs->fileAnswers = {FileDialogResult{list, 2}};
    form->act_import->trigger();
    // Record 0 is the file dialog, whose filter lists Excel first and CSV second, so answer 2
    // picks CSV.
    EXPECT_EQ(dialogs->shown.at(0).caption, "请选择导入文件");
    EXPECT_EQ(dialogs->shown.at(0).text, "Excel(*.xls)|*.xls|CSV File(*.csv)|*.csv");
    // One information box tells what arrived.
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "已导入2个项目。");
    EXPECT_EQ(dialogs->shown[1].caption, "信息");
    EXPECT_EQ(dialogs->shown[1].flags, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_THAT(Numbers(), ElementsAre("001", "002", "003", "PF-1", "PF-2"));
    EXPECT_EQ(form->lv1->topLevelItem(3)->text(5), "5000");
    EXPECT_EQ(form->SelectedItem(), project.Items.Get(0));
    EXPECT_TRUE(project.Modified);

    // A list that cannot be read is shown and appends nothing.
    dialogs->shown.clear();
    // The file does not exist: the file dialog plus one message, and the item count stays at five.
    dialogs->fileAnswers = {FileDialogResult{folder.File("none.csv"), 2}};
    form->act_import->trigger();
    EXPECT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(project.Items.Count(), 5);
}

// The rows of a long imported list write their texts when the list first reads them. Each row,
// whichever is read first and however the list is sorted, holds what writing it at once gives, an
// unticked box and its item's identity; a tick and a row written anew stay as they are.
TEST_F(NorvoProjectCommands, AnImportedListShowsEveryRowAsWritingItAtOnceShowsIt)
{
    std::string lines = "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,电机规格,数量,使用类别,备注\r\n"
                        "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n";
    for (int n = 1; n <= 60; ++n)
        lines += std::to_string(n) + ",PF-" + std::to_string(n) + ",," + std::to_string(9000 - n * 100) + "," +
                 (n % 2 ? "600," : ",450") + ",5.5,70,,,1,," + (n % 3 ? "east" : "west") + "\r\n";
    const std::string list = folder.Write("duties.csv", platform::Utf8ToCp936(lines));
    Shown();
    dialogs->fileAnswers = {FileDialogResult{list, 2}};
    form->act_import->trigger();
    QTreeWidget& rows = *form->lv1;
    // The three starting items plus the sixty imported ones.
    ASSERT_EQ(rows.topLevelItemCount(), 63);
    // Before any of them is read: a tick, and a text written into a row.
    rows.topLevelItem(40)->setCheckState(0, Qt::Checked);
    rows.topLevelItem(50)->setText(17, "typed");
    const FanSelItem* typedItem = form->ItemOfRow(rows.topLevelItem(50));
    // Walks bottom-up so the last rows are read first, and compares columns 0 to the identity
    // column with what RowTexts writes for the row's item at once.
    const auto expectEveryRowWhole = [&] {
        int ticked = 0;
        for (int i = rows.topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* row = rows.topLevelItem(i);
            FanSelItem* item = form->ItemOfRow(row);
            ASSERT_NE(item, nullptr) << i;
            classic::ItemRowTexts texts = classic::RowTexts(*item);
            // The typed cell is expected to keep its text rather than RowTexts' value.
            if (item == typedItem)
                texts[17] = "typed";
            for (int c = 0; c <= classic::ItemListIdentityColumn; ++c)
                EXPECT_EQ(platform::FromQ(row->text(c)), texts[static_cast<std::size_t>(c)]) << i << ", column " << c;
            if (row->checkState(0) == Qt::Checked) {
                ++ticked;
                // Only the ticked row is checked, and it belongs to the item at project position
                // 40; with no sort yet, that item's row is also row 40.
                EXPECT_EQ(item, project.Items.Get(40));
            }
        }
        EXPECT_EQ(ticked, 1);
    };
    expectEveryRowWhole();
    EXPECT_EQ(rows.topLevelItem(62)->checkState(0), Qt::Unchecked);

    // Sorted by flow, read from the last row up.
    form->lv1ColumnClick(5);
    // Each neighbouring pair must compare as not descending under the list's own column
    // comparison.
    for (int i = 1; i < rows.topLevelItemCount(); ++i)
        EXPECT_LE(classic::CompareCells(platform::FromQ(rows.topLevelItem(i - 1)->text(5)),
                                        platform::FromQ(rows.topLevelItem(i)->text(5)), 5),
                  0)
            << i;
    expectEveryRowWhole();
}

// A list that an import makes longer than its window is painted once, with the scroll bar it now
// needs: not first without the bar and then again once the bar has taken its room.
TEST_F(NorvoProjectCommands, AnImportedListIsPaintedOnceWithItsScrollBar)
{
    std::string lines = "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,电机规格,数量,使用类别,备注\r\n"
                        "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n";
    for (int n = 1; n <= 200; ++n)
        lines += std::to_string(n) + ",PF-" + std::to_string(n) + ",,5000,600,,5.5,70,,,1,,\r\n";
    const std::string list = folder.Write("duties.csv", platform::Utf8ToCp936(lines));
    Shown();
    // The first paints of the window are done before the import, so the counter sees only what the
    // import causes.
    ASSERT_TRUE(testsupport::WaitFor("the main window shown", [&] { return form->isVisible(); }));
    QApplication::processEvents();
    QTreeWidget& rows = *form->lv1;
    ASSERT_FALSE(rows.verticalScrollBar()->isVisible());

    // Counts paint events on the list's viewport and notes whether the scroll bar was visible at
    // the latest one; returning false lets every paint go ahead.
    struct PaintCount : QObject {
        QTreeWidget* list = nullptr;
        int paints = 0;
        bool lastWithBar = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints;
                lastWithBar = list->verticalScrollBar()->isVisible();
            }
            return false;
        }
    } count;
    count.list = &rows;
    dialogs->fileAnswers = {FileDialogResult{list, 2}};
    form->act_import->trigger();
    ASSERT_EQ(rows.topLevelItemCount(), 203);
    // Counted from the enabled window on: the greyed one is painted while the wait window closes.
    rows.viewport()->installEventFilter(&count);
    ASSERT_TRUE(testsupport::WaitFor("the list painted with its scroll bar", [&] { return count.lastWithBar; }));
    EXPECT_EQ(count.paints, 1);
    // The viewport is the list's width minus both frame edges and the scroll bar's width: the bar
    // has taken its room.
    EXPECT_EQ(rows.viewport()->width(), rows.width() - 2 * rows.frameWidth() - rows.verticalScrollBar()->width());
    rows.viewport()->removeEventFilter(&count);
}

// Rows whose flow or pressure is not a number are imported as read and named afterwards, in the
// program's language, and so are the numbered rows after the row that ends the list; a quantity of
// 0 stays 0.
TEST_F(NorvoProjectCommands, ImportNamesTheRowsWhoseFlowOrPressureIsNoNumber)
{
    folder.WriteLanguageConfig("en");
    // Loads the English language file so the information message below is written in English.
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    const std::string list = folder.Write("duties.csv", platform::Utf8ToCp936(
                                               "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,"
                                               "电机规格,数量,使用类别,备注\r\n"
                                               "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n"
                                               "7,PF-1,,5000,600,,,,,,0,,\r\n"
                                               "8,PF-2,,abc,600,,,,,,,,\r\n"
                                               "9,PF-3,,9000,,,,,,,,,\r\n"
                                               ",合计,,14000\r\n"
                                               "10,PF-4,,100,100\r\n"));
    Shown();
    dialogs->fileAnswers = {FileDialogResult{list, 2}};
    form->act_import->trigger();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].caption, "Information");
    EXPECT_EQ(dialogs->shown[1].text, "3 items imported.\n"
                                      "In these rows the flow or pressure is not a number above 0; please check them:\n"
                                      "Row 4: flow\n"
                                      "Row 5: pressure\n"
                                      "The list ends at row 6 (a blank row or a row without a number).\n"
                                      "Numbered rows after it that were not imported (1):\n"
                                      "Row 7");
    ASSERT_EQ(project.Items.Count(), 6);
    EXPECT_EQ(project.Items.Get(3)->Count, 0);
    // Get(3) is PF-1, whose quantity stays 0; Get(4) is PF-2, whose unreadable flow became 0.
    EXPECT_EQ(project.Items.Get(4)->Flow, 0);
    EXPECT_THAT(Numbers(), ElementsAre("001", "002", "003", "PF-1", "PF-2", "PF-3"));
}

TEST_F(NorvoProjectCommands, ImportTemplateIsCopiedAndOpenedOrItsFailureShown)
{
    // Filter 2 (CSV) copies this template to "mine.csv", replacing the chosen extension, and opens
    // the copy as a document.
    folder.Write("lib/template/import_cn.csv", "template");
    Shown();
    dialogs->fileAnswers = {FileDialogResult{folder.File("mine.txt"), 2}};
    form->XLS1->trigger();
    EXPECT_EQ(dialogs->shown.at(0).caption, "创建导入文件");
    EXPECT_EQ(folder.Read("mine.csv"), "template");
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].kind, platform::StartRequest::Kind::Document);
    EXPECT_EQ(processes->started[0].program, folder.File("mine.csv"));

    // No ".xls" template in this folder.
    dialogs->fileAnswers = {FileDialogResult{folder.File("mine.txt"), 1}};
    form->XLS1->trigger();
    EXPECT_EQ(dialogs->shown.back().text, "创建导入文件失败！！！");
    EXPECT_FALSE(platform::FileExists(folder.File("mine.xls")));
    EXPECT_EQ(processes->started.size(), 1u);
}

// ---- language --------------------------------------------------------------------------------

TEST_F(NorvoProjectCommands, LanguageChangeOfAnUntitledEmptyProjectRestartsWithAnEmptyPath)
{
    // An empty untitled project, so no save question comes between the restart question and the
    // restart.
    FanSelProject empty;
    form = std::make_unique<TNorvoMainForm>(empty);
    form->show();
    form->EnMenu->trigger();
    EXPECT_THAT(Texts(), ElementsAre("修改语言，软件将重新启动，是否继续？"));
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING);
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, platform::ProgramExecutable());
    // The restart gets the program in its own folder with an empty project argument, once the
    // config file says "default=en".
    EXPECT_THAT(processes->started[0].arguments, ElementsAre(""));
    EXPECT_EQ(processes->started[0].workingFolder, platform::ProgramFolder());
    EXPECT_THAT(folder.Read("lib/lg/config.ini"), ::testing::HasSubstr("default=en"));
    EXPECT_TRUE(form->EnMenu->isChecked());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(NorvoProjectCommands, LanguageChangeSavesTheProjectAndPassesItsPath)
{
    const std::string path = folder.File("site.qnz");
    project.FilePath = path;
    Shown();
    project.Modified = true;
    // The first Yes answers the restart question and the second the save question, so the file is
    // written before the restart and its path is passed on.
    dialogs->answers = {platform::IDYES, platform::IDYES}; // restart, then save
    form->EnMenu->trigger();
    EXPECT_THAT(FileNumbers(path), ElementsAre("001", "002", "003"));
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_THAT(processes->started[0].arguments, ElementsAre(path));
    EXPECT_EQ(RecentFile(), path + "\r\n");
    EXPECT_FALSE(form->isVisible());
}

// No to the save question discards the changes with the project: the restart gets no project to
// open, and the file keeps what was last saved.
TEST_F(NorvoProjectCommands, LanguageChangeWithoutSavingRestartsOnANewProject)
{
    const std::string path = ProjectFile("site.qnz", {"A"});
    project.FilePath = path;
    Shown();
    project.Modified = true;
    dialogs->answers = {platform::IDYES, platform::IDNO}; // restart, do not save
    form->EnMenu->trigger();
    EXPECT_THAT(Texts(), ElementsAre("修改语言，软件将重新启动，是否继续？", SaveQuestion));
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_THAT(processes->started[0].arguments, ElementsAre(""));
    EXPECT_THAT(FileNumbers(path), ElementsAre("A"));
    EXPECT_THAT(folder.Read("lib/lg/config.ini"), ::testing::HasSubstr("default=en"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(NorvoProjectCommands, RefusedLanguageChangesLeaveEverythingAsItWas)
{
    Shown();
    project.Modified = true;
    // Picking the language already in use asks nothing.
    form->CnMenu->trigger(); // already the language
    EXPECT_TRUE(dialogs->shown.empty());

    dialogs->answers = {platform::IDNO};
    form->EnMenu->trigger();
    // Yes to the restart and then Cancel to the save question abandons the change: no restart, the
    // config still says "default=cn", the menu checks are unchanged and Modified stays.
    dialogs->answers = {platform::IDYES, platform::IDCANCEL}; // restart, but cancel the save question
    form->EnMenu->trigger();
    EXPECT_THAT(Texts(), ElementsAre("修改语言，软件将重新启动，是否继续？", "修改语言，软件将重新启动，是否继续？",
                                     SaveQuestion));
    EXPECT_TRUE(form->CnMenu->isChecked());
    EXPECT_FALSE(form->EnMenu->isChecked());
    EXPECT_TRUE(processes->started.empty());
    EXPECT_THAT(folder.Read("lib/lg/config.ini"), ::testing::HasSubstr("default=cn"));
    EXPECT_TRUE(project.Modified);
    EXPECT_TRUE(form->isVisible());
}

// ---- closing ---------------------------------------------------------------------------------

TEST_F(NorvoProjectCommands, TheCloseQuestionsThreeAnswers)
{
    const std::string path = folder.File("close.qnz");
    const struct {
        int answer;
        bool closed;
        bool written;
    } cases[] = {{platform::IDYES, true, true}, {platform::IDNO, true, false}, {platform::IDCANCEL, false, false}};
    for (const auto& c : cases) {
        // Each case starts without the file, so FileExists shows whether that case wrote it.
        platform::DeleteFile(path);
        project.FilePath = path;
        Shown();
        project.Modified = true;
        dialogs->shown.clear();
        dialogs->answers = {c.answer};
        form->act_Close->trigger();
        EXPECT_THAT(Texts(), ElementsAre(SaveQuestion)) << c.answer;
        EXPECT_EQ(!form->isVisible(), c.closed) << c.answer;
        EXPECT_EQ(platform::FileExists(path), c.written) << c.answer;
        EXPECT_EQ(project.Modified, !c.closed) << c.answer;
        // Each case gets a fresh window, because Yes and No have already closed this one.
        form.reset();
    }
    // An unchanged project closes without a question, its path at the top of the recent list.
    project.FilePath = path;
    Shown();
    project.Modified = false;
    dialogs->shown.clear();
    form->act_Close->trigger();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_FALSE(form->isVisible());
    // Above the empty line of the untitled project that the answer No left.
    EXPECT_EQ(RecentFile(), path + "\r\n\r\n");
}

// Yes to the save question, but the name the user chooses lies in a missing folder: the failed
// save keeps the window open, the path empty and Modified set.
TEST_F(NorvoProjectCommands, AFailedSaveOnClosingKeepsTheWindowAndTheProjectsPath)
{
    Shown();
    project.Modified = true;
    dialogs->answers = {platform::IDYES};
    dialogs->fileAnswers = {FileDialogResult{folder.Path() + "missing/x.qnz", 1}};
    form->act_Close->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(project.FilePath, "");
    EXPECT_TRUE(project.Modified);
}

// Runs the whole application on its global project, which is reset before and after so no state
// passes to other tests. The close request arrives from outside the window and gets the same save
// question as a normal close.
TEST(NorvoCloseRequest, TheUpdatersRequestAsksToSaveLikeANormalClose)
{
    classic::TheProject().Reset();
    NorvoFolder folder;
    folder.Settings();
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    classic::NorvoApplication norvo;
    ASSERT_TRUE(norvo.Start({}));
    norvo.MainForm()->show();
    classic::TheProject().Modified = true;
    // Sends the request, waits for it, then lets the window handle it before the checks.
    auto requestClose = [&] {
        testsupport::RequestCloseAndWait();
        QApplication::processEvents();
    };
    dialogs->answers = {platform::IDCANCEL};
    requestClose();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, SaveQuestion);
    EXPECT_TRUE(norvo.MainForm()->isVisible());

    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    requestClose();
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_FALSE(norvo.MainForm()->isVisible());
    classic::TheProject().Reset();
}

} // namespace
