// The splash, about, help and project parameters windows of Norvo.
#include "classic/app/AboutBox.h"
#include "classic/app/LogWin.h"
#include "classic/app/ProjectParam.h"
#include "classic/app/ViewRemark.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Dialogs.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/support/FormKeys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using norvo_test::NorvoFolder;

namespace {

// This is the English language file. MissingFormKeys checks a form against it, and the tests
// expect no key of the form to be missing.
constexpr const char* EnglishFile = NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg";

// Runs `inspect` on the modal window once it is open, then closes it.
template <class Window>
void WhenModal(std::function<void(Window&)> inspect)
{
    // A zero-delay timer runs only once the event loop turns, which happens inside the modal
    // window's own loop. So WhenModal must be called before the call that opens the window.
    QTimer::singleShot(0, [inspect] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        // An ASSERT here returns from the lambda only, so callers keep a flag of their own to
        // prove the window was seen.
        ASSERT_NE(window, nullptr);
        inspect(*window);
        // Closing ends the modal loop, so the opening call returns to the test.
        window->close();
    });
}

} // namespace

TEST(NorvoSplash, FadesOutInTenStepsOnTopOfEverything)
{
    NorvoFolder folder;
    folder.Picture("lib/img/loading.jpg", 52, 36, Qt::darkBlue, "JPEG");
    folder.Settings();
    // FadeStep is shared by every splash and grows while it fades, so it is set to 1 here and set
    // back at the end.
    classic::TLogWin::FadeStep() = 1;
    classic::TLogWin splash;
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.size(), QSize(523, 362));
    EXPECT_EQ(splash.Image2->pixmap().size(), QSize(52, 36));
    // The 100 ms interval is only checked; the test drives each tick by calling tmr1Timer itself.
    EXPECT_EQ(splash.tmr1->interval(), 100);
    EXPECT_FALSE(splash.tmr1->isActive());
    splash.show();
    splash.StartFade();
    EXPECT_TRUE(splash.tmr1->isActive());

    // The expected alphas fall from 255 by 5, 9, 13 and so on up to 41. This is a step growing by
    // 4 from the starting 1, ending at the 41 that FadeStep holds afterwards.
    const int alphas[] = {250, 241, 228, 211, 190, 165, 136, 103, 66, 25};
    for (int tick = 0; tick < 10; ++tick) {
        EXPECT_TRUE(splash.isVisible()) << tick;
        splash.tmr1Timer();
        EXPECT_EQ(splash.AlphaBlendValue(), alphas[tick]) << tick;
        EXPECT_NEAR(splash.windowOpacity(), alphas[tick] / 255.0, 0.01) << tick;
    }
    // After the tenth tick the splash is hidden and its timer stopped.
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.tmr1->isActive());
    EXPECT_EQ(classic::TLogWin::FadeStep(), 41);
    classic::TLogWin::FadeStep() = 1;
}

TEST(NorvoSplash, AMissingPictureShowsNothing)
{
    NorvoFolder folder;
    folder.Settings();
    classic::TLogWin splash;
    // Without loading.jpg the picture stays empty, yet the splash still shows.
    EXPECT_TRUE(splash.Image2->pixmap().isNull());
    splash.show();
    EXPECT_TRUE(splash.isVisible());
}

TEST(NorvoAbout, ShowsTheProductAndClosesOnReturn)
{
    NorvoFolder folder;
    classic::TAboutBox about;
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(about.size(), QSize(328, 130));
    EXPECT_EQ(about.Label1->text(), "岚朔风机有限公司选型软件");
    EXPECT_EQ(about.Label2->text(), "V4.0");
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    about.show();
    about.suiButton1->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_THAT(testsupport::MissingFormKeys(&about, EnglishFile), ::testing::IsEmpty());
}

TEST(NorvoAbout, InEnglish)
{
    NorvoFolder folder("en");
    classic::TAboutBox about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.suiButton1->text(), "Back");
}

TEST(NorvoHelp, ThePageOfTheNameAndLanguageIsShown)
{
    NorvoFolder folder("en");
    // Pages are named by series and language code; only the English one should be opened here.
    folder.Write("lib/RemarkHTML/ABC_en.html", "<html><body><h1>ABC fans</h1><p>English page</p></body></html>");
    folder.Write("lib/RemarkHTML/ABC_cn.html", "<html><body><p>中文</p></body></html>");
    platform::ScopedScriptedDialogs dialogs;
    bool shown = false;
    WhenModal<classic::TViewRemark>([&](classic::TViewRemark& window) {
        shown = true;
        // The title given to ShowRemarkPage is used as it stands, whatever the language.
        EXPECT_EQ(window.windowTitle(), "ABC 系列");
        EXPECT_EQ(window.Notebook1->currentIndex(), 0);
        EXPECT_EQ(window.CppWebBrowser1->source().toLocalFile().toStdString(), folder.File("lib/RemarkHTML/ABC_en.html"));
        EXPECT_THAT(window.CppWebBrowser1->toPlainText().toStdString(), ::testing::HasSubstr("English page"));
        EXPECT_EQ(window.size(), QSize(696, 460));
    });
    // ShowRemarkPage blocks in the modal window's loop until the queued check closes it.
    classic::ShowRemarkPage("ABC", "ABC 系列");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST(NorvoHelp, WithoutThePageOfTheLanguageAMessageIsShown)
{
    // Joined as given, the third name would reach the existing ABC_cn.html through "..", yet the
    // message is shown. So path parts in a name find no page.
    const struct {
        const char* language;
        const char* name;
        const char* text;
        const char* caption;
    } cases[] = {
        {"en", "ABC", "No description document", "Error"}, // only the Chinese page exists
        {"cn", "XYZ", "无此说明信息文档", "错误"},
        {"cn", "../RemarkHTML/ABC", "无此说明信息文档", "错误"}, // a name is a plain file name
    };
    for (const auto& c : cases) {
        // Each case gets its own folder in its language and its own dialog script, so one case's
        // message never counts in the next.
        NorvoFolder folder(c.language);
        folder.Write("lib/RemarkHTML/ABC_cn.html", "<html><body>中文</body></html>");
        platform::ScopedScriptedDialogs dialogs;
        classic::ShowRemarkPage(c.name, "title");
        ASSERT_EQ(dialogs->shown.size(), 1u) << c.name;
        EXPECT_EQ(dialogs->shown[0].text, c.text);
        EXPECT_EQ(dialogs->shown[0].caption, c.caption);
        // A missing page shows a warning box, not an error box.
        EXPECT_EQ(dialogs->shown[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
    }
}

TEST(NorvoHelp, TheShippedPagesOfEverySampleSeriesInBothLanguages)
{
    // Every sample series must ship a page named <series>_<language>.html in both languages.
    for (const char* series : {"KT4-72", "KT11-74", "MOXT", "KD-11", "KA-35", "KAE-45", "KP-100"})
        for (const char* language : {"cn", "en"}) {
            const std::string page = std::string(NORVO_CLASSIC_DIR) + "/lib/RemarkHTML/" + series + "_" + language + ".html";
            EXPECT_TRUE(platform::FileExists(page)) << page;
        }
}

namespace {

void FillHeader(classic::FanSelProject& project)
{
    project.Name = "泵房改造";
    // CreateTime counts days from 1899-12-30, the zero that DateTimesAsText checks, so the .5 is
    // noon.
    project.CreateTime = 45123.5; // 2023-07-16 12:00:00
    project.CreateUser = "王工";
    project.Customer = "客户";
    project.LinkMan = "李";
    project.Fax = "010-1";
    project.Tel = "010-2";
    // The stored remark uses CRLF; the dialog shows it with plain line feeds and writes CRLF back.
    project.Remark = "第一行\r\n第二行";
    // Starting unmodified lets the OK test see the flag being set.
    project.Modified = false;
}

} // namespace

TEST(NorvoProjectParameters, ShowsTheHeaderAndWritesItBackOnOk)
{
    NorvoFolder folder;
    classic::FanSelProject project;
    FillHeader(project);
    classic::TProjectParam dialog(project);
    EXPECT_EQ(dialog.windowTitle(), "工程参数");
    EXPECT_EQ(dialog.size(), QSize(470, 296));
    EXPECT_EQ(dialog.suiEdit2->text(), "泵房改造");
    EXPECT_EQ(dialog.Label4->text(), "2023-07-16 12:00:00");
    EXPECT_EQ(dialog.suiEdit1->text(), "王工");
    EXPECT_EQ(dialog.suiEdit3->text(), "客户");
    EXPECT_EQ(dialog.suiEdit4->text(), "李");
    EXPECT_EQ(dialog.suiEdit5->text(), "010-1");
    EXPECT_EQ(dialog.suiEdit6->text(), "010-2");
    EXPECT_EQ(dialog.suiMemo1->toPlainText(), "第一行\n第二行");
    EXPECT_THAT(testsupport::MissingFormKeys(&dialog, EnglishFile), ::testing::IsEmpty());

    dialog.suiEdit2->setText("新名称");
    dialog.suiEdit6->setText("");
    dialog.suiMemo1->setPlainText("A\nB\n");
    dialog.suiButton1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project.Name, "新名称");
    EXPECT_EQ(project.Tel, "");
    // Each line feed written back becomes CRLF, the trailing one included.
    EXPECT_EQ(project.Remark, "A\r\nB\r\n");
    // Fields the test left alone keep their values, and OK marks the project modified.
    EXPECT_EQ(project.CreateUser, "王工");
    EXPECT_DOUBLE_EQ(project.CreateTime, 45123.5);
    EXPECT_TRUE(project.Modified);
}

TEST(NorvoProjectParameters, OkWithoutChangesKeepsEveryField)
{
    NorvoFolder folder;
    classic::FanSelProject project;
    FillHeader(project);
    classic::FanSelProject before;
    FillHeader(before);
    classic::TProjectParam dialog(project);
    dialog.suiButton1->click();
    // Pointers to members let one check cover each text field. They must all share one type for
    // the braced list to deduce.
    for (auto field : {&classic::FanSelProject::Name, &classic::FanSelProject::CreateUser, &classic::FanSelProject::Remark,
                       &classic::FanSelProject::Customer, &classic::FanSelProject::LinkMan,
                       &classic::FanSelProject::Tel, &classic::FanSelProject::Fax})
        EXPECT_EQ(project.*field, before.*field);
}

TEST(NorvoProjectParameters, CancelChangesNothing)
{
    NorvoFolder folder;
    classic::FanSelProject project;
    FillHeader(project);
    classic::TProjectParam dialog(project);
    dialog.suiEdit2->setText("x");
    dialog.suiEdit3->setText("y");
    dialog.suiMemo1->setPlainText("z");
    // Cancel rejects the dialog and leaves every edited field and the modified flag as they were.
    dialog.suiButton2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(project.Name, "泵房改造");
    EXPECT_EQ(project.Customer, "客户");
    EXPECT_EQ(project.Remark, "第一行\r\n第二行");
    EXPECT_FALSE(project.Modified);
}

TEST(NorvoProjectParameters, DateTimesAsText)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {45123.5, "2023-07-16 12:00:00"},
        {45123.999999999, "2023-07-17 00:00:00"}, // rounds into the next day
        {36526.75, "2000-01-01 18:00:00"},
    };
    // 0.75 of a day is 18:00. A fraction of 0.000000001 of a day is under a millisecond, which is
    // why the third case shows the next midnight.
    for (const auto& c : cases)
        EXPECT_EQ(classic::DateTimeText(c.value), c.text) << c.value;
}

TEST(NorvoProjectParameters, InEnglishTheProjectsTextsStay)
{
    NorvoFolder folder("en");
    classic::FanSelProject project;
    FillHeader(project);
    classic::TProjectParam dialog(project);
    // The dialog's own texts are translated, while the project's texts and the date stay as
    // stored.
    EXPECT_EQ(dialog.windowTitle(), "Project data");
    EXPECT_EQ(dialog.suiButton2->text(), "Cancel");
    EXPECT_EQ(dialog.suiEdit2->text(), "泵房改造");
    EXPECT_EQ(dialog.suiEdit6->text(), "010-2");
    EXPECT_EQ(dialog.Label4->text(), "2023-07-16 12:00:00");
}
