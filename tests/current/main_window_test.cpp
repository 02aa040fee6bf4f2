#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "current/MainUnit.h"
#include "current/PrjUnit.h"
#include "current/model/ResultGrid.h"
#include "current/model/ResultViewMsg.h"
#include "platform/base/Dialogs.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/FormKeys.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;
using norvo4_test::ProgramFolder;
using platform::ShownMessage;

namespace {

// Scripted answers, with a hook run when a message box is shown (a test changes the world between
// a failure and the user's answer).
class HookedDialogs : public platform::ScriptedDialogs {
public:
    std::function<void(const std::string& text)> onMessage;
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override
    {
        if (onMessage)
            onMessage(std::string(text));
        return ScriptedDialogs::MessageBox(text, caption, flags);
    }
    // What every save dialog was asked to show, the proposed name included.
    std::vector<platform::FileDialogRequest> saveRequests;
    std::optional<platform::FileDialogResult> SaveFile(const platform::FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return ScriptedDialogs::SaveFile(request);
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<HookedDialogs>();
        dialogs = backend.get();
        previousDialogs = platform::SetDialogBackend(std::move(backend));
        settings.runStamp = "4242";
        std::string layout;
        ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml", layout));
        folder.Write("lib/data/resultconfig.xml", layout);
        QApplication::setQuitOnLastWindowClosed(false);
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        Project().NewUntitled();
        window = std::make_unique<TMainUnit>();
        MainUnit = window.get();
    }
    void TearDown() override
    {
        window.reset();
        Project().NewUntitled();
        platform::SetDialogBackend(std::move(previousDialogs));
    }

    static FanSelProject& Project() { return TheFanSelProject(); }

    // An item whose chosen candidate is `model`, drawn by `drawing` in the library.
    static FanSelItem* AddItem(int number, const std::string& model = "", const std::string& drawing = "")
    {
        auto* item = new FanSelItem;
        item->number = number;
        if (!model.empty()) {
            CResultRecord candidate;
            candidate.SetText(9, model);
            item->results.AddCopy(candidate);
            item->selectedIndex = 0;
        }
        item->drawingName = drawing;
        Project().items.Add(item);
        return item;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const ShownMessage& m : dialogs->shown)
            out.push_back(m.kind == ShownMessage::Kind::MessageBox ? m.text : m.caption);
        return out;
    }

    TImageButton* Button(const char* name) { return window->findChild<TImageButton*>(name); }

    ProgramFolder folder;
    project::ScopedProjectSettings settings;
    HookedDialogs* dialogs = nullptr;
    std::unique_ptr<platform::DialogBackend> previousDialogs;
    platform::ScopedRecordingProcesses processes;
    std::unique_ptr<TMainUnit> window;
};

platform::FileDialogResult Chosen(const std::string& path) { return {path, 1}; }

} // namespace

// ---- the window ----------------------------------------------------------------------------

TEST_F(MainWindowTest, ButtonBarAndPanelsFollowTheWindowsSize)
{
    window->show();
    EXPECT_EQ(window->size(), QSize(1010, 662));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    const char* names[] = {"btnPrj", "btnSave", "newprj", "btnopen", "btnimport", "btnrpt", "btnexport", "btncad"};
    const char* captions[] = {"工程参数", "保存", "新建", "打开", "导入", "报表", "整体输出", "出图"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(Button(names[i]), nullptr) << names[i];
        EXPECT_EQ(Button(names[i])->geometry(), QRect(i * 99, 0, 99, 32)) << names[i];
        EXPECT_EQ(Button(names[i])->Caption(), captions[i]);
        EXPECT_EQ(Button(names[i])->NormalPicName(), "menu.bmp");
    }
    EXPECT_FALSE(Button("ImageButton4")->isEnabled());
    EXPECT_EQ(window->findChild<QWidget*>("pnlGuide")->geometry(), QRect(0, 90, 1010, 32));
    EXPECT_EQ(window->findChild<QWidget*>("pnlContent")->geometry(), QRect(0, 122, 1010, 540));

    window->resize(1200, 800);
    EXPECT_EQ(window->findChild<QWidget*>("pnlGuide")->width(), 1200);
    EXPECT_EQ(Button("ImageButton4")->geometry(), QRect(792, 0, 408, 32));
    EXPECT_EQ(window->findChild<QWidget*>("pnlContent")->geometry(), QRect(0, 122, 1200, 678));
    EXPECT_EQ(Button("ImageButton1")->geometry().right(), 1200 - 5);
    EXPECT_LT(Button("ImageButton3")->x(), Button("ImageButton1")->x());
    EXPECT_LT(Button("ImageButton2")->x(), Button("ImageButton3")->x());

    // Smaller than 800 x 600 is refused.
    window->resize(640, 480);
    EXPECT_EQ(window->size(), QSize(800, 600));
    window->resize(900, 500);
    EXPECT_EQ(window->size(), QSize(900, 600));

    window->EnableOutputButtons(true);
    for (const char* name : {"btnSave", "btnimport", "btnrpt", "btnexport", "btncad"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_TRUE(Button("btnPrj")->isEnabled());
    window->EnableOutputButtons(false);
    EXPECT_TRUE(Button("btncad")->isEnabled());
}

TEST_F(MainWindowTest, TheTitleBandMovesTheWindowAndADoubleClickMaximisesAndRestores)
{
    window->show();
    QApplication::processEvents();
    window->move(100, 50);
    const QPoint start = window->pos();
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    };
    mouse(QEvent::MouseButtonPress, {300, 40}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {330, 60}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {330, 60}, Qt::NoButton);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    // Below the band the window stays where it is.
    const QPoint moved = window->pos();
    mouse(QEvent::MouseButtonPress, {300, 95}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {360, 140}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {360, 140}, Qt::NoButton);
    EXPECT_EQ(window->pos(), moved);

    const QRect before = window->geometry();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(300, 40), QPointF(window->mapToGlobal(QPoint(300, 40))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &twice);
    EXPECT_TRUE(window->IsMaximisedMark());
    EXPECT_EQ(window->geometry(), window->screen()->availableGeometry());
    controls_test::Click(Button("ImageButton3"), {9, 7});
    EXPECT_FALSE(window->IsMaximisedMark());
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(MainWindowTest, StartingShowsANewProjectOnTheProjectDataPageAndTilesTheBand)
{
    ASSERT_NO_FATAL_FAILURE(folder.Picture("bk2.bmp", 8, 8, QColor(20, 60, 100)));
    window->InitMainWindow();
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_TRUE(PrjUnit);
    EXPECT_EQ(PrjUnit->parentWidget(), window->pnlContent);
    EXPECT_TRUE(PrjUnit->isVisible());
    EXPECT_EQ(PrjUnit->geometry(), window->pnlContent->rect());
    EXPECT_TRUE(Project().IsUntitled());
    EXPECT_EQ(window->dlgSave1.title, "保存工程");
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.pixelColor(600, 80), QColor(20, 60, 100));
    EXPECT_EQ(image.pixelColor(600, 130), QColor(Qt::white));
}

TEST_F(MainWindowTest, AMissingBackgroundDrawsNothingAndTheWindowStillOpens)
{
    window->InitMainWindow();
    window->show();
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.pixelColor(600, 80), QColor(Qt::black));
    EXPECT_TRUE(PrjUnit && PrjUnit->isVisible());
}

TEST_F(MainWindowTest, EnglishTextsComeFromTheLanguageFile)
{
    window.reset();
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    window = std::make_unique<TMainUnit>();
    EXPECT_EQ(Button("btnPrj")->Caption(), "Project Data");
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->text().toStdString(), "Kestrane Fan Selection Software");
    EXPECT_THAT(testsupport::MissingFormKeys(window.get(), folder.File("lib/lg/en.lg")), ::testing::IsEmpty());
}

// ---- saving ----------------------------------------------------------------------------------

TEST_F(MainWindowTest, SavingAnUntitledProjectProposesItsNameAndKeepsAnUpperCaseExtension)
{
    AddItem(1);
    Project().projectName = "体育馆";
    dialogs->fileAnswers = {Chosen(folder.Path() + "gym.QNZ")};
    ASSERT_TRUE(window->btnSaveClick());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialogs->shown[0].text, "Kestrane File(*.qnz)|*.qnz");
    EXPECT_EQ(window->dlgSave1.fileName, "体育馆.qnz");
    EXPECT_TRUE(fs::exists(folder.Path() + "gym.QNZ.qnz"));
    EXPECT_EQ(Project().fileName, folder.Path() + "gym.QNZ.qnz");
    // Now titled: saved again without any dialog.
    dialogs->shown.clear();
    ASSERT_TRUE(window->btnSaveClick());
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(MainWindowTest, SaveQuestionsAndTheirAnswers)
{
    // No items: asked first; No saves nothing.
    dialogs->answers = {platform::IDNO};
    EXPECT_FALSE(window->btnSaveClick());
    EXPECT_EQ(Texts(), std::vector<std::string>{"The current number of items for the project is zero, whether or not to continue to save?"});

    // An existing target: the overwrite question, No preselected; No keeps the old file.
    AddItem(1);
    folder.Write("old.qnz", "old bytes");
    dialogs->shown.clear();
    dialogs->fileAnswers = {Chosen(folder.Path() + "old")};
    dialogs->answers = {platform::IDNO};
    EXPECT_FALSE(window->btnSaveClick());
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "文件已经存在，是否替换?");
    EXPECT_EQ(dialogs->shown[1].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_EQ(folder.Read("old.qnz"), "old bytes");
    EXPECT_TRUE(Project().IsUntitled());

    // A cancelled dialog deletes the untitled placeholder file.
    folder.Write("~~NEWFILE", "placeholder");
    dialogs->fileAnswers.clear();
    EXPECT_FALSE(window->btnSaveClick());
    EXPECT_FALSE(fs::exists(folder.Path() + "~~NEWFILE"));
}

TEST_F(MainWindowTest, TextsTheFileCannotHoldAreNamedBeforeTheSaveAndNoLetsTheUserCorrectThem)
{
    window->InitMainWindow();
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(PrjUnit && PrjUnit->isVisible());
    const std::string path = folder.Path() + "p.qnz";
    Project().fileName = path;
    AddItem(3)->tagNo = "Lüfter Straße"; // the ü is in the code page, the ß is not
    PrjUnit->findChild<QLineEdit*>("edtPrjName")->setText(QString::fromUtf8("Straße ÄÖÜ ñ 😀"));
    PrjUnit->findChild<QLineEdit*>("edtContact")->setText(QString::fromUtf8("Müller"));

    // No: nothing is written and the texts stay as typed, for the user to correct.
    dialogs->answers = {platform::IDNO};
    EXPECT_FALSE(window->btnSaveClick());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    const ShownMessage& question = dialogs->shown[0];
    EXPECT_EQ(question.caption, "警告");
    EXPECT_EQ(question.flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_THAT(question.text, ::testing::HasSubstr("\n工程名称: ßÄÖÜñ😀\n第3项 设备编号: ß\n"));
    EXPECT_THAT(question.text, ::testing::Not(::testing::HasSubstr("联系人"))); // "Müller" fits
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Project().projectName, "Straße ÄÖÜ ñ 😀");

    // Corrected: saved without a question.
    PrjUnit->findChild<QLineEdit*>("edtPrjName")->setText("Strasse");
    Project().items.Get(0)->tagNo = "Lüfter Strasse";
    dialogs->shown.clear();
    EXPECT_TRUE(window->btnSaveClick());
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_TRUE(fs::exists(path));

    // Yes saves anyway, in English too.
    window.reset();
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    window = std::make_unique<TMainUnit>();
    MainUnit = window.get();
    Project().remark = "5 µm";
    dialogs->answers = {platform::IDYES};
    EXPECT_TRUE(window->btnSaveClick());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "Warning");
    EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr("\nRemark: µ\n"));
    EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr("Save anyway?"));
    std::string saved;
    ASSERT_TRUE(platform::ReadWholeFile(path, saved));
    EXPECT_NE(saved.find("5 ?m"), std::string::npos);
}

// Whatever text the file holds is checked, wherever it came from (a duty list, the catalogue, a
// page): the question names its item and field, and No writes nothing. A display text that repeats
// a field is not named a second time.
TEST_F(MainWindowTest, EveryTextOfTheFileThatCannotBeHeldIsNamedByItemAndField)
{
    using Set = std::function<void(FanSelProject&, FanSelItem&)>;
    struct Case {
        const char* line;
        Set set;
    };
    const Case cases[] = {
        {"工程名称: ß", [](FanSelProject& p, FanSelItem&) { p.projectName = "ß"; }},
        {"创建者: 😀", [](FanSelProject& p, FanSelItem&) { p.creator = "😀"; }},
        {"客户名称: ß", [](FanSelProject& p, FanSelItem&) { p.customerName = "ß"; }},
        {"联系人: ß", [](FanSelProject& p, FanSelItem&) { p.contact = "ß"; }},
        {"电话: ß", [](FanSelProject& p, FanSelItem&) { p.telephone = "ß"; }},
        {"传真: ß", [](FanSelProject& p, FanSelItem&) { p.fax = "ß"; }},
        {"手机: ß", [](FanSelProject& p, FanSelItem&) { p.mobile = "ß"; }},
        {"备注: ß", [](FanSelProject& p, FanSelItem&) { p.remark = "ß"; }},
        {"部件品牌: ß", [](FanSelProject& p, FanSelItem&) { p.brandByPart.Add("dj", "ß"); }},
        {"风机转速限制(极限转速)(%): ß", [](FanSelProject& p, FanSelItem&) { p.speedLimitPercent = "ß"; }},
        {"风机风速(普通)(m/s): ß", [](FanSelProject& p, FanSelItem&) { p.velocityLimitNormal = "ß"; }},
        {"风机风速(消防)(m/s): ß", [](FanSelProject& p, FanSelItem&) { p.velocityLimitFire = "ß"; }},
        {"风机转速最小值(电机转速)(%): ß", [](FanSelProject& p, FanSelItem&) { p.motorSpeedMinPercent = "ß"; }},
        {"风机转速最大值(电机转速)(%): ß", [](FanSelProject& p, FanSelItem&) { p.motorSpeedMaxPercent = "ß"; }},
        {"视图设置: ß", [](FanSelProject& p, FanSelItem&) { p.viewSettings.Add("curvetype", "ß"); }},
        {"第2项 设备编号: ß", [](FanSelProject&, FanSelItem& i) { i.tagNo = "ß"; }},
        {"第2项 备注: 😀", [](FanSelProject&, FanSelItem& i) { i.remark = "😀"; }},
        {"第2项 风机类型代码: ß", [](FanSelProject&, FanSelItem& i) { i.fanTypeCode = "ß"; }},
        {"第2项 选型系列: ß", [](FanSelProject&, FanSelItem& i) {
             auto* series = new SerieName;
             series->name = "ß";
             i.series.Add(series);
         }},
        {"第2项 选型型号: 😀", [](FanSelProject&, FanSelItem& i) {
             auto* series = new SerieName;
             series->modelNames.Add("No.5😀");
             i.series.Add(series);
         }},
        {"第2项 电机功率: ß", [](FanSelProject&, FanSelItem& i) { i.designPower = "5.5ß"; }},
        {"第2项 噪声: 😀", [](FanSelProject&, FanSelItem& i) { i.designNoise = "😀"; }},
        {"第2项 风机类型: ß", [](FanSelProject&, FanSelItem& i) { i.designFanType = "ß"; }},
        {"第2项 系列: ß", [](FanSelProject&, FanSelItem& i) { i.designSeries = "ß"; }},
        {"第2项 双风机: 😀", [](FanSelProject&, FanSelItem& i) { i.designDoubleFan = "😀"; }},
        {"第2项 用途: ß", [](FanSelProject&, FanSelItem& i) { i.useCode = "ß"; }},
        {"第2项 用途名称: ß", [](FanSelProject&, FanSelItem& i) { i.useName = "ß"; }},
        {"第2项 外形图: ß", [](FanSelProject&, FanSelItem& i) { i.drawingName = "ß"; }},
        {"第2项 显示文字: ß", [](FanSelProject&, FanSelItem& i) { i.SetDisplayValue("Extra", "ß"); }},
        {"第2项 电机类型: ß", [](FanSelProject&, FanSelItem& i) { i.motorType = "ß"; }},
        {"第2项 电机品牌: ß", [](FanSelProject&, FanSelItem& i) { i.motorBrand = "ß"; }},
        {"第2项 电机名称: ß", [](FanSelProject&, FanSelItem& i) { i.motorName = "ß"; }},
        {"第2项 电机规格: ß", [](FanSelProject&, FanSelItem& i) { i.SetMotorSpecs("ß"); }},
        {"第2项 附件: ß", [](FanSelProject&, FanSelItem& i) { i.accessories.Add("fj", "FJ-ß"); }},
        {"第2项 出风口形式: ß", [](FanSelProject&, FanSelItem& i) { i.outletForm = "ß"; }},
        {"第2项 传动方式: ß", [](FanSelProject&, FanSelItem& i) { i.arrangement = "ß"; }},
        {"第2项 外形尺寸: ß", [](FanSelProject&, FanSelItem& i) { i.outlineSize = "ß"; }},
    };
    const std::string path = folder.Path() + "p.qnz";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Project().NewUntitled();
        Project().fileName = path;
        AddItem(1);
        FanSelItem* item = AddItem(2);
        c.set(Project(), *item);
        if (!item->displayMap.Exists("Extra"))
            item->RefreshDisplayMap(); // the list's copies of the fields
        dialogs->shown.clear();
        dialogs->answers = {platform::IDNO};
        EXPECT_FALSE(window->btnSaveClick());
        ASSERT_EQ(dialogs->shown.size(), 1u);
        // The one line between the question's head and its end.
        EXPECT_THAT(dialogs->shown[0].text, ::testing::HasSubstr(std::string("：\n") + c.line + "\n\n"));
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST_F(MainWindowTest, AFailedWriteIsOfferedAgainUntilItSucceedsOrTheUserStops)
{
    AddItem(1);
    const std::string target = folder.Path() + "gone/p.qnz"; // its folder does not exist
    Project().fileName = target;
    int failures = 0;
    dialogs->onMessage = [&](const std::string& text) {
        if (text.rfind("Save the file[", 0) == 0 && ++failures == 2)
            fs::create_directories(folder.Path() + "gone"); // the user makes room before answering
    };
    // Each failure: the project's own message, then the question.
    dialogs->answers = {platform::IDOK, platform::IDYES, platform::IDOK, platform::IDYES};
    EXPECT_TRUE(window->btnSaveClick());
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(fs::exists(target));
    // The project reports the failed write, then the window asks whether to try again.
    ASSERT_GE(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "Save the file[" + target + "] fails, whether or not to continue to save? ");
    EXPECT_EQ(dialogs->shown[1].caption, "Error");
    EXPECT_EQ(dialogs->shown[1].flags, platform::MB_YESNO | platform::MB_ICONINFORMATION);

    // Answered No: the command reports that nothing was saved.
    fs::remove_all(folder.Path() + "gone");
    dialogs->onMessage = nullptr;
    dialogs->shown.clear();
    dialogs->answers = {platform::IDOK, platform::IDNO};
    EXPECT_FALSE(window->btnSaveClick());
    EXPECT_EQ(dialogs->shown.size(), 2u);
}

// ---- closing -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseQueryAnswersWithAndWithoutARecoveryCopy)
{
    struct Case {
        const char* name;
        bool recoveryCopy;
        bool items;
        bool titled;
        std::vector<int> answers;
        bool saveDialogAnswered;
        bool closes;
        bool copyRemains;
        bool fileWritten;
    };
    const Case cases[] = {
        {"copy, Cancel", true, true, true, {platform::IDCANCEL}, false, false, true, false},
        {"copy, No", true, true, true, {platform::IDNO}, false, true, false, false},
        {"copy, Yes, titled", true, true, true, {platform::IDYES}, false, true, false, true},
        {"copy, Yes, save dialog cancelled", true, true, false, {platform::IDYES}, false, false, true, false},
        {"copy, Yes, saved through the dialog", true, true, false, {platform::IDYES}, true, true, false, true},
        {"no copy, items, titled: saved unasked", false, true, true, {}, false, true, false, true},
        {"no copy, items, untitled, dialog cancelled", false, true, false, {}, false, false, false, false},
        {"no copy, no items", false, false, false, {}, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project().NewUntitled();
        const std::string target = folder.Path() + "p.qnz";
        fs::remove(target);
        if (c.items)
            AddItem(1);
        if (c.titled) {
            ASSERT_TRUE(Project().SaveToFile(target));
            fs::remove(target);
        }
        if (c.recoveryCopy)
            Project().WriteRecoveryCopy();
        const std::string copy = Project().RecoveryFileName();
        dialogs->shown.clear();
        dialogs->answers = {c.answers.begin(), c.answers.end()};
        dialogs->fileAnswers.clear();
        if (c.saveDialogAnswered)
            dialogs->fileAnswers = {Chosen(target)};
        window->show();
        const bool closed = window->close();
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(fs::exists(copy), c.copyRemains);
        EXPECT_EQ(fs::exists(target), c.fileWritten);
        if (c.recoveryCopy) {
            ASSERT_FALSE(dialogs->shown.empty());
            EXPECT_EQ(dialogs->shown[0].text, "是否保存当前工程");
            EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
        }
        fs::remove(copy);
    }
}

TEST_F(MainWindowTest, TheCloseRequestRunsTheCloseQuery)
{
    AddItem(1);
    Project().WriteRecoveryCopy();
    window->show();
    dialogs->answers = {platform::IDCANCEL};
    window->CloseRequested();
    EXPECT_TRUE(window->isVisible());
    dialogs->answers = {platform::IDNO};
    window->CloseRequested();
    EXPECT_FALSE(window->isVisible());
}

// ---- new and open ------------------------------------------------------------------------------

// Yes to the save question means the user wants the work kept: when that save does not happen
// (the dialog cancelled, or a failed write not tried again) new, open and close all stop and the
// project stays as it was, recovery copy included. After the failed write a close asks whether to
// end without saving, answered No here.
TEST_F(MainWindowTest, YesFollowedByASaveThatDoesNotHappenKeepsTheProjectAndTheProgram)
{
    struct Command {
        const char* name;
        std::function<void(TMainUnit&)> run;
    };
    const Command commands[] = {
        {"new", [](TMainUnit& w) { w.newprjClick(); }},
        {"open", [](TMainUnit& w) { w.btnOpenClick(); }},
        {"close", [](TMainUnit& w) { w.close(); }},
    };
    struct SaveFailure {
        const char* name;
        bool titled; // titled: the write fails; untitled: the save dialog is cancelled
        std::vector<int> answers;
    };
    const SaveFailure failures[] = {
        {"save dialog cancelled", false, {platform::IDYES}},
        {"write failed, not tried again", true, {platform::IDYES, platform::IDOK, platform::IDNO, platform::IDNO}},
    };
    window->InitMainWindow();
    for (const Command& command : commands)
        for (const SaveFailure& failure : failures) {
            SCOPED_TRACE(std::string(command.name) + ", " + failure.name);
            Project().NewUntitled();
            AddItem(1);
            AddItem(2);
            Project().projectName = "kept";
            if (failure.titled) {
                fs::create_directories(folder.Path() + "taken.qnz"); // a folder where the file would go
                Project().fileName = folder.Path() + "taken.qnz";
            }
            // The project page shows the project as the user left it, so saving from it keeps it.
            if (PrjUnit)
                PrjUnit->LoadFromProject();
            Project().WriteRecoveryCopy();
            const std::string copy = Project().RecoveryFileName();
            dialogs->shown.clear();
            dialogs->fileAnswers.clear();
            dialogs->answers = {failure.answers.begin(), failure.answers.end()};
            window->show();
            command.run(*window);
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(Project().GetItemCount(), 2);
            EXPECT_EQ(Project().projectName, "kept");
            EXPECT_TRUE(fs::exists(copy));
            for (const ShownMessage& shown : dialogs->shown)
                EXPECT_NE(shown.kind, ShownMessage::Kind::OpenFile);
            fs::remove(copy);
        }
}


TEST_F(MainWindowTest, NewProjectKeepsTheProjectWhenTheWantedSaveDoesNotHappen)
{
    window->InitMainWindow();
    AddItem(1);
    AddItem(2);
    Project().projectName = "kept";
    // Yes, then the save dialog cancelled: nothing is cleared.
    dialogs->answers = {platform::IDYES};
    window->newprjClick();
    EXPECT_EQ(Project().GetItemCount(), 2);
    EXPECT_EQ(Project().projectName, "kept");
    EXPECT_EQ(dialogs->shown[0].text, "是否保存当前工程");
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
    // Cancel: nothing either.
    dialogs->answers = {platform::IDCANCEL};
    window->newprjClick();
    EXPECT_EQ(Project().GetItemCount(), 2);
    // No: a new untitled project on the project-data page; the recovery copy is gone.
    Project().WriteRecoveryCopy();
    const std::string copy = Project().RecoveryFileName();
    dialogs->answers = {platform::IDNO};
    window->newprjClick();
    EXPECT_EQ(Project().GetItemCount(), 0);
    EXPECT_NE(Project().projectName, "kept");
    EXPECT_TRUE(Project().IsUntitled());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(PrjUnit && !PrjUnit->isHidden());
    // An empty project without a copy is replaced without a question.
    dialogs->shown.clear();
    window->newprjClick();
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(MainWindowTest, OpeningReadsTheChosenFileAndTheWorkbenchDropsTheOldItems)
{
    window->InitMainWindow();
    window->show();
    AddItem(5);
    AddItem(6);
    Project().projectName = "saved";
    const std::string saved = folder.Path() + "saved.qnz";
    ASSERT_TRUE(Project().SaveToFile(saved));
    Project().NewUntitled();
    AddItem(1);
    PrjUnit->GoToWorkbench();
    ASSERT_NE(DgvUnit(), nullptr);
    ASSERT_NE(DgvUnit()->GetCurrentProjectItem(), nullptr);

    // No to the save question, then the file.
    dialogs->answers = {platform::IDNO};
    dialogs->fileAnswers = {Chosen(saved)};
    window->btnOpenClick();
    EXPECT_EQ(dialogs->shown[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONINFORMATION);
    EXPECT_EQ(dialogs->shown[1].kind, ShownMessage::Kind::OpenFile);
    EXPECT_EQ(dialogs->shown[1].caption, "打开工程");
    EXPECT_EQ(dialogs->shown[1].text, "岚朔风机选型工程(*.qnz)|*.qnz");
    EXPECT_EQ(Project().projectName, "saved");
    EXPECT_EQ(Project().GetItemCount(), 2);
    EXPECT_EQ(Project().fileName, saved);
    EXPECT_FALSE(PrjUnit->isHidden());
    EXPECT_TRUE(DgvUnit()->isHidden());
    EXPECT_EQ(DgvUnit()->GetCurrentProjectItem(), Project().items.Get(0));
    EXPECT_EQ(DgvUnit()->lv1->RowCount(), 4);

    // No again and the dialog cancelled: a new untitled project, and the workbench keeps nothing
    // of the items that are gone.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    window->btnOpenClick();
    EXPECT_EQ(Project().GetItemCount(), 0);
    EXPECT_EQ(Project().fileName, FanSelProject::UntitledFileName());
    EXPECT_EQ(DgvUnit()->GetCurrentProjectItem(), nullptr);
    EXPECT_EQ(DgvUnit()->GetRowItem(2), nullptr);
}

TEST_F(MainWindowTest, OpeningFromAnEmptyUntitledProjectAsksNothingAndRemovesItsFiles)
{
    folder.Write("~~NEWFILE", "placeholder");
    Project().WriteRecoveryCopy();
    const std::string copy = Project().RecoveryFileName();
    ASSERT_TRUE(fs::exists(copy));
    window->btnOpenClick();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, ShownMessage::Kind::OpenFile);
    EXPECT_FALSE(fs::exists(folder.Path() + "~~NEWFILE"));
    EXPECT_FALSE(fs::exists(copy));
}

// The list's save dialog proposes the project's name with the list's extension under its own
// title, after a project save and before one alike; the project's own save dialog keeps its title
// and proposal. Both start in the folder last chosen.
TEST_F(MainWindowTest, TheListExportProposesTheProjectsNameAsAWorkbook)
{
    fs::copy(NORVO_SOURCE_DIR "/data/norvo4/lib/Report", folder.Path() + "lib/Report", fs::copy_options::recursive);
    window->InitMainWindow();
    AddItem(1, "M-1");
    Project().projectName = "体育馆";
    const std::string saved = folder.Path() + "存档/体育馆.qnz";
    fs::create_directories(folder.Path() + "存档");

    dialogs->fileAnswers = {std::nullopt, Chosen(saved), std::nullopt};
    window->btnexportClick();
    ASSERT_TRUE(window->btnSaveClick());
    window->btnexportClick();
    ASSERT_EQ(dialogs->saveRequests.size(), 3u);
    struct Expected {
        const char* title;
        const char* fileName;
        std::string folder;
    };
    const Expected expected[] = {
        {"输出工程清单", "体育馆.xlsx", ""},
        {"保存工程", "体育馆.qnz", ""},
        {"输出工程清单", "体育馆.xlsx", platform::ExtractFilePath(saved)},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogs->saveRequests[i].title, expected[i].title);
        EXPECT_EQ(dialogs->saveRequests[i].fileName, expected[i].fileName);
        if (!expected[i].folder.empty()) {
            EXPECT_EQ(dialogs->saveRequests[i].initialDir, expected[i].folder);
        }
    }
    EXPECT_EQ(window->dlgSave1.title, "保存工程");
}

// The open command has cleared the project before the file is read: a file that the loader
// refuses without a word is explained by the window, and the empty project stays.
TEST_F(MainWindowTest, OpeningAFileOfAnotherProgramOrALaterVersionSaysWhy)
{
    window->InitMainWindow();
    window->show();
    AddItem(1);
    Project().projectName = "saved";
    const std::string good = folder.Path() + "good.qnz";
    ASSERT_TRUE(Project().SaveToFile(good));
    std::string later = folder.Read("good.qnz");
    later[24] = 7; // the version after the signature
    struct Case {
        const char* what;
        std::string bytes;
        std::string message; // empty: opened
    };
    const Case cases[] = {
        {"Norvo's project", std::string("\x06\0\0\0GARVEN\x6d\0\0\0", 14), "这是Norvo的工程文件，请用Norvo打开："},
        {"no project file", "plain text", "不是本软件的工程文件，无法打开："},
        {"a later version", later, "工程文件由更新的版本保存，无法打开："},
        {"this program's project", folder.Read("good.qnz"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("open.qnz", c.bytes);
        Project().NewUntitled();
        AddItem(9);
        dialogs->shown.clear();
        dialogs->answers = {platform::IDNO};
        dialogs->fileAnswers = {Chosen(path)};
        window->btnOpenClick();
        ASSERT_EQ(dialogs->shown.size(), c.message.empty() ? 2u : 3u);
        EXPECT_EQ(dialogs->shown[0].text, "是否保存当前工程");
        EXPECT_EQ(dialogs->shown[1].kind, ShownMessage::Kind::OpenFile);
        EXPECT_TRUE(PrjUnit && !PrjUnit->isHidden());
        if (c.message.empty()) {
            EXPECT_EQ(Project().GetItemCount(), 1);
            EXPECT_EQ(Project().projectName, "saved");
            continue;
        }
        EXPECT_EQ(dialogs->shown[2].text, c.message + "\n" + path);
        EXPECT_EQ(dialogs->shown[2].caption, "错误");
        EXPECT_EQ(dialogs->shown[2].flags, unsigned(platform::MB_OK | platform::MB_ICONERROR));
        EXPECT_EQ(Project().GetItemCount(), 0);
        EXPECT_NE(Project().fileName, path);
    }

    // In English, from the language file.
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    const std::string path = folder.Write("open.qnz", later);
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    dialogs->fileAnswers = {Chosen(path)};
    window->btnOpenClick();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().text, "The project file was saved by a newer version and cannot be opened:\n" + path);
    EXPECT_EQ(dialogs->shown.back().caption, "Error");
}

// ---- drawings ----------------------------------------------------------------------------------

class DrawingExportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window->InitMainWindow();
        window->show();
        folder.Write("lib/dwg/A1.dwg", "drawing A1");
        folder.Write("lib/dwg/B2.dwg", "drawing B2");
        folder.Write("store/deep/C3.dwg", "drawing C3");
        AddItem(1, "KT-1", "A1");
        AddItem(2, "KT-2", "B2.dwg");
        AddItem(3, "KT-1", "A1"); // same model as item 1
        AddItem(4, "KT-4", "");       // no drawing
        AddItem(5, "KT-5", "C3.dwg");
        PrjUnit->GoToWorkbench();
        Project().projectName.clear(); // drawings straight into the chosen folder
        target = folder.Path() + "out";
        fs::create_directories(target);
    }
    void Tick(std::initializer_list<int> rows)
    {
        for (int row : rows)
            DgvUnit()->lv1->SetCheckBoxState(1, row, true);
    }
    std::string target;
};

TEST_F(DrawingExportTest, NothingTickedAsksNothing)
{
    EXPECT_EQ(window->ExportCheckedDrawings(), 0);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(DrawingExportTest, OneDrawingPerModelIntoAFolderNamedAfterTheProject)
{
    Project().projectName = "体育馆";
    Tick({2, 3, 4, 5});
    dialogs->folderAnswers = {target};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "图纸保存在");
    const std::string out = target + "/体育馆/";
    EXPECT_EQ(folder.Read("out/体育馆/(1)A1.dwg"), "drawing A1");
    EXPECT_EQ(folder.Read("out/体育馆/(2)B2.dwg"), "drawing B2");
    EXPECT_FALSE(fs::exists(out + "(3)A1.dwg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

TEST_F(DrawingExportTest, AnUnsafeProjectNameStaysOneFolderInsideTheChosenOne)
{
    Project().projectName = "../../escape";
    Tick({2});
    dialogs->folderAnswers = {target};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_EQ(folder.Read("out/.._.._escape/(1)A1.dwg"), "drawing A1");
    EXPECT_FALSE(fs::exists(folder.Path() + "escape"));
    // A name of dots alone: the chosen folder itself.
    Project().projectName = "..";
    dialogs->folderAnswers = {target};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_EQ(folder.Read("out/(1)A1.dwg"), "drawing A1");
}

TEST_F(DrawingExportTest, ADrawingOutsideTheLibraryIsLookedForWhereTheUserPointsAndRemembered)
{
    Tick({6});
    folder.Write("lib/dwg.lst", "/no/such/folder\r\n");
    // A cancelled folder browser gives up the whole export.
    dialogs->folderAnswers = {target, std::nullopt};
    EXPECT_EQ(window->ExportCheckedDrawings(), -1);
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().caption, "选择图纸库所在目录");
    // A folder without it is asked again; one with it in a sub-folder is found and listed.
    fs::create_directory_symlink(folder.Path() + "store", folder.Path() + "store/deep/loop");
    dialogs->shown.clear();
    dialogs->folderAnswers = {target, folder.Path() + "lib", folder.Path() + "store"};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(folder.Read("out/(5)C3.dwg"), "drawing C3");
    EXPECT_EQ(folder.Read("lib/dwg.lst"), "/no/such/folder\r\n" + folder.Path() + "store\r\n");
    // Next time the list finds it without asking.
    dialogs->shown.clear();
    dialogs->folderAnswers = {target};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_EQ(dialogs->shown.size(), 1u);
}

// A folder whose path the list cannot hold would come back from it as another folder and be lost:
// it is not listed, the user is told, and it serves the rest of the run without asking again.
TEST_F(DrawingExportTest, AFolderWhosePathTheListCannotHoldIsNotListedButServesTheRun)
{
    Tick({6});
    folder.Write("lib/dwg.lst", "/no/such/folder\r\n");
    const std::string library = folder.Path() + "Straße 图纸";
    folder.Write("Straße 图纸/deep/C3.dwg", "drawing C3 of the other library");
    dialogs->folderAnswers = {target, library};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_EQ(folder.Read("out/(5)C3.dwg"), "drawing C3 of the other library");
    EXPECT_EQ(folder.Read("lib/dwg.lst"), "/no/such/folder\r\n");
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->shown[2].kind, ShownMessage::Kind::MessageBox);
    EXPECT_EQ(dialogs->shown[2].text, "此图纸库目录的路径含有目录列表不能保存的字符，下次启动后需重新选择：\n" + library);
    EXPECT_EQ(dialogs->shown[2].caption, "警告");
    EXPECT_EQ(dialogs->shown[2].flags, static_cast<unsigned>(platform::MB_OK | platform::MB_ICONWARNING));

    // Later drawings of this run are found there without asking.
    fs::remove(folder.File("out/(5)C3.dwg"));
    dialogs->shown.clear();
    dialogs->folderAnswers = {target};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(folder.Read("out/(5)C3.dwg"), "drawing C3 of the other library");
}

// The folder named after the project is made for the export: when the user gives up, or nothing
// is copied, it goes again; one that was there before stays.
TEST_F(DrawingExportTest, NoEmptyFolderIsLeftWhenNothingWasCopied)
{
    Project().projectName = "体育馆";
    const std::string projectFolder = target + "/体育馆";
    struct Case {
        const char* what;
        std::initializer_list<int> ticked;
        std::deque<std::optional<std::string>> folders;
        int result;
    };
    const Case cases[] = {
        {"library folder browser cancelled", {6}, {target, std::nullopt}, -1},
        {"only items without a drawing", {5}, {target}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int row = 2; row < DgvUnit()->lv1->RowCount(); ++row)
            DgvUnit()->lv1->SetCheckBoxState(1, row, false);
        Tick(c.ticked);
        dialogs->folderAnswers = c.folders;
        EXPECT_EQ(window->ExportCheckedDrawings(), c.result);
        EXPECT_FALSE(fs::exists(projectFolder));
        EXPECT_TRUE(fs::exists(target));
        // A folder of that name made before the export is the user's own.
        fs::create_directory(projectFolder);
        dialogs->folderAnswers = c.folders;
        EXPECT_EQ(window->ExportCheckedDrawings(), c.result);
        EXPECT_TRUE(fs::is_directory(projectFolder));
        fs::remove(projectFolder);
    }
}

TEST_F(DrawingExportTest, AFailedCopyIsReportedAndEndsTheExport)
{
    Tick({2, 3});
    dialogs->folderAnswers = {folder.Path() + "no/such/target"};
    EXPECT_EQ(window->ExportCheckedDrawings(), -1);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_THAT(dialogs->shown[1].text, ::testing::StartsWith("图纸复制失败"));
    EXPECT_THAT(dialogs->shown[1].text, ::testing::HasSubstr("(1)A1.dwg"));
}

TEST_F(DrawingExportTest, WithoutTicksTheCurrentItemsDrawingGoesThroughTheSaveDialog)
{
    dialogs->fileAnswers = {Chosen(target + "/mine")};
    window->btncadClick();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialogs->shown[0].text, "ZIP File(*.dwg)|*.dwg");
    EXPECT_EQ(window->dlgSave1.fileName, "(1)A1.dwg");
    EXPECT_EQ(folder.Read("out/mine.dwg"), "drawing A1");
}

TEST_F(DrawingExportTest, NoItemsOrNoWorkbenchItemMeansNothingToOutput)
{
    Project().NewUntitled();
    window->btncadClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{"无输出项目"});
}

TEST_F(MainWindowTest, EnterGoesToTheWorkbenchOnlyWhileItIsShown)
{
    window->InitMainWindow();
    window->show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(window.get(), &enter); // the project-data page: nothing happens
    EXPECT_TRUE(dialogs->shown.empty());
    PrjUnit->GoToWorkbench();
    ASSERT_NE(DgvUnit(), nullptr);
    window->setFocus();
    QApplication::sendEvent(window.get(), &enter);
    // The workbench's own Enter: an empty flow takes the focus.
    EXPECT_EQ(window->focusWidget(), static_cast<QWidget*>(DgvUnit()->edtFlow));
    EXPECT_TRUE(dialogs->shown.empty());
}

// The program folder as staged: its drawing library holds the drawing of every drawing name of the
// sample catalogue, as readable DXF, so ticked items get their drawings without the user pointing
// to a library.
TEST_F(MainWindowTest, TheStagedLibraryHoldsEveryDrawingTheSampleCatalogueNames)
{
    fs::copy(NORVO4_DIR "/lib/dwg", folder.Path() + "lib/dwg", fs::copy_options::recursive);
    std::ifstream rowsFile(NORVO_SOURCE_DIR "/data/catalogue/outline-drawings/outlines.json");
    const nlohmann::json rows = nlohmann::json::parse(rowsFile)["rows"];
    ASSERT_FALSE(rows.empty());
    window->InitMainWindow();
    window->show();
    std::vector<std::string> names;
    for (const nlohmann::json& row : rows) {
        names.push_back(row["dwgname"].get<std::string>());
        AddItem(static_cast<int>(names.size()), "M-" + std::to_string(names.size()), names.back());
    }
    PrjUnit->GoToWorkbench();
    for (int row = 2; row < DgvUnit()->lv1->RowCount(); ++row)
        DgvUnit()->lv1->SetCheckBoxState(1, row, true);
    Project().projectName = "样本";
    dialogs->folderAnswers = {folder.Path()};
    EXPECT_EQ(window->ExportCheckedDrawings(), 1);
    EXPECT_THAT(Texts(), ::testing::ElementsAre("图纸保存在")) << "the target folder only";
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string copy =
            folder.Path() + "样本/(" + std::to_string(i + 1) + ")" + platform::ChangeFileExt(names[i], ".dwg");
        platform::UserText error;
        const auto drawing = cadimage::Drawing::Load(copy, {}, error);
        ASSERT_TRUE(drawing) << error.Shown();
        // The drawing carries its own dimensions and is titled with its name.
        const std::vector<std::string> texts = drawing->Texts();
        const std::string stem = platform::ChangeFileExt(names[i], "");
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&stem](const std::string& t) { return t.find(stem) != std::string::npos; }));
        const std::string firstValue = rows[i]["V1"].dump();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t == firstValue || t + ".0" == firstValue;
        })) << firstValue;
    }
}

// ---- duty-list import and project list ------------------------------------------------------

namespace {

const char* const DutyListHeader = "序号,设备编号,用途,风机类型,系列,风量,全压,静压,功率,噪声,电机类型,数量,双风机,备注\r\n"
                                   "No.,Tag,Use,Type,Series,Flow,Total,Static,Power,Noise,Motor,Count,Double,Remark\r\n";

} // namespace

// The import reads the chosen file by the chosen type (comma-separated text even when the name ends
// in ".xls"), adds the rows after the project's items and shows them on the workbench; a file that
// cannot be read as the chosen type adds nothing and leaves through the handler's exception.
TEST_F(MainWindowTest, ImportReadsTheChosenFileAsTheChosenTypeAndShowsTheNewItems)
{
    window->InitMainWindow();
    window->show();
    AddItem(1);
    const std::string text = folder.Write(
        "清单.xls", platform::Utf8ToCp936(std::string(DutyListHeader) + "2,送风-2,,,,6000/3000,600\r\n3,排风-3,,,,4000,,250\r\n"));

    dialogs->fileAnswers = {platform::FileDialogResult{text, 2}};
    window->btnImportClick();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].kind, ShownMessage::Kind::OpenFile);
    EXPECT_EQ(dialogs->shown[0].caption, "请选择导入文件");
    EXPECT_EQ(dialogs->shown[0].text, "Excel(*.xls;*.xlsx)|*.xls;*.xlsx|CSV File(*.csv)|*.csv");
    // One information box afterwards: how many items arrived.
    EXPECT_EQ(dialogs->shown[1].kind, ShownMessage::Kind::MessageBox);
    EXPECT_EQ(dialogs->shown[1].text, "已导入2个项目。");
    EXPECT_EQ(dialogs->shown[1].caption, "信息");
    EXPECT_EQ(dialogs->shown[1].flags, platform::MB_OK | platform::MB_ICONINFORMATION);
    ASSERT_EQ(Project().GetItemCount(), 3);
    EXPECT_EQ(Project().items.Get(1)->tagNo, "送风-2");
    EXPECT_EQ(Project().items.Get(1)->flow2, 3000);
    EXPECT_EQ(Project().items.Get(2)->pressureType, 1);
    ASSERT_NE(DgvUnit(), nullptr);
    EXPECT_FALSE(DgvUnit()->isHidden());
    EXPECT_EQ(DgvUnit()->lv1->RowCount(), 5);
    EXPECT_EQ(DgvUnit()->GetRowItem(4), Project().items.Get(2));

    // The same text taken for a workbook is no workbook: nothing is added.
    dialogs->fileAnswers = {platform::FileDialogResult{text, 1}};
    EXPECT_THROW(window->btnImportClick(), platform::Exception);
    EXPECT_EQ(Project().GetItemCount(), 3);
    EXPECT_EQ(DgvUnit()->lv1->RowCount(), 5);

    // A cancelled dialog imports nothing and says nothing more.
    dialogs->shown.clear();
    window->btnImportClick();
    EXPECT_EQ(Project().GetItemCount(), 3);
    EXPECT_EQ(dialogs->shown.size(), 1u);
}

namespace {

// A table of texts that shows nothing: its rows are written at once.
class PlainTable : public ResultGrid {
public:
    int RowCount() const override { return static_cast<int>(cells_.size()); }
    void SetRowCount(int rows) override { cells_.resize(static_cast<std::size_t>(rows), std::vector<std::string>(cols_)); }
    int ColCount() const override { return static_cast<int>(cols_); }
    void SetColCount(int cols) override
    {
        cols_ = static_cast<std::size_t>(cols);
        for (auto& row : cells_) row.resize(cols_);
    }
    int ColWidth(int) const override { return DefaultColWidth; }
    void SetColWidth(int, int) override {}
    std::string Cells(int col, int row) const override
    {
        return row < RowCount() && col < ColCount() ? cells_[row][col] : std::string();
    }
    void SetCells(int col, int row, const std::string& text) override
    {
        if (row >= 0 && row < RowCount() && col >= 0 && col < ColCount()) cells_[row][col] = text;
    }
    void AddCheckBox(int, int, bool) override {}
    void ClearList() override
    {
        cells_.assign(2, std::vector<std::string>(1));
        cols_ = 1;
    }

private:
    std::vector<std::vector<std::string>> cells_;
    std::size_t cols_ = 0;
};

} // namespace

// The workbench list writes the texts of a row of a long imported list when it first needs them.
// Whichever rows are needed first, it then holds what a table written at once holds: every item in
// the row its number names, unticked.
TEST_F(MainWindowTest, AnImportedListShowsEveryRowAsWritingItAtOnceShowsIt)
{
    window->InitMainWindow();
    window->show();
    std::string lines = DutyListHeader;
    for (int n = 1; n <= 60; ++n)
        lines += std::to_string(n) + ",PF-" + std::to_string(n) + ",一般通风,离心风机(皮带),," + std::to_string(9000 - n * 100) +
                 (n % 2 ? ",600," : ",,450") + ",5.5,78,ptdj,2,否," + (n % 3 ? "east" : "west") + "\r\n";
    const std::string list = folder.Write("list.csv", platform::Utf8ToCp936(lines));
    dialogs->fileAnswers = {platform::FileDialogResult{list, 2}};
    window->btnImportClick();
    QApplication::processEvents();
    ASSERT_EQ(Project().GetItemCount(), 60);
    platform::StringGrid& grid = *DgvUnit()->lv1;
    ASSERT_EQ(grid.RowCount(), 62);

    PlainTable table;
    ResultViewMsg view(table, Project());
    ASSERT_TRUE(view.LoadConfigFile(folder.File("lib/data/resultconfig.xml")));
    view.ShowProjectItems();
    ASSERT_EQ(grid.ColCount(), table.ColCount());
    for (int r = grid.RowCount() - 1; r >= 0; --r) {
        for (int c = 0; c < grid.ColCount(); ++c)
            EXPECT_EQ(grid.Cells(c, r), table.Cells(c, r)) << "row " << r << ", column " << c;
        if (r >= 2) {
            EXPECT_EQ(grid.CheckBoxState(1, r), std::optional<bool>(false)) << r;
        }
    }
}

// After an import the user is told, in the program's language, how many items arrived, which rows
// hold a flow or pressure that is not a number above 0 (imported as read, 0, or skipped), and which
// numbered rows lie after the row that ended the list.
TEST_F(MainWindowTest, ImportNamesTheRowsWhoseFlowOrPressureIsNoNumber)
{
    window.reset();
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    window = std::make_unique<TMainUnit>();
    window->InitMainWindow();
    window->show();
    const std::string list = folder.Write(
        "list.csv", platform::Utf8ToCp936(std::string(DutyListHeader) + "1,A,,,,6000,600\r\n2,B,,,,abc,600\r\n"
                                                                        "3,C,,,,5000\r\n4,D,,,,4000,,x\r\n\r\n"
                                                                        "5,E,,,,100,100\r\n"));
    dialogs->fileAnswers = {platform::FileDialogResult{list, 2}};
    window->btnImportClick();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].caption, "Information");
    EXPECT_EQ(dialogs->shown[1].text, "3 items imported.\n"
                                      "Rows not imported because their flow or pressure could not be read: 1.\n"
                                      "In these rows the flow or pressure is not a number above 0; please check them:\n"
                                      "Row 4: flow\n"
                                      "Row 5: pressure (row not imported)\n"
                                      "Row 6: pressure\n"
                                      "The list ends at row 7 (a blank row or a row without a number).\n"
                                      "Numbered rows after it that were not imported (1):\n"
                                      "Row 8");
    EXPECT_EQ(Project().GetItemCount(), 3);
    EXPECT_EQ(Project().items.Get(1)->flow, 0);
}

// A duty list in UTF-8 brings characters the file cannot hold into fields the user never typed.
TEST_F(MainWindowTest, TextsOfAnImportedDutyListThatTheFileCannotHoldAreNamedBeforeTheSave)
{
    window->InitMainWindow();
    window->show();
    const std::string list = folder.Write(
        "list.csv", "\xEF\xBB\xBF" + std::string(DutyListHeader) + "1,PF-1,,,,6000,600,,5.5ß,65😀,YE3ß,1,,\r\n");
    dialogs->fileAnswers = {platform::FileDialogResult{list, 2}};
    window->btnImportClick();
    ASSERT_EQ(Project().GetItemCount(), 1);
    const std::string path = folder.Path() + "p.qnz";
    Project().fileName = path;

    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    EXPECT_FALSE(window->btnSaveClick());
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_THAT(dialogs->shown[0].text,
                ::testing::HasSubstr("：\n第1项 电机功率: ß\n第1项 噪声: 😀\n第1项 电机类型: ß\n\n"));
    EXPECT_FALSE(fs::exists(path));

    // Yes: saved as the user was told, with "?" in their place.
    dialogs->answers = {platform::IDYES};
    EXPECT_TRUE(window->btnSaveClick());
    Project().NewUntitled();
    ASSERT_TRUE(Project().LoadFromFile(path));
    EXPECT_EQ(Project().items.Get(0)->designPower, "5.5?");
    EXPECT_EQ(Project().items.Get(0)->designNoise, "65?");
}

// "整体输出" writes the project list as a workbook named ".xlsx" and opens it; an existing file is
// replaced only after Yes.
TEST_F(MainWindowTest, ExportWritesTheProjectListWorkbookAndOpensIt)
{
    fs::copy(NORVO_SOURCE_DIR "/data/norvo4/lib/Report", folder.Path() + "lib/Report", fs::copy_options::recursive);
    window->InitMainWindow();
    AddItem(1, "M-1");
    const std::string target = folder.Path() + "清单.xlsx";

    dialogs->fileAnswers = {Chosen(folder.Path() + "清单")};
    window->btnexportClick();
    ASSERT_GE(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialogs->shown[0].text, "Excel File(*.xlsx)|*.xlsx");
    EXPECT_EQ(dialogs->shown[0].caption, "输出工程清单");
    ASSERT_TRUE(platform::FileExists(target));
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, target);

    // No to replacing it: the file stays as it was and nothing is opened.
    folder.Write("清单.xlsx", "old");
    dialogs->shown.clear();
    dialogs->fileAnswers = {Chosen(target)};
    dialogs->answers = {platform::IDNO};
    window->btnexportClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"输出工程清单", "文件已经存在，是否替换?"}));
    EXPECT_EQ(folder.Read("清单.xlsx"), "old");
    EXPECT_EQ(processes->started.size(), 1u);

    dialogs->fileAnswers = {Chosen(target)};
    dialogs->answers = {platform::IDYES};
    window->btnexportClick();
    EXPECT_NE(folder.Read("清单.xlsx"), "old");
    EXPECT_EQ(processes->started.size(), 2u);
}
