// The series-list pop-up and the quick entry of Norvo's main window, driven offscreen over the
// sample catalogue.
#include "classic/app/NorvoMainForm.h"
#include "classic/app/QuickEnter.h"
#include "classic/app/SelectViewCom.h"
#include "classic/app/SeriesListForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using classic::TQuickEnter;
using classic::TSeriesListForm;
using norvo_test::NorvoFolder;

namespace {

// Each part names one file, Kestrane.<part>.para, read whole from NORVO_CLASSIC_DIR and written
// into the temporary program folder under the same name. An ASSERT_TRUE inside a void helper
// returns only from the helper, so SetUp wraps the call in ASSERT_NO_FATAL_FAILURE to stop the
// test when a file cannot be read.
void CopySampleCatalogue(const NorvoFolder& folder)
{
    for (const char* part : {"base", "fan", "pipe", "motor", "direct", "axial", "smart"}) {
        std::string bytes;
        const std::string name = std::string("Kestrane.") + part + ".para";
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_CLASSIC_DIR) + "/" + name, bytes)) << name;
        folder.Write(name, bytes);
    }
}

// Each test gets a fresh program folder with default settings, the sample catalogue and two
// category pictures. The main window is built only when a test calls Shown, after the test has
// added its items to the project.
class NorvoSelectionPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Settings();
        ASSERT_NO_FATAL_FAILURE(CopySampleCatalogue(folder));
        // Only "default" and "轴流风机" get a picture, so every other category falls back to
        // "default", as PictureNames shows in the quick-entry test.
        folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
        folder.Picture("lib/resource/typepic/轴流风机.bmp", 8, 8, Qt::blue);
    }

    TNorvoMainForm& Shown()
    {
        // Assigning a new window destroys any earlier one before the new one is built and shown
        // over the same project.
        form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        return *form;
    }

    // Every item gets the "通风" use. The reference lets a test change fields after adding, and
    // tests add their items before Shown builds the window.
    FanSelItem& AddItem(const std::string& category)
    {
        auto* item = new FanSelItem;
        item->Category = category;
        item->FanUse = "通风";
        project.Items.Add(item);
        return *item;
    }

    // Each entry becomes its text plus "+" when ticked and "-" otherwise, e.g. "全部+" or "KT4-72-",
    // so a whole list's ticks can be compared in one expectation.
    static QStringList State(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }

    // Members are destroyed in reverse order, so form goes first, before the project it was built
    // over, the dialogs and the folder. The tests read each shown message box's text, caption and
    // flags from dialogs->shown.
    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject project;
    std::unique_ptr<TNorvoMainForm> form;
};

TEST_F(NorvoSelectionPopups, TheSeriesListTicksAndWritesBackItsText)
{
    AddItem("空调离心风机");
    TNorvoMainForm& window = Shown();
    TSeriesListForm& popup = window.SeriesList();
    QListWidget* list = popup.clbModelList1;
    // An item of "空调离心风机" fills the list with "全部" and the category's two series, KT4-72 and
    // KT11-74.
    ASSERT_EQ(list->count(), 3);

    popup.ShowList(true);
    // The height follows the entry count: 14 pixels per entry plus 5, here 3 * 14 + 5 = 47. The
    // width stays 269.
    EXPECT_EQ(popup.height(), 3 * 14 + 5);
    EXPECT_EQ(popup.width(), 269);
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(popup.clbModelList2->isHidden());

    // "全部" ticks every entry; unticking one unticks "全部" and writes only the rest.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(State(list), (QStringList{"全部+", "KT4-72+", "KT11-74+"}));
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(State(list), (QStringList{"全部-", "KT4-72-", "KT11-74+"}));
    // Closing the popup hides it and writes each ticked series followed by ";" into the series
    // edit. When "全部" is ticked, the text is just "全部".
    popup.FormDeactivate();
    EXPECT_TRUE(popup.isHidden());
    EXPECT_EQ(window.edtModelList1->text(), "KT11-74;");

    popup.ShowList(true);
    list->item(1)->setCheckState(Qt::Checked);
    popup.FormDeactivate();
    EXPECT_EQ(window.edtModelList1->text(), "KT4-72;KT11-74;");

    popup.ShowList(true);
    list->item(0)->setCheckState(Qt::Checked);
    popup.FormDeactivate();
    EXPECT_EQ(window.edtModelList1->text(), "全部");

    // Nothing ticked writes an empty text, which the run refuses.
    popup.ShowList(true);
    list->item(0)->setCheckState(Qt::Unchecked);
    popup.FormDeactivate();
    EXPECT_EQ(window.edtModelList1->text(), "");
    // BitBtn2 starts the run. With an empty series text it shows exactly one message and produces
    // no result.
    window.BitBtn2->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "请选择风机系列");
}

TEST_F(NorvoSelectionPopups, TheSubSeriesListWritesIntoItsOwnEditAndSixEntriesGiveEightyNinePixels)
{
    AddItem("空调离心风机");
    TNorvoMainForm& window = Shown();
    TSeriesListForm& popup = window.SeriesList();
    QListWidget* sub = popup.clbModelList2;
    // The sub-series list is refilled by hand with six checkable entries, so its size does not
    // depend on the catalogue.
    sub->clear();
    for (const char* name : {"全部", "A", "B", "C", "D", "E"}) {
        auto* entry = new QListWidgetItem(QString::fromUtf8(name), sub);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    const QString series = window.edtModelList1->text();
    // ShowList(false) shows the second list. Its six entries give 6 * 14 + 5 = 89 pixels by the
    // same rule as the series list.
    popup.ShowList(false);
    EXPECT_EQ(popup.height(), 89);
    sub->item(2)->setCheckState(Qt::Checked);
    sub->item(4)->setCheckState(Qt::Checked);
    // Ticking B and D writes "B;D;" into edtModelList2 only. The series edit keeps the text it had
    // before.
    popup.FormDeactivate();
    EXPECT_EQ(window.edtModelList2->text(), "B;D;");
    EXPECT_EQ(window.edtModelList1->text(), series);
}

TEST_F(NorvoSelectionPopups, ClickingTheSeriesEditOpensThePopupBelowIt)
{
    AddItem("空调离心风机");
    TNorvoMainForm& window = Shown();
    // The popup opens in global coordinates at the edit's left edge, two pixels above the edit's
    // bottom, so it overlaps the edit's lower border.
    window.edtModelListClick(true);
    TSeriesListForm& popup = window.SeriesList();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.pos(), window.edtModelList1->mapToGlobal(QPoint(0, window.edtModelList1->height() - 2)));
    popup.FormDeactivate();
}

TEST_F(NorvoSelectionPopups, TheSeriesTextPicksThePageOfItsKind)
{
    // "工程风机" holds series of two kinds, so no kind page is picked until the series text names one.
    // KAE-45 is the axial one and gives page 3.
    AddItem("工程风机");
    TNorvoMainForm& window = Shown();
    // A mixed category: no page until the list says which kind counts (the last entry's).
    EXPECT_EQ(window.nbk1->currentIndex(), 0);
    QListWidget* list = window.SeriesList().clbModelList1;
    ASSERT_EQ(list->count(), 3); // 全部, MOXT (belt), KAE-45 (axial)
    window.edtModelList1->setText("KAE-45;");
    EXPECT_EQ(window.nbk1->currentIndex(), 3);
    EXPECT_FALSE(window.Panel1->isHidden()); // a belt series is in the list
}

TEST_F(NorvoSelectionPopups, TickingSeriesOffersTheirSubSeriesWithTheDefaultsTicked)
{
    // The settings give KT4-72 the default sub-type D and KT11-74 the default A. Each case below
    // relies on these defaults.
    folder.Settings("[fantype-key]\r\n通风=\r\n\r\n[default-model]\r\nKT4-72=D\r\nKT11-74=A\r\n");
    TNorvoMainForm& window = Shown();
    // The tool-bar action opens the picker in new-item mode. Its first button appends an item of
    // that category and selects it.
    window.act_QuickEnter->trigger();
    window.QuickEnter().Buttons()[0]->click(); // a new item of "空调离心风机" (KT4-72, KT11-74)
    ASSERT_NE(window.SelectedItem(), nullptr);
    ASSERT_FALSE(window.Panel1->isHidden());
    TSeriesListForm& popup = window.SeriesList();
    QListWidget* series = popup.clbModelList1;
    QListWidget* sub = popup.clbModelList2;
    ASSERT_EQ(series->count(), 3);

    // Each case names the series entries to tick, the expected sub-series ticks and the text
    // written back. Ticking "全部" ticks every series, so "all" ends like "both". Ticking none
    // empties both the sub-series list and its text.
    const struct {
        const char* what;
        std::vector<int> ticked; // series entries, 0 being "全部"
        QStringList subSeries;
        const char* subSeriesText;
    } cases[] = {
        {"one series: its own default", {1}, {"全部-", "A-", "D+"}, "D;"},
        {"the other one", {2}, {"全部-", "A+", "D-"}, "A;"},
        // A name the first series brought is not added again, so the second's default stays as it is.
        {"both", {1, 2}, {"全部-", "A-", "D+"}, "D;"},
        {"all", {0}, {"全部-", "A-", "D+"}, "D;"},
        {"none", {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sub-series of an earlier round, which the new ticks replace.
        window.edtModelList2->setText("X;");
        popup.ShowList(true);
        // Every entry is unticked first, so only the case's series are ticked when the popup
        // closes.
        for (int i = 0; i < series->count(); ++i)
            series->item(i)->setCheckState(Qt::Unchecked);
        for (int i : c.ticked)
            series->item(i)->setCheckState(Qt::Checked);
        // Closing rebuilds the sub-series list from the ticked series and replaces the "X;" text
        // with the ticked sub-series.
        popup.FormDeactivate();
        EXPECT_EQ(State(sub), c.subSeries);
        EXPECT_EQ(window.edtModelList2->text().toStdString(), c.subSeriesText);
    }

    // Without the sub-series row (a direct-driven category) the sub-series stay as they are.
    window.Image1Click();
    window.QuickEnter().Buttons()[1]->click();
    ASSERT_TRUE(window.Panel1->isHidden());
    window.edtModelList2->setText("X;");
    // A new series text here leaves the sub-series edit untouched.
    window.edtModelList1->setText("KD-11;");
    EXPECT_EQ(window.edtModelList2->text(), "X;");
}

TEST(NorvoQuickEntryGrid, RowsAndColumnsGrowInTurn)
{
    const struct {
        int n, columns, rows;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 3, 2}, {6, 3, 2}, {7, 3, 3}, {10, 4, 3}};
    for (const auto& c : cases) {
        int columns = -1;
        int rows = -1;
        // Both outputs start at -1, so the check also shows that GridOf writes both, even for 0.
        TQuickEnter::GridOf(c.n, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.n;
        EXPECT_EQ(rows, c.rows) << c.n;
    }
}

TEST_F(NorvoSelectionPopups, TheQuickEntryHasOneButtonPerCategory)
{
    TNorvoMainForm& window = Shown();
    TQuickEnter& picker = window.QuickEnter();
    EXPECT_TRUE(dialogs->shown.empty());
    // The sample's six categories give six buttons in a 3 x 2 grid: width 3 * 120 + 20 = 380 and
    // height 2 * 88 + 33 + 20 = 229.
    ASSERT_EQ(picker.Buttons().size(), 6u);
    EXPECT_EQ(picker.width(), 3 * 120 + 20);
    EXPECT_EQ(picker.height(), 2 * 88 + 33 + 20);
    EXPECT_EQ(picker.PictureNames(),
              (std::vector<std::string>{"default", "default", "轴流风机", "default", "default", "default"}));
    // Buttons fill rows first. Button 4 sits in row 4 / 3 = 1 and column 4 % 3 = 1, one 120 by 88
    // cell right of and below the 10-pixel origin.
    EXPECT_EQ(picker.Buttons()[4]->pos(), QPoint(10 + 120, 10 + 88));
    EXPECT_EQ(picker.Buttons()[2]->text(), "轴流风机");

    // Fan uses: a category offers only the uses it has a list for; "备用类别" none.
    const struct {
        int use;
        std::vector<bool> enabled;
    } uses[] = {{0, {true, true, true, true, true, false}},
                {1, {true, true, false, false, false, false}},
                {2, {false, false, true, false, true, false}}};
    for (const auto& u : uses) {
        // Use 0 enables the first five buttons, use 1 only the first two, and use 2 buttons 2 and
        // 4. The last button, "备用类别", stays disabled for every use.
        picker.cmbType->setCurrentIndex(u.use);
        std::vector<bool> enabled;
        for (QToolButton* button : picker.Buttons())
            enabled.push_back(button->isEnabled());
        EXPECT_EQ(enabled, u.enabled) << u.use;
    }
}

TEST_F(NorvoSelectionPopups, WithoutThePictureFolderTheQuickEntryHasNoButtons)
{
    // Removing the pictures folder before the window is built makes building it warn once. The
    // picker is left with no buttons and only its 20 pixels of margin.
    std::filesystem::remove_all(folder.File("lib/resource/typepic"));
    TNorvoMainForm& window = Shown();
    TQuickEnter& picker = window.QuickEnter();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "没有发现类型的配置文件夹");
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_TRUE(picker.Buttons().empty());
    EXPECT_EQ(picker.width(), 20);
}

TEST_F(NorvoSelectionPopups, ANewItemTakesThePickedCategoryAndItsOnlyKind)
{
    const struct {
        int category;
        const char* name;
        int kind;
        int page;
    } cases[] = {{2, "轴流风机", 2, 3}, {4, "工程风机", -1, 0}, {0, "空调离心风机", 0, 1}};
    TNorvoMainForm& window = Shown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = project.Items.Count();
        // Each round reopens the picker in new-item mode. The click then closes it and appends
        // exactly one item, which becomes the selected one.
        window.act_QuickEnter->trigger();
        TQuickEnter& picker = window.QuickEnter();
        EXPECT_TRUE(picker.NewItemMode());
        EXPECT_TRUE(picker.isVisible());
        // Use 0 gives the new item the "通风" use checked below.
        picker.cmbType->setCurrentIndex(0);
        picker.Buttons()[static_cast<std::size_t>(c.category)]->click();
        EXPECT_FALSE(picker.isVisible());
        ASSERT_EQ(project.Items.Count(), before + 1);
        FanSelItem* item = project.Items.Get(before);
        EXPECT_EQ(window.SelectedItem(), item);
        EXPECT_EQ(item->Category, c.name);
        EXPECT_EQ(item->Kind, c.kind);
        EXPECT_EQ(item->FanUse, "通风");
        EXPECT_EQ(window.nbk1->currentIndex(), c.page);
        // The controller's current category is the index of the clicked button.
        EXPECT_EQ(classic::CSelectViewCom::GetInstance()->CurrentCategory(), c.category);
        EXPECT_TRUE(project.Modified);
    }
}

TEST_F(NorvoSelectionPopups, FromThePictureTheSelectedItemsCategoryIsPressedAndCanChange)
{
    FanSelItem& item = AddItem("轴流风机");
    TNorvoMainForm& window = Shown();
    TQuickEnter& picker = window.QuickEnter();
    // Use 2 is chosen before opening from the picture, to show that opening keeps it.
    picker.cmbType->setCurrentIndex(2);
    // Opening from the picture is not new-item mode, and it presses the button of the selected
    // item's category.
    window.Image1Click();
    EXPECT_FALSE(picker.NewItemMode());
    EXPECT_TRUE(picker.Buttons()[2]->isChecked());
    EXPECT_EQ(picker.cmbType->currentIndex(), 2); // the fan use stays

    // An item without candidates takes the new category at once.
    picker.Buttons()[4]->click();
    EXPECT_EQ(item.Category, "工程风机");
    EXPECT_EQ(item.FanUse, "排烟");
    EXPECT_EQ(project.Items.Count(), 1);

    // From the tool bar every button is up and the first use is back.
    window.act_QuickEnter->trigger();
    EXPECT_EQ(picker.cmbType->currentIndex(), 0);
    for (QToolButton* button : picker.Buttons())
        EXPECT_FALSE(button->isChecked());
    // FormDeactivate closes the picker that the action opened.
    picker.FormDeactivate();
}

} // namespace
