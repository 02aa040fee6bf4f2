// Norvo's main window driven offscreen: its layout under the settings, the item list with its
// identity and sorting, the list operations and the panel.
#include "classic/app/GlobalData.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/selection/ResultRecord.h"
#include "classic/project/FanSelProject.h"
#include "controls/ControlEdit.h"
#include "platform/base/Dialogs.h"
#include "tests/classic/app/NorvoFolder.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/FormKeys.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using norvo_test::NorvoFolder;

namespace {

// Fixture for one window test: a fresh settings folder whose default settings SetUp writes,
// scripted dialogs that record each message in dialogs->shown instead of waiting for a user, and
// an empty project. The form works on this project object itself: later changes to
// project.FilePath or project.Items show in the window once it refreshes.
class NorvoMainWindow : public ::testing::Test {
protected:
    // Runs before any form exists, so every window reads these settings; a test that needs other
    // settings overwrites them before calling Shown.
    void SetUp() override { folder.Settings(); }

    // A shown window over the project.
    std::unique_ptr<TNorvoMainForm> Shown()
    {
        // show() is needed, not just construction: the first show fills the fan-use list, and the
        // English-texts test relies on it still being empty before that.
        auto form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        return form;
    }

    // Items added before Shown are listed at the first show, in project order rather than by
    // Index. The returned reference stays valid only while the project holds the item; the
    // identity test deletes one and then sees no item for its row.
    FanSelItem& AddItem(int index, const char* number, double flow)
    {
        auto* item = new FanSelItem;
        item->Index = index;
        item->EquipmentNo = number;
        item->Flow = flow;
        project.Items.Add(item);
        return *item;
    }

    // Reads one column's texts top to bottom in the current display order, so it shows the effect
    // of sorting. The tests rely on these columns: 0 the Index, 1 the equipment number, 5 the
    // flow, 15 the count, 16 the fan use and 18 the hidden identity.
    static QStringList Column(TNorvoMainForm& form, int column)
    {
        QStringList texts;
        for (int i = 0; i < form.lv1->topLevelItemCount(); ++i)
            texts << form.lv1->topLevelItem(i)->text(column);
        return texts;
    }

    // The data folder for this test; Picture, Write and File place files in it before a window
    // reads them.
    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject project;
};

} // namespace

// The client level comes from the "client" key of the [base] section: 0 shows everything, 1 hides
// the accessory page, 2 also hides the fan-use combo and its label. A value that is no number,
// such as "abc", acts like 0.
TEST_F(NorvoMainWindow, ClientLevelHidesTheAccessoryPageAndTheFanUse)
{
    const struct {
        const char* level;
        bool accessories;
        bool fanUse;
    } cases[] = {{"0", true, true}, {"1", false, true}, {"2", false, false}, {"abc", true, true}};
    for (const auto& c : cases) {
        // Settings are rewritten before each case's window is built, with CRLF line ends, because
        // each window reads them when it is created.
        folder.Settings(std::string("[base]\r\nclient=") + c.level + "\r\n");
        auto form = Shown();
        // The accessory page stays in the tab widget and only its tab is hidden, so indexOf still
        // finds it.
        EXPECT_EQ(form->pct1->isTabVisible(form->pct1->indexOf(form->TabSheet1)), c.accessories) << c.level;
        EXPECT_EQ(form->cmbType->isHidden(), !c.fanUse) << c.level;
        EXPECT_EQ(form->Label11->isHidden(), !c.fanUse) << c.level;
    }
}

TEST_F(NorvoMainWindow, LayoutAndStateAtFirstShow)
{
    auto form = Shown();
    EXPECT_EQ(form->objectName(), "NorvoMainForm");
    EXPECT_EQ(form->size(), QSize(1023, 679));
    EXPECT_EQ(form->windowTitle(), "岚朔风机选型软件");
    // Empty project: the background shows, the parameter panel is closed.
    EXPECT_TRUE(form->pnlMainClientPanel->isHidden());
    // A width of 0 means the parameter panel is closed; the button's Tag mirrors this, 1 for
    // closed and 0 for open, as the open-and-close test shows.
    EXPECT_EQ(form->Panel7->width(), 0);
    EXPECT_EQ(form->btnShowp2->property("Tag").toInt(), 1);
    EXPECT_FALSE(form->Image1->isEnabled());
    // The fan uses of the settings, the first chosen; the notebook on its empty page and hidden.
    ASSERT_EQ(form->cmbType->count(), 3);
    EXPECT_EQ(form->cmbType->itemText(0), "通风");
    EXPECT_EQ(form->cmbType->currentIndex(), 0);
    EXPECT_EQ(form->nbk1->currentIndex(), 0);
    EXPECT_TRUE(form->nbk1->isHidden());
    // Label11 is centred vertically on the combo: a combo 24 high and a label 16 high give an
    // offset of (24 - 16) / 2 = 4.
    EXPECT_EQ(form->AccessoryLabelOffset, (form->cmbType->height() - form->Label11->height()) / 2);
    EXPECT_TRUE(form->CnMenu->isChecked());
    EXPECT_FALSE(form->EnMenu->isChecked());
    // Design values of the duty panel.
    EXPECT_EQ(form->edtIndex->text(), "10");
    EXPECT_EQ(form->edtFlow->text(), "6000");
    EXPECT_EQ(form->edtPres->text(), "800");
    EXPECT_EQ(form->edtAirDensity->text(), "1.2");
    EXPECT_EQ(form->edtAirDensity->ControlMode(), MFLOAT);
    // The flow edit is in string mode even though it shows a number, while the air density edit is
    // in float mode.
    EXPECT_EQ(form->edtFlow->ControlMode(), MSTRING);
    EXPECT_TRUE(form->sbtnLinkMode1->isChecked());
    EXPECT_FALSE(form->rgOutFanType->isEnabled());
    EXPECT_TRUE(form->gbExPres->isHidden());
    // The 19th column, index 18, holds the item's identity and stays hidden; rows are matched to
    // items through it.
    EXPECT_EQ(form->lv1->columnCount(), 19);
    EXPECT_TRUE(form->lv1->isColumnHidden(18));
    EXPECT_EQ(form->lv1->headerItem()->text(5), "风量");
    EXPECT_EQ(form->lv1->columnWidth(17), 150);
}

// Three pages (kinds) of eight buttons. Codes 0 to 3 are "L", 4 to 7 are "R", then code % 4 + 1,
// then the page suffix; for example kind 1 with code 6 is "sbtnR3D". Every code with code % 4 == 3
// (3 and 7) is disabled.
TEST_F(NorvoMainWindow, PlacementButtonsByKindAndCode)
{
    auto form = Shown();
    const char* suffixes[] = {"", "D", "P"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int code = 0; code < 8; ++code) {
            QToolButton* button = form->PlacementButtons[kind][code];
            ASSERT_NE(button, nullptr);
            const QString name = QStringLiteral("sbtn%1%2%3")
                                     .arg(code < 4 ? "L" : "R")
                                     .arg(code % 4 + 1)
                                     .arg(QString::fromLatin1(suffixes[kind]));
            EXPECT_EQ(button->objectName(), name);
            EXPECT_EQ(button->property("Tag").toInt(), code);
            EXPECT_EQ(button->isEnabled(), code % 4 != 3) << name.toStdString();
        }
    }
    EXPECT_EQ(form->PlacementButtons[0][5]->toolTip(), "右旋-90");
    // One button of a page is down: pressing another releases the first.
    form->PlacementButtons[1][6]->click();
    EXPECT_TRUE(form->PlacementButtons[1][6]->isChecked());
    EXPECT_FALSE(form->PlacementButtons[1][0]->isChecked());
    EXPECT_TRUE(form->PlacementButtons[0][0]->isChecked());
}

TEST_F(NorvoMainWindow, IdleCommandsAndDropDownEntriesByName)
{
    auto form = Shown();
    // Commands the form declares without a handler: there by name and caption, on no control,
    // and running one does nothing.
    const struct {
        const char* name;
        const char* caption;
    } idle[] = {{"act_Help", "帮助"},          {"act_FanInfo", "风机信息"},
                {"act_edit", "编辑"},          {"act_ShowSingleReport", "报表"},
                {"act_batchreplace", "批量修改配件"}, {"act_reselection", "重新选型"},
                {"act_ShowSectionForm", ""}};
    // No menu or button carries these actions, and triggering each of them shows no dialog and
    // adds no item, as the checks after the loop confirm.
    for (const auto& c : idle) {
        auto* action = form->findChild<QAction*>(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_THAT(action->associatedObjects(), ::testing::IsEmpty()) << c.name;
        action->trigger();
    }
    EXPECT_THAT(dialogs->shown, ::testing::IsEmpty());
    EXPECT_EQ(project.Items.Count(), 0);

    // Each drop-down's one entry has its own name, shows its command's caption and runs it.
    const struct {
        QMenu* menu;
        const char* entry;
        QAction* command;
    } entries[] = {{form->pmsaveasmenu, "saveas_menuitem", form->act_saveas},
                   {form->pmSelectBatch, "N1", form->act_AllSelect},
                   {form->pmDeleteBatch, "ActDeleteBatch1", form->Act_DeleteBatch},
                   {form->pmReportBatch, "actReportBatch", form->act_ReportBatch},
                   {form->pmDWGBatch, "actDwgBatch1", form->act_DwgBatch},
                   {form->PopupMenu1, "XLS1", form->XLS1}};
    // A temporary connection counts how often the entry's command fires; it is dropped before the
    // next case, so each count covers one trigger only.
    for (const auto& c : entries) {
        auto* entry = form->findChild<QAction*>(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        EXPECT_EQ(c.menu->actions(), QList<QAction*>{entry}) << c.entry;
        EXPECT_EQ(entry->text(), c.command->text()) << c.entry;
        EXPECT_FALSE(entry->text().isEmpty()) << c.entry;
        int runs = 0;
        const auto counting = QObject::connect(c.command, &QAction::triggered, [&runs] { ++runs; });
        entry->trigger();
        QObject::disconnect(counting);
        EXPECT_EQ(runs, 1) << c.entry;
    }
}

// Added in the order 3, then 1: the list keeps project order rather than sorting by Index, and
// column 18 holds each item's Id.
TEST_F(NorvoMainWindow, FirstShowListsTheProjectsItemsInOrder)
{
    AddItem(3, "003", 3000);
    AddItem(1, "001", 1000);
    auto form = Shown();
    EXPECT_FALSE(form->pnlMainClientPanel->isHidden());
    EXPECT_EQ(Column(*form, 0), QStringList({"3", "1"}));
    EXPECT_EQ(Column(*form, 18),
              QStringList({QString::number(project.Items.Get(0)->Id()), QString::number(project.Items.Get(1)->Id())}));
    // The last added row is selected.
    EXPECT_EQ(form->SelectedItem(), project.Items.Get(1));
    for (int i = 0; i < form->lv1->topLevelItemCount(); ++i)
        EXPECT_EQ(form->lv1->topLevelItem(i)->checkState(0), Qt::Unchecked);
}

// The row is matched to its item through the identity column, not through its position: after
// sorting by Index, B (1) moves to the top and both rows still find their own items.
TEST_F(NorvoMainWindow, ARowFindsItsItemByIdentityAfterSortingAndDeletion)
{
    FanSelItem& a = AddItem(2, "A", 500);
    FanSelItem& b = AddItem(1, "B", 100);
    auto form = Shown();
    form->lv1ColumnClick(0);
    ASSERT_EQ(Column(*form, 1), QStringList({"B", "A"}));
    EXPECT_EQ(form->ItemOfRow(form->lv1->topLevelItem(0)), &b);
    EXPECT_EQ(form->ItemOfRow(form->lv1->topLevelItem(1)), &a);
    // An item the project no longer holds is no item of its row.
    QTreeWidgetItem* row = form->lv1->topLevelItem(1);
    project.Items.Delete(project.Items.IndexOf(&a));
    EXPECT_EQ(form->ItemOfRow(row), nullptr);
    EXPECT_EQ(form->ItemOfRow(nullptr), nullptr);
}

TEST_F(NorvoMainWindow, ColumnClicksSortNumbersAndTextsStably)
{
    AddItem(1, "B", 100);
    AddItem(2, "A", 99);
    AddItem(3, "C", 5);
    AddItem(4, "D", 100);
    project.Items.Get(2)->Flow = 5.0;
    auto form = Shown();
    FanSelItem* selected = form->SelectedItem();

    const int flow = 5;
    form->lv1ColumnClick(flow);
    EXPECT_EQ(Column(*form, 1), QStringList({"C", "A", "B", "D"}));
    EXPECT_TRUE(form->SortAscending);
    // A second click on the same column reverses the order but keeps B before D, the order in
    // which the two equal items were added.
    form->lv1ColumnClick(flow);
    EXPECT_EQ(Column(*form, 1), QStringList({"B", "D", "A", "C"})); // B and D equal: kept in order
    EXPECT_FALSE(form->SortAscending);
    // Clicking another column switches to it and starts ascending again, comparing equipment
    // numbers as text.
    form->lv1ColumnClick(1);
    EXPECT_EQ(Column(*form, 1), QStringList({"A", "B", "C", "D"}));
    EXPECT_TRUE(form->SortAscending);
    EXPECT_EQ(form->SortColumn, 1);
    // The selection stays on its item.
    EXPECT_EQ(form->SelectedItem(), selected);
}

// "5.0" and "5" compare as equal numbers, so the stable sort keeps "first" ahead of "second" in
// both directions.
TEST_F(NorvoMainWindow, FiveAndFivePointNoughtAreEqualInANumberColumn)
{
    AddItem(1, "first", 5);
    AddItem(2, "second", 5);
    auto form = Shown();
    form->lv1->topLevelItem(0)->setText(5, "5.0"); // as a row may show it
    form->lv1ColumnClick(5);
    EXPECT_EQ(Column(*form, 1), QStringList({"first", "second"}));
    form->lv1ColumnClick(5);
    EXPECT_EQ(Column(*form, 1), QStringList({"first", "second"}));
}

TEST_F(NorvoMainWindow, ClickingTheHeaderSorts)
{
    AddItem(1, "B", 100);
    AddItem(2, "A", 99);
    auto form = Shown();
    QHeaderView* header = form->lv1->header();
    // A real mouse click 10 pixels into the flow section of the header viewport, which sorts
    // ascending by flow: A (99) comes before B (100).
    controls_test::Click(header->viewport(), QPoint(header->sectionViewportPosition(5) + 10, 5));
    EXPECT_EQ(form->SortColumn, 5);
    EXPECT_EQ(Column(*form, 1), QStringList({"A", "B"}));
}

// Each new item gets the next Index from 1 on and a three-digit zero-padded equipment number
// ("001" to "010"). It takes the fan use currently chosen in the combo and becomes the current,
// selected row.
TEST_F(NorvoMainWindow, NewItemsAreNumberedAndShown)
{
    auto form = Shown();
    for (int i = 1; i <= 10; ++i) {
        FanSelItem* item = form->NewItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Index, i);
        EXPECT_EQ(form->SelectedItem(), item);
    }
    EXPECT_EQ(project.Items.Get(0)->EquipmentNo, "001");
    EXPECT_EQ(project.Items.Get(9)->EquipmentNo, "010");
    EXPECT_EQ(project.Items.Get(9)->FanUse, "通风");
    EXPECT_EQ(form->lv1->topLevelItemCount(), 10);
    EXPECT_FALSE(form->pnlMainClientPanel->isHidden());
    EXPECT_TRUE(project.Modified);
    EXPECT_EQ(form->lv1->currentItem(), form->lv1->topLevelItem(9));
}

TEST_F(NorvoMainWindow, PanelToItemWritesTheHeaderFieldsOfTheSelectedItem)
{
    auto form = Shown();
    // Without a selected row PanelToItem returns before writing anything, so Modified stays false.
    form->PanelToItem(); // no row: nothing happens
    EXPECT_FALSE(project.Modified);

    FanSelItem* item = form->NewItem();
    // Cleared after NewItem so the check below proves that PanelToItem itself marks the project
    // changed.
    project.Modified = false;
    item->Parts.Add(new classic::CPartUnit{"brand", "part", "spec", 2});
    form->cmbType->setCurrentIndex(2);
    form->edtRemark->setText("备注一");
    form->edtCount->setText("4");
    form->edtNo->setText("F-9");
    // Only the leading digits count: "12abc" gives 12, while a count of "many" later gives 0.
    form->edtIndex->setText("12abc");
    form->PanelToItem();
    EXPECT_EQ(item->FanUse, "排烟");
    EXPECT_EQ(item->Remark, "备注一");
    EXPECT_EQ(item->Count, 4);
    EXPECT_EQ(item->EquipmentNo, "F-9");
    EXPECT_EQ(item->Index, 12);
    // No accessory block on screen for the item: its chosen accessories stay.
    EXPECT_EQ(item->Parts.Count(), 1);
    EXPECT_TRUE(project.Modified);
    // The row is rewritten from the item at once: Index in column 0, the number in 1, the count in
    // 15 and the fan use in 16.
    QTreeWidgetItem* row = form->lv1->topLevelItem(0);
    EXPECT_EQ(row->text(0), "12");
    EXPECT_EQ(row->text(1), "F-9");
    EXPECT_EQ(row->text(15), "4");
    EXPECT_EQ(row->text(16), "排烟");

    form->edtCount->setText("many");
    form->PanelToItem();
    EXPECT_EQ(item->Count, 0);
}

// The button's glyph comes from SFOut while the panel is closed and from SFIn while it is open;
// the pictures are written before Shown so the window finds them. When open, the panel is 388
// wide.
TEST_F(NorvoMainWindow, TheParameterPanelOpensAndCloses)
{
    folder.Picture("lib/img/SFIn.bmp", 16, 16, Qt::red);
    folder.Picture("lib/img/SFOut.bmp", 16, 16, Qt::blue);
    auto form = Shown();
    // Samples the centre pixel of the 16 by 16 icon to tell the two glyphs apart by colour.
    auto glyphColour = [&] { return form->btnShowp2->icon().pixmap(16, 16).toImage().pixelColor(8, 8); };
    EXPECT_EQ(glyphColour(), QColor(Qt::blue));

    form->btnShowp2->click();
    EXPECT_EQ(form->Panel7->width(), 388);
    EXPECT_EQ(form->btnShowp2->property("Tag").toInt(), 0);
    EXPECT_TRUE(form->Image1->isEnabled());
    EXPECT_EQ(glyphColour(), QColor(Qt::red));

    form->btnShowp2->click();
    EXPECT_EQ(form->Panel7->width(), 0);
    EXPECT_EQ(form->btnShowp2->property("Tag").toInt(), 1);
    EXPECT_FALSE(form->Image1->isEnabled());
}

// The item has no candidate. A press and release, then a double-click and release at the row's
// centre, reproduce the real mouse sequence; processEvents lets any posted events run before the
// width is checked.
TEST_F(NorvoMainWindow, DoubleClickOnAnItemWithoutCandidateOpensTheClosedPanel)
{
    AddItem(1, "001", 100);
    auto form = Shown();
    // Showing the item opens the panel; the user closes it.
    form->btnShowp2->click();
    ASSERT_EQ(form->Panel7->width(), 0);
    QTreeWidgetItem* row = form->lv1->topLevelItem(0);
    const QPoint at = form->lv1->visualItemRect(row).center();
    controls_test::Click(form->lv1->viewport(), at);
    controls_test::Mouse(form->lv1->viewport(), QEvent::MouseButtonDblClick, at);
    controls_test::Mouse(form->lv1->viewport(), QEvent::MouseButtonRelease, at);
    QApplication::processEvents();
    EXPECT_EQ(form->Panel7->width(), 388);
}

TEST_F(NorvoMainWindow, AClickWithoutSelectionSelectsTheFocusedRow)
{
    AddItem(1, "001", 100);
    AddItem(2, "002", 200);
    auto form = Shown();
    // NoUpdate makes the first row current without selecting it, so SelectedItem is null and
    // lv1Click has only the focused row to go by.
    form->lv1->setCurrentItem(form->lv1->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    form->lv1->clearSelection();
    ASSERT_EQ(form->SelectedItem(), nullptr);
    form->lv1Click();
    EXPECT_EQ(form->SelectedItem(), project.Items.Get(0));

    // An empty list: the click closes the panel.
    FanSelProject empty;
    TNorvoMainForm other(empty);
    other.show();
    // The panel is opened by hand first, so the width of 0 shows that the click on an empty list
    // closed it.
    other.ShowParamPanel(true);
    other.lv1Click();
    EXPECT_EQ(other.Panel7->width(), 0);
}

// ArrangePanel stacks the visible blocks from the top with no gaps: Panel5, Panel4, Panel1 when
// shown, GroupBox2, GroupBox6, nbk1 when its page is not 0, then Panel9. The scroll area's content
// ends at Panel9's bottom. Changing nbk1's page shows or hides it, as the checks on 492 and 503
// show.
TEST_F(NorvoMainWindow, ArrangePanelStacksTheVisibleBlocks)
{
    auto form = Shown();
    form->Panel1->hide();
    form->nbk1->setCurrentIndex(3);
    EXPECT_FALSE(form->nbk1->isHidden());
    form->ArrangePanel();
    EXPECT_EQ(form->Panel5->y(), 0);
    EXPECT_EQ(form->Panel4->y(), form->Panel5->height());
    EXPECT_EQ(form->GroupBox2->y(), form->Panel4->y() + form->Panel4->height());
    EXPECT_EQ(form->GroupBox6->y(), form->GroupBox2->y() + form->GroupBox2->height());
    EXPECT_EQ(form->nbk1->y(), form->GroupBox6->y() + form->GroupBox6->height());
    EXPECT_EQ(form->Panel9->y(), form->nbk1->y() + form->nbk1->height());
    EXPECT_EQ(form->ScrollBox1->widget()->height(), form->Panel9->y() + form->Panel9->height());

    form->nbk1->setCurrentIndex(0);
    EXPECT_TRUE(form->nbk1->isHidden());
    form->Panel1->show();
    form->ArrangePanel();
    EXPECT_EQ(form->Panel1->y(), form->Panel4->y() + form->Panel4->height());
    EXPECT_EQ(form->Panel9->y(), form->GroupBox6->y() + form->GroupBox6->height());
}

// The picture is read from typepic under the category's name, and the default picture is used
// otherwise. The empty name, "../typepic/轴流风机" and "a/b" all get the default even though one of
// them points at the green file, so the category is never followed as a path.
TEST_F(NorvoMainWindow, TypePictureOfTheCategoryOrTheDefault)
{
    folder.Picture("lib/resource/typepic/轴流风机.bmp", 8, 8, Qt::green);
    folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
    auto form = Shown();
    // A null pixmap gives an invalid colour, so the check on 529 can tell "no picture at all" from
    // any picture.
    auto colour = [&] {
        const QPixmap shown = form->Image1->icon().pixmap(8, 8);
        return shown.isNull() ? QColor() : shown.toImage().pixelColor(4, 4);
    };
    form->SetTypePicture("轴流风机");
    EXPECT_EQ(colour(), QColor(Qt::green));
    EXPECT_EQ(form->Image1->toolTip(), "轴流风机");
    for (const char* other : {"管道风机", "", "../typepic/轴流风机", "a/b"}) {
        form->SetTypePicture(other);
        EXPECT_EQ(colour(), QColor(Qt::gray)) << other;
    }
    // Without a default picture the place stays empty.
    platform::DeleteFile(folder.File("lib/resource/typepic/default.bmp"));
    form->SetTypePicture("管道风机");
    EXPECT_FALSE(colour().isValid());
}

TEST_F(NorvoMainWindow, MissingPicturesLeaveTheirPlacesEmpty)
{
    auto form = Shown();
    EXPECT_TRUE(form->img1->pixmap().isNull());
    EXPECT_TRUE(form->img2->pixmap().isNull());

    folder.Picture("lib/img/bkground.jpg", 20, 10, Qt::white, "JPEG");
    folder.Picture("lib/img/mainlogo.jpg", 20, 10, Qt::white, "JPEG");
    // Built after the two JPEG files exist and never shown: the pictures are loaded while the
    // window is being built.
    TNorvoMainForm second(project);
    EXPECT_EQ(second.img1->pixmap().size(), QSize(20, 10));
    EXPECT_EQ(second.img2->pixmap().size(), QSize(20, 10));
}

// The title is the base caption followed by " [path]". Adding an item and calling UpdateCaption
// also brings up the client panel and enables Save.
TEST_F(NorvoMainWindow, CaptionNamesTheProjectFile)
{
    auto form = Shown();
    project.FilePath = "/home/user/泵房.qnz";
    AddItem(1, "001", 100);
    form->UpdateCaption();
    EXPECT_EQ(form->windowTitle(), "岚朔风机选型软件 [/home/user/泵房.qnz]");
    EXPECT_FALSE(form->pnlMainClientPanel->isHidden());
    EXPECT_TRUE(form->act_SavePrj->isEnabled());
}

// lastopen.cfg has one path per CRLF line. RecentFiles keeps every line, including the empty one
// and the missing file, while the menu offers only existing files and checks the entry that is the
// open project's path.
TEST_F(NorvoMainWindow, RecentFilesAreLoadedListedAndKeptOnce)
{
    const std::string a = folder.Write("projects/a.qnz", "x");
    const std::string b = folder.Write("projects/b.qnz", "x");
    const std::string gone = folder.File("projects/gone.qnz");
    classic::TheGlobalData().RecentFileListPath = folder.File("lib/lastopen.cfg");
    folder.Write("lib/lastopen.cfg", a + "\r\n\r\n" + gone + "\r\n" + b + "\r\n");
    project.FilePath = b;
    auto form = Shown();
    EXPECT_THAT(form->RecentFiles(), ::testing::ElementsAre(a, "", gone, b));
    QList<QAction*> entries = form->pmReOpenMenus->actions();
    ASSERT_EQ(entries.size(), 2); // the untitled line and the missing file are not offered
    EXPECT_EQ(entries[0]->text().toStdString(), a);
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isChecked());

    QString upper = QString::fromStdString(b);
    // Differs from b only in the case of the file name: b's line is replaced and the new spelling
    // goes to the top, so the list keeps four lines and the file is rewritten in the new order.
    form->AddRecentFile(upper.replace("b.qnz", "B.QNZ").toStdString());
    EXPECT_EQ(form->RecentFiles().size(), 4u);
    EXPECT_EQ(folder.Read("lib/lastopen.cfg"), upper.toStdString() + "\r\n" + a + "\r\n\r\n" + gone + "\r\n");
}

TEST_F(NorvoMainWindow, ARecentListThatIsNoRegularFileGivesAnEmptyList)
{
    const std::string list = folder.File("lib/lastopen.cfg");
    classic::TheGlobalData().RecentFileListPath = list;
    // Neither a named pipe nor a link to /dev/zero is a regular file, and each gives an empty list
    // and an empty menu.
    const std::pair<const char*, std::function<int()>> specials[] = {
        {"a named pipe", [&] { return ::mkfifo(list.c_str(), 0644); }},
        {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", list.c_str()); }},
    };
    for (const auto& [kind, make] : specials) {
        ASSERT_EQ(make(), 0) << kind;
        auto form = Shown();
        EXPECT_TRUE(form->RecentFiles().empty()) << kind;
        EXPECT_TRUE(form->pmReOpenMenus->actions().isEmpty()) << kind;
        // The window goes before the special file is removed, so each case builds its window with
        // only its own special file present.
        form.reset();
        ::unlink(list.c_str());
    }
}

TEST_F(NorvoMainWindow, CloseRequestClosesTheWindow)
{
    auto form = Shown();
    form->CloseRequested();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(NorvoMainWindow, EnglishTextsCoverTheForm)
{
    // As the translator meets the form: before the first show fills the fan uses.
    auto form = std::make_unique<TNorvoMainForm>(project);
    // Checks the English language file against the window's texts before the first show, while the
    // fan-use list is still empty.
    EXPECT_THAT(testsupport::MissingFormKeys(form.get(), NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg"),
                ::testing::IsEmpty());
}

TEST(NorvoMainWindowInEnglish, CaptionsColumnsAndFanUses)
{
    NorvoFolder folder("en");
    folder.Settings();
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject project;
    auto* item = new FanSelItem;
    // Stored as the Chinese fan use; column 16 shows it in English, so the translation happens
    // when the row is written.
    item->FanUse = "排烟";
    project.Items.Add(item);
    TNorvoMainForm form(project);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Kestrane Fan Selection Software");
    EXPECT_EQ(form.lv1->headerItem()->text(5), "Flow");
    EXPECT_EQ(form.btnSavePrj->text(), "Save");
    EXPECT_EQ(form.findChild<QAction*>("N1")->text(), "Select ticked");
    EXPECT_EQ(form.findChild<QAction*>("act_Help")->text(), "Help");
    EXPECT_EQ(form.cmbType->itemText(0), "Ventilation");
    EXPECT_EQ(form.lv1->topLevelItem(0)->text(16), "Smoke extraction");
    EXPECT_TRUE(form.EnMenu->isChecked());
}

// Closing the window ends its session's candidates: none of the last run's stays behind for a
// window made later, and the pop-up model goes with the window.
TEST_F(NorvoMainWindow, DestructionClearsTheCandidatesAndThePopUpModel)
{
    auto form = Shown();
    // A candidate in the global result list while the window lives; destroying the window must
    // empty that list and clear the pop-up model's instance.
    classic::TheCalResult().Append(classic::CResultRecord{});
    ASSERT_EQ(classic::TheCalResult().Count(), 1);
    form.reset();
    EXPECT_EQ(classic::TheCalResult().Count(), 0);
    EXPECT_EQ(classic::ResultViewMsg::GetInstance(), nullptr);
}
