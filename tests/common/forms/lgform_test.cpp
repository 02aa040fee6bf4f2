/*
 * Tests CLgForm, which walks a form's controls and looks up each translatable text under a key.
 * The key is made from the control's object name and the kind of text, such as Caption, Hint,
 * Text, item_N, Index_N, Column_N or actionbar ids, and is looked up in the group "form_" plus the
 * form's name. CLgForm also applies the current language's font to the form. The fixture writes a
 * config and two language files into a temporary program folder. Start then begins the
 * CMultiLanguage service and loads that config, and SetLanguage(..., true) re-applies every
 * registered translator. Keys can also be listed through testsupport::FormKeys without the service
 * and without touching the form.
 */
#include "common/forms/LgForm.h"

#include "platform/base/Dialogs.h"
#include "platform/base/FontMap.h"
#include "platform/base/Paths.h"
#include "platform/gui/Fonts.h"
#include "tests/support/FormKeys.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The sources hold Chinese literals as UTF-8; Q makes Qt strings of them and S turns Qt text back
// for comparison with std::string literals.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
std::string S(const QString& s) { return s.toStdString(); }

// A form with one control of every kind the translator knows, named as a designed form would be.
struct TestForm {
    // Owns the whole widget tree; the pointer fields below point into it and go with it.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QPushButton* button;
    QLineEdit* edit;
    QComboBox* combo;
    QComboBox* myCombo;
    QComboBox* otherCombo;
    QListWidget* list;
    QTreeWidget* view;
    QGroupBox* radios;
    QLabel* inFrame;
    QAction* english;
    QTabWidget* tabs;

    TestForm()
    {
        QWidget* f = form.get();
        f->setObjectName("LogWin");
        f->setWindowTitle(Q("登录"));
        // Children inherit this design font; the font tests read it back from the button.
        f->setFont(platform::DesignFont("宋体", 9));
        button = new QPushButton(Q("空调风机"), f);
        button->setObjectName("ImageButton1");
        button->setToolTip(Q("选择空调风机"));
        (new QLabel(f))->setObjectName("Label1"); // empty caption: never looked up
        auto* panel = new QWidget(f);              // an unnamed container is walked through
        // Inside an unnamed panel, yet keyed as Edit1_Text directly under the form.
        edit = new QLineEdit(Q("风量"), panel);
        edit->setObjectName("Edit1");
        combo = new QComboBox(f);
        combo->setObjectName("cmbType");
        // The empty middle item is still keyed as cmbType_item_1, and index 2 is the selection
        // that must survive translation.
        combo->addItems({Q("离心"), Q(""), Q("轴流")});
        combo->setCurrentIndex(2);
        myCombo = new QComboBox(f);
        myCombo->setObjectName("cmbPic");
        // The design class makes this a combo whose items are keyed; TPicComboBox below gets only
        // Hint and Text keys.
        myCombo->setProperty("designClass", "TMyComboBox");
        myCombo->addItem(Q("图片"));
        otherCombo = new QComboBox(f);
        otherCombo->setObjectName("cmbOther");
        otherCombo->setProperty("designClass", "TPicComboBox");
        otherCombo->setEditable(true);
        otherCombo->addItem(Q("项"));
        otherCombo->setToolTip(Q("提示"));
        list = new QListWidget(f);
        list->setObjectName("lstUnits");
        list->addItems({Q("一"), Q("二")});
        view = new QTreeWidget(f);
        view->setObjectName("lvResult");
        view->setHeaderLabels({Q("型号"), Q("风量")});
        radios = new QGroupBox(Q("单位"), f);
        radios->setObjectName("rgUnit");
        // As a TRadioGroup, the box gives a Caption key and one Index_N key per radio button.
        radios->setProperty("designClass", "TRadioGroup");
        new QRadioButton(Q("公制"), radios);
        new QRadioButton(Q("英制"), radios);
        auto* frame = new QWidget(f);
        frame->setObjectName("Frame1");
        // Marks a frame: its children are not keyed for this form, so Label9 is never looked up.
        frame->setProperty("lgFrame", true);
        inFrame = new QLabel(Q("框架内"), frame);
        inFrame->setObjectName("Label9");
        auto* memo = new QPlainTextEdit(Q("备注"), f);
        // The expected key list has no Memo1 entry.
        memo->setObjectName("Memo1");
        tabs = new QTabWidget(f);
        tabs->setObjectName("pgc");
        // A tab page is keyed by its own name with its tab text, giving tsBase_Caption.
        auto* page = new QWidget;
        page->setObjectName("tsBase");
        tabs->addTab(page, Q("基本"));
        auto* menu = new QMenu(f);
        menu->setObjectName("pm1");
        // Menu actions are keyed by their own object names, in the order they were added.
        menu->addAction(Q("中文"))->setObjectName("CnMenu");
        english = menu->addAction(Q("English"));
        english->setObjectName("EnMenu");
    }
};

// Keeps only key and text of each LgFormKey, so ElementsAre can compare plain pairs.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<LgFormKey>& keys)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& k : keys)
        out.emplace_back(k.key, k.text);
    return out;
}

// Counts LanguageRefreshMessage events that reach a form.
class RefreshCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == LanguageRefreshEvent())
            ++count;
        // Returning false lets the event still reach the form.
        return false;
    }
};

// cn names no font, and en names Arial with a size change of 2 points.
const char* kConfig = "[setting]\r\ndefault=cn\r\n[cn]\r\nfilename=cn.lg\r\n[en]\r\nfilename=en.lg\r\nfont-name=Arial\r\ndissize=2\r\n";

// Label9_Caption and cmbOther_item_0 are present only to show that they are never applied.
// lstUnits_Index_0 is absent, so that item keeps its text.
const char* kEnglish = R"(<root><trans><group name="form_LogWin">
  <item name="LogWin_Caption" value="Log in"/>
  <item name="ImageButton1_Caption" value="Air-Conditioning Fans"/>
  <item name="ImageButton1_Hint" value="Choose air-conditioning fans"/>
  <item name="Edit1_Text" value="Flow"/>
  <item name="cmbType_item_0" value="Centrifugal"/>
  <item name="cmbType_item_2" value="Axial"/>
  <item name="cmbPic_item_0" value="Picture"/>
  <item name="cmbOther_Hint" value="Hint"/>
  <item name="cmbOther_Text" value="Item"/>
  <item name="cmbOther_item_0" value="Item"/>
  <item name="lstUnits_Index_1" value="Two"/>
  <item name="lvResult_Column_0" value="Model"/>
  <item name="rgUnit_Caption" value="Units"/>
  <item name="rgUnit_Index_0" value="Metric"/>
  <item name="Label9_Caption" value="never asked"/>
  <item name="tsBase_Caption" value="Basic"/>
  <item name="EnMenu_Caption" value="English!"/>
</group></trans></root>)";

// The Chinese file maps the keys back, as a collection template does.
const char* kChinese = R"(<root><trans><group name="form_LogWin">
  <item name="LogWin_Caption" value="登录"/>
  <item name="ImageButton1_Caption" value="空调风机"/>
  <item name="ImageButton1_Hint" value="选择空调风机"/>
  <item name="Edit1_Text" value="风量"/>
  <item name="cmbType_item_0" value="离心"/>
  <item name="cmbType_item_2" value="轴流"/>
  <item name="cmbPic_item_0" value="图片"/>
  <item name="lstUnits_Index_1" value="二"/>
  <item name="lvResult_Column_0" value="型号"/>
  <item name="rgUnit_Caption" value="单位"/>
  <item name="rgUnit_Index_0" value="公制"/>
  <item name="tsBase_Caption" value="基本"/>
  <item name="EnMenu_Caption" value="English"/>
</group></trans></root>)";

class LgFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Language files are found under the program folder, so it points at the temporary one.
        platform::SetProgramFolder(folder.Path());
        CMultiLanguage::SetCollectMode(true);
        folder.Write("lib/lg/config.ini", kConfig);
        folder.Write("lib/lg/en.lg", kEnglish);
        folder.Write("lib/lg/cn.lg", kChinese);
    }
    void TearDown() override
    {
        // Shuts the service down so the next test's Start begins from nothing.
        CMultiLanguage::Shutdown();
        platform::SetProgramFolder("");
    }
    void Start(LgRevision revision)
    {
        // The service is started before its config is loaded.
        CMultiLanguage::Startup(revision);
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    }

    TempFolder folder;
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(LgFormTest, ListsEveryKeyInLookUpOrderWithoutChangingTheForm)
{
    TestForm t;
    // The service was never started: listing keys needs no language.
    const auto keys = testsupport::FormKeys(t.form.get());
    EXPECT_THAT(Pairs(keys), ElementsAre(
        std::pair<std::string, std::string>{"LogWin_Caption", "登录"},
        std::pair<std::string, std::string>{"ImageButton1_Caption", "空调风机"},
        std::pair<std::string, std::string>{"ImageButton1_Hint", "选择空调风机"},
        std::pair<std::string, std::string>{"Edit1_Text", "风量"},
        std::pair<std::string, std::string>{"cmbType_item_0", "离心"},
        std::pair<std::string, std::string>{"cmbType_item_1", ""}, // empty items are asked for
        std::pair<std::string, std::string>{"cmbType_item_2", "轴流"},
        std::pair<std::string, std::string>{"cmbPic_item_0", "图片"},
        std::pair<std::string, std::string>{"cmbOther_Hint", "提示"},
        std::pair<std::string, std::string>{"cmbOther_Text", "项"}, // no items: not a known combo class
        std::pair<std::string, std::string>{"lstUnits_Index_0", "一"},
        std::pair<std::string, std::string>{"lstUnits_Index_1", "二"},
        std::pair<std::string, std::string>{"lvResult_Column_0", "型号"},
        std::pair<std::string, std::string>{"lvResult_Column_1", "风量"},
        std::pair<std::string, std::string>{"rgUnit_Caption", "单位"},
        std::pair<std::string, std::string>{"rgUnit_Index_0", "公制"},
        std::pair<std::string, std::string>{"rgUnit_Index_1", "英制"},
        std::pair<std::string, std::string>{"tsBase_Caption", "基本"},
        std::pair<std::string, std::string>{"CnMenu_Caption", "中文"},
        std::pair<std::string, std::string>{"EnMenu_Caption", "English"}));
    // Listing keys left the texts and the selection as they were.
    EXPECT_EQ(S(t.button->text()), "空调风机");
    EXPECT_EQ(t.combo->currentIndex(), 2);
    EXPECT_THAT(testsupport::FormKeyNames(t.form.get()), ::testing::Contains("EnMenu_Caption"));
}

TEST_F(LgFormTest, TranslatesToEnglishAndBackWithFonts)
{
    Start(LgRevision::Current);
    TestForm t;
    const QFont designFont = t.button->font();
    CLgForm translator;
    // Binding under the default cn applies cn texts, which equal the design's.
    translator.SetForm(t.form.get());
    EXPECT_EQ(translator.GroupName(), "form_LogWin");
    EXPECT_EQ(S(t.button->text()), "空调风机");
    EXPECT_EQ(t.button->font().pixelSize(), designFont.pixelSize()) << "宋体 in a 宋体 language keeps its size";

    // The true argument re-applies every registered translator, so the form changes with no call
    // on it.
    CMultiLanguage::GetInstance().SetLanguage("en", true);
    EXPECT_EQ(S(t.form->windowTitle()), "Log in");
    EXPECT_EQ(S(t.button->text()), "Air-Conditioning Fans");
    EXPECT_EQ(S(t.button->toolTip()), "Choose air-conditioning fans");
    EXPECT_EQ(S(t.edit->text()), "Flow");
    EXPECT_EQ(S(t.combo->itemText(0)), "Centrifugal");
    EXPECT_EQ(S(t.combo->itemText(2)), "Axial");
    EXPECT_EQ(t.combo->currentIndex(), 2) << "the selection survives";
    EXPECT_EQ(S(t.myCombo->itemText(0)), "Picture");
    EXPECT_EQ(S(t.otherCombo->itemText(0)), "项") << "a class other than the known combos keeps its items";
    EXPECT_EQ(S(t.otherCombo->toolTip()), "Hint");
    EXPECT_EQ(S(t.list->item(0)->text()), "一");
    EXPECT_EQ(S(t.list->item(1)->text()), "Two");
    EXPECT_EQ(S(t.view->headerItem()->text(0)), "Model");
    EXPECT_EQ(S(t.radios->title()), "Units");
    EXPECT_EQ(S(t.radios->findChildren<QRadioButton*>()[0]->text()), "Metric");
    EXPECT_EQ(S(t.inFrame->text()), "框架内") << "what a frame holds is the frame's";
    EXPECT_EQ(S(t.tabs->tabText(0)), "Basic");
    EXPECT_EQ(S(t.english->text()), "English!");
    const QString arial = QString::fromStdString(platform::MapFontFamily("Arial"));
    EXPECT_EQ(t.button->font().family(), arial);
    EXPECT_EQ(t.form->font().family(), arial);
    // The design's 9 points plus en's 2 give 11 whole points, shown as pixels at 96 dpi.
    EXPECT_EQ(t.button->font().pixelSize(), platform::PointsToPixels96(9 + 2));

    translator.SetForm(t.form.get()); // the same language again: the size changes once
    EXPECT_EQ(t.button->font().pixelSize(), platform::PointsToPixels96(9 + 2));

    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    EXPECT_EQ(S(t.form->windowTitle()), "登录");
    EXPECT_EQ(S(t.button->text()), "空调风机");
    EXPECT_EQ(S(t.combo->itemText(0)), "离心");
    EXPECT_EQ(S(t.list->item(1)->text()), "二");
    EXPECT_EQ(S(t.tabs->tabText(0)), "基本");
    // Switching back touches only keys cn has; cmbOther_Hint stays as en left it.
    EXPECT_EQ(S(t.otherCombo->toolTip()), "Hint") << "a key the language lacks keeps the previous language's text";
    EXPECT_EQ(t.button->font().family(), QString::fromStdString(platform::MapFontFamily("宋体")));
    // The size stays at 11 because cn adds no size change.
    EXPECT_EQ(t.button->font().pixelSize(), platform::PointsToPixels96(9 + 2)) << "cn adds nothing";
}

// A language's size change goes with a change of the design's face name, never of the installed
// family that draws it, and is added to whole points: "Tahoma" and "Arial" (one installed family)
// are two faces, so are "宋体" and "微软雅黑", and a design font of 11 pixels is 8 points.
TEST_F(LgFormTest, FontsChangeByDesignFaceAndWholePoints)
{
    // Holds Chinese face names, so it is written in code page 936; cn moves to 微软雅黑 with −1 point,
    // and en to Arial with +1.
    folder.WriteCp936("lib/lg/config.ini", "[setting]\r\ndefault=cn\r\n[cn]\r\nfilename=cn.lg\r\nfont-name=微软雅黑\r\n"
                                           "dissize=-1\r\n[en]\r\nfilename=en.lg\r\nfont-name=Arial\r\ndissize=1\r\n");
    struct Step {
        const char* language; // switched to before the step; empty: the same language applied again
        // The expected whole points of each label after the step. For example, in the cn run Arial
        // 9 becomes 微软雅黑 at 9 − 1 = 8, then Arial again at 8 + 1 = 9; in the en run it starts as
        // Arial, so nothing changes and it stays 9.
        int points[4];        // Tahoma 8, Arial 9, 宋体 9, Tahoma of 11 pixels
    };
    const struct {
        const char* start;
        std::vector<Step> steps;
    } runs[] = {
        {"cn", {{"", {7, 8, 8, 7}}, {"en", {8, 9, 9, 8}}, {"", {8, 9, 9, 8}}, {"cn", {7, 8, 8, 7}}}},
        {"en", {{"", {9, 9, 10, 9}}, {"", {9, 9, 10, 9}}, {"cn", {8, 8, 9, 8}}, {"en", {9, 9, 10, 9}}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string("starting in ") + run.start);
        Start(LgRevision::Current);
        CMultiLanguage::GetInstance().SetLanguage(run.start, true);
        { // the form and its translator go before the service
            QWidget form;
            form.setObjectName("LogWin");
            QFont pixels(Q("Tahoma"));
            pixels.setPixelSize(11);
            const QFont design[] = {platform::DesignFont("Tahoma", 8), platform::DesignFont("Arial", 9),
                                    platform::DesignFont("宋体", 9), pixels};
            std::vector<QLabel*> labels;
            for (int i = 0; i < 4; ++i) {
                labels.push_back(new QLabel(Q("字"), &form));
                labels.back()->setObjectName(QString("Label%1").arg(i));
                labels.back()->setFont(design[i]);
            }
            // Each run's first step is an empty language, so the translator is bound there through
            // SetForm.
            CLgForm translator;
            for (const Step& step : run.steps) {
                if (*step.language)
                    CMultiLanguage::GetInstance().SetLanguage(step.language, true);
                else
                    translator.SetForm(&form);
                // Every label ends in the current language's face, whatever its design face was.
                const std::string face = CMultiLanguage::GetInstance().GetCurrentParam()->fontName;
                for (int i = 0; i < 4; ++i) {
                    SCOPED_TRACE(std::string("after ") + (*step.language ? step.language : "applying again") + ", font " +
                                 std::to_string(i));
                    const QFont f = labels[static_cast<std::size_t>(i)]->font();
                    EXPECT_EQ(platform::WholePoints(f), step.points[i]);
                    EXPECT_EQ(f.pixelSize(), platform::PointsToPixels96(step.points[i]));
                    EXPECT_EQ(platform::DesignFace(f), face);
                    EXPECT_EQ(S(f.family()), platform::MapFontFamily(face)) << "drawn in the installed family";
                }
            }
        }
        // Each run starts its own service.
        CMultiLanguage::Shutdown();
    }
}

// The design's face rides behind the installed family: the font drawn is the installed one.
TEST(DesignFonts, CarryTheFaceButDrawTheInstalledFamily)
{
    for (const char* face : {"宋体", "微软雅黑", "Tahoma", "Arial"}) {
        SCOPED_TRACE(face);
        const QFont design = platform::DesignFont(face, 9);
        EXPECT_EQ(platform::DesignFace(design), face);
        EXPECT_EQ(platform::WholePoints(design), 9);
        const QFont installed(QString::fromStdString(platform::MapFontFamily(face)));
        // QFontInfo compares the families actually resolved for drawing.
        EXPECT_EQ(QFontInfo(design).family(), QFontInfo(installed).family());
    }
    QFont direct(Q("Tahoma"));
    direct.setPixelSize(11);
    EXPECT_EQ(platform::DesignFace(direct), "Tahoma") << "a font named by the design's face";
    // 11 pixels at 96 dpi is 8.25 points, cut to 8 whole points.
    EXPECT_EQ(platform::WholePoints(direct), 8);
}

TEST_F(LgFormTest, AnUnlistedLanguageTranslatesButLeavesTheFonts)
{
    Start(LgRevision::Current);
    // fr has no section in the config; its texts come from en.lg loaded directly.
    CMultiLanguage::GetInstance().LoadLanguageFile(folder.Path() + "lib/lg/en.lg");
    // Saved without re-applying; the SetForm below applies it.
    CMultiLanguage::GetInstance().SetLanguage("fr", false);
    TestForm t;
    const QFont before = t.button->font();
    CLgForm translator;
    translator.SetForm(t.form.get());
    EXPECT_EQ(S(t.button->text()), "Air-Conditioning Fans");
    // Without a config section for fr there is no font to apply.
    EXPECT_EQ(t.button->font(), before);
}

TEST_F(LgFormTest, ClassicFormsGetNoFontsAndNoPictureComboItems)
{
    // The classic config gives a font-size rather than a size change, and the expectations below
    // show the font is left as designed.
    folder.Write("lib/lg/config.ini", "[setting]\r\ndefault=cn\r\n[cn]\r\nfilename=cn.lg\r\n[en]\r\nfilename=en.lg\r\nfont-name=Arial\r\nfont-size=12\r\n");
    Start(LgRevision::Classic);
    TestForm t;
    const QFont before = t.button->font();
    CLgForm translator;
    translator.SetForm(t.form.get());
    CMultiLanguage::GetInstance().SetLanguage("en");
    EXPECT_EQ(S(t.button->text()), "Air-Conditioning Fans");
    EXPECT_EQ(S(t.combo->itemText(0)), "Centrifugal");
    // Classic forms do not key TMyComboBox items, so the picture item keeps its design text.
    EXPECT_EQ(S(t.myCombo->itemText(0)), "图片");
    EXPECT_EQ(t.button->font(), before);
    EXPECT_THAT(testsupport::FormKeyNames(t.form.get()), ::testing::Not(::testing::Contains("cmbPic_item_0")));
}

TEST_F(LgFormTest, EveryTranslationTellsTheForm)
{
    Start(LgRevision::Current);
    TestForm t;
    RefreshCounter counter;
    t.form->installEventFilter(&counter);
    CLgForm translator;
    translator.SetForm(t.form.get());
    // Binding posts one refresh event, delivered here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 1);
    // Saving alone re-applies nothing, so no event is posted.
    CMultiLanguage::GetInstance().SetLanguage("en", false); // saves only
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.count, 1);
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    QCoreApplication::sendPostedEvents();
    // Also checks that the registered event type is the LanguageRefreshMessage value.
    EXPECT_EQ(counter.count, 3) << "the re-applied translator posts once, the service once more";
    EXPECT_EQ(static_cast<int>(LanguageRefreshEvent()), LanguageRefreshMessage);
}

TEST_F(LgFormTest, TheRegistryFollowsTranslatorsAndFormsThatGo)
{
    Start(LgRevision::Current);
    // Each CLgForm enters this registry when constructed, whether or not it has a form, and leaves
    // it when destroyed.
    CMyList<CLgTranslator>& registry = CLgTranslator::Registry();
    const int before = registry.Count();
    auto unbound = std::make_unique<CLgForm>();
    auto first = std::make_unique<CLgForm>();
    auto second = std::make_unique<CLgForm>();
    ASSERT_EQ(registry.Count(), before + 3);
    // Index before + 1 is the second of the three constructed.
    EXPECT_EQ(registry.Get(before + 1), first.get()) << "construction order";
    first.reset();
    EXPECT_EQ(registry.Count(), before + 2);
    // first.get() is null after the reset, so this looks up a null entry.
    EXPECT_EQ(registry.IndexOf(first.get()), -1);

    {
        TestForm t;
        second->SetForm(t.form.get());
    } // the form goes before its translator
    // The form's destruction unbound its translator.
    EXPECT_FALSE(second->IsBound());
    // The re-apply passes over the unbound translator and the one whose form went.
    EXPECT_NO_THROW(CMultiLanguage::GetInstance().SetLanguage("en", true)); // passes over both
    second.reset();
    unbound.reset();
    EXPECT_EQ(registry.Count(), before);
}

TEST_F(LgFormTest, AWindowWithItsOwnTranslatorIsLeftToIt)
{
    TestForm t;
    auto* dialog = new QDialog(t.form.get());
    dialog->setObjectName("Dialog1");
    dialog->setWindowTitle(Q("对话框"));
    CLgForm dialogTranslator;
    dialogTranslator.SetForm(dialog);
    // The dialog has its own translator, so the parent form's walk stops at it.
    EXPECT_THAT(testsupport::FormKeyNames(t.form.get()), ::testing::Not(::testing::Contains("Dialog1_Caption")));
    EXPECT_THAT(testsupport::FormKeyNames(dialog), ElementsAre("Dialog1_Caption"));
}

TEST_F(LgFormTest, ActionBarsAreKeyedByBarAndItemId)
{
    QWidget form;
    form.setObjectName("MainForm");
    // The manager's bars are its menu bars and tool bars, in order.
    auto* manager = new QWidget(&form);
    manager->setObjectName("ActionManager1");
    manager->setProperty("designClass", "TActionManager");
    auto* menuBar = new QMenuBar(manager);
    auto* tools = new QToolBar(manager);
    QMenu* file = menuBar->addMenu(Q("文件"));
    file->menuAction()->setProperty("actionClientId", 5);
    file->addAction(Q("打开"));
    // With showCaption false this action gives no key.
    QAction* hidden = file->addAction(Q("隐藏"));
    hidden->setProperty("showCaption", false);
    file->addAction(Q("保存"))->setProperty("actionClientId", 9);
    tools->addAction(Q("新建"));
    // Items without actionClientId take 0, as the open item and the tool bar's item show.
    EXPECT_THAT(Pairs(testsupport::FormKeys(&form)), ElementsAre(
        std::pair<std::string, std::string>{"actionbar_0_5", "文件"},
        std::pair<std::string, std::string>{"actionbar_0_5_0", "打开"},
        std::pair<std::string, std::string>{"actionbar_0_5_9", "保存"},
        std::pair<std::string, std::string>{"actionbar_1_0", "新建"}));
}

TEST_F(LgFormTest, TheShippedEnglishFileCoversTheSplashTexts)
{
    QWidget form;
    form.setObjectName("LogWin");
    for (auto [name, text] : {std::pair{"lab3", "岚朔风机选型软件"}, std::pair{"ImageButton1", "空调风机"},
                              std::pair{"ImageButton2", "工程风机"}}) {
        auto* label = new QLabel(Q(text), &form);
        label->setObjectName(name);
    }
    // MissingFormKeys lists the form's keys that the shipped English file lacks; these three
    // splash texts are all there.
    EXPECT_THAT(testsupport::MissingFormKeys(&form, std::string(NORVO4_DIR) + "/lib/lg/en.lg"), IsEmpty());
    auto* extra = new QLabel(Q("新"), &form);
    extra->setObjectName("labNew");
    // A label added by the test has no entry, so its key is reported.
    EXPECT_THAT(testsupport::MissingFormKeys(&form, std::string(NORVO4_DIR) + "/lib/lg/en.lg"), ElementsAre("labNew_Caption"));
}

} // namespace
