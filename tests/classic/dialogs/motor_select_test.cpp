// The motor and belt-drive dialog over the staged sample catalogue: its opening state, a drive
// design for a sample belt item stored in the item, the refusals and the checks of a design, the
// tick lists under the mouse and the keyboard, and a stored drive at the speed of every belt
// candidate of a few duties.
#include "classic/app/MotorSelect.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/Selections.h"
#include "platform/base/Dialogs.h"
#include "tests/classic/catalogue/ClassicFixture.h"
#include "tests/classic/selection/SelectionFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using classic::FanSelItem;
using classic::TMotorSelect;

namespace {

// The sample catalogue opened as the program's, and the working folder moved to a temporary one
// for the design's "msg.log".
class MotorSelectDialog : public ::testing::Test {
protected:
    // The sample catalogue is opened once for the whole suite, and every test shares it.
    static void SetUpTestSuite() { classic::TheParaData().OpenAll(classic::test::StagedCataloguePath()); }

    void SetUp() override
    {
        // The working folder is moved so the design's msg.log lands in the temporary folder.
        // TearDown moves it back.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());
        // A belt selection on the sample duty must find a fan. Its first result is copied field by
        // field into a plain candidate, which the item holds as its selected one at 8000.
        ASSERT_GT(classic::SelectBeltFans(classic::TheParaData(), classic::test::SampleBeltDuty()), 0);
        const classic::CResultRecord& found = *classic::TheCalResult().Get(0);
        ::CResultRecord candidate{};
        candidate.kind = found.kind;
        std::memcpy(candidate.texts, found.texts, sizeof found.texts);
        std::memcpy(candidate.values, found.values, sizeof found.values);
        item.Kind = 0;
        item.FlowM3h = 8000;
        item.Results.AddCopy(candidate);
        item.Selected = 0;
        item.DriveArrangement = 0;
        dialog.SetItem(&item);
        dialog.SetProject(&project);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    ::CResultRecord& Candidate() { return *item.GetSelectedResult(); }
    static bool Ticked(QListWidget* list, int row) { return list->item(row)->checkState() == Qt::Checked; }
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
            texts << dialog.ListView1->topLevelItem(i)->text(column);
        return texts;
    }
    // True when each value is at most the one before it. Equal neighbours are allowed.
    static bool Descending(const QStringList& texts)
    {
        for (int i = 1; i < texts.size(); ++i)
            if (texts[i - 1].toDouble() < texts[i].toDouble())
                return false;
        return true;
    }

    testsupport::TempFolder folder_;
    std::filesystem::path previous_;
    // Message boxes are recorded in dialogs->shown, where the tests read their text and caption
    // and clear them.
    platform::ScopedScriptedDialogs dialogs;
    classic::FanSelProject project;
    FanSelItem item;
    TMotorSelect dialog;
};

} // namespace

TEST_F(MotorSelectDialog, OpeningTicksTheSectionByPowerAndThePolesBySpeed)
{
    struct Case {
        double power, speed;
        int section, poles;
    } cases[] = {{2.2, 1800, 0, 0}, {2.3, 1799, 1, 1}, {37, 699, 2, 2}, {37.5, 700, 3, 1}, {7.5, 2500, 1, 0}};
    for (const Case& c : cases) {
        Candidate().values[10] = c.power;
        Candidate().values[0] = c.speed;
        // FormShow reads the candidate again each time, so one dialog serves every case. Exactly
        // one entry is ticked in each list.
        dialog.FormShow();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Ticked(dialog.CheckListBox2, i), i == c.section) << c.power << " " << i;
            EXPECT_EQ(Ticked(dialog.CheckListBox1, i), i == c.poles) << c.speed << " " << i;
        }
    }
}

TEST_F(MotorSelectDialog, OpeningStateAndDistanceChoice)
{
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(892, 511));
    EXPECT_TRUE(dialog.Label2->text().contains(QString::fromStdString(Candidate().Text(2))));
    EXPECT_EQ(dialog.HeaderControl2->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("m3/h"));
    // Grid row 0 holds the item's flow of 8000.
    EXPECT_EQ(dialog.StringGrid1->item(0, 0)->text(), QStringLiteral("8000"));
    EXPECT_TRUE(dialog.RadioButton3->isChecked());
    EXPECT_TRUE(dialog.ControlEdit4->isEnabled());
    EXPECT_FALSE(dialog.ControlEdit1->isEnabled());
    EXPECT_EQ(dialog.ControlEdit4->text(), QStringLiteral("100"));
    EXPECT_TRUE(dialog.img2->isVisible());
    EXPECT_FALSE(dialog.img1->isVisible());
    dialog.ControlEdit5->setText(QStringLiteral("25000"));
    // ControlEdit6 is recomputed as ControlEdit5 is typed.
    EXPECT_EQ(dialog.ControlEdit6->text(), QStringLiteral("100000"));

    // With arrangement 1 the dialog switches to the first distance choice: its edit is enabled,
    // the other choice is disabled and the other picture is shown.
    item.DriveArrangement = 1;
    dialog.FormShow();
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
    EXPECT_FALSE(dialog.RadioButton3->isEnabled());
    EXPECT_FALSE(dialog.ControlEdit4->isEnabled());
    EXPECT_TRUE(dialog.ControlEdit1->isEnabled());
    EXPECT_TRUE(dialog.img1->isVisible());
}

TEST_F(MotorSelectDialog, ADesignIsChosenAndStoredInTheItem)
{
    dialog.show();
    // Unticking CheckBox3 is stored as LimitSpeedDifference false, and the 20000 typed is stored
    // as the bearing life.
    dialog.CheckBox3->setChecked(false);
    dialog.ControlEdit5->setText(QStringLiteral("20000"));
    dialog.Button2->click();
    // If the list is empty, the first message shown is printed to explain why.
    ASSERT_GT(dialog.ListView1->topLevelItemCount(), 0) << (dialogs->shown.empty() ? "" : dialogs->shown[0].text);
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), dialog.Designs().Count());
    // Designs are listed in descending order of column 10.
    EXPECT_TRUE(Descending(Column(10)));
    EXPECT_TRUE(project.Modified);
    EXPECT_FALSE(item.LimitSpeedDifference);
    EXPECT_EQ(item.DistanceMode, 2);
    EXPECT_EQ(item.EdgeDistance, 100);
    EXPECT_EQ(item.BearingLifeL10, 20000);
    EXPECT_EQ(item.BeltDriveState, -1); // nothing picked yet

    // A click on the header reverses the order.
    dialog.HeaderControl3SectionClick(10);
    const QStringList ascending = Column(10);
    for (int i = 1; i < ascending.size(); ++i)
        EXPECT_LE(ascending[i - 1].toDouble(), ascending[i].toDouble());

    // Every design whose motor covers the need can be picked: the first of them.
    QTreeWidgetItem* pickable = nullptr;
    // CheckDesign with false judges a row without showing a message. The first row it accepts is
    // used.
    for (int i = 0; i < dialog.ListView1->topLevelItemCount() && !pickable; ++i)
        if (dialog.CheckDesign(dialog.ListView1->topLevelItem(i), false))
            pickable = dialog.ListView1->topLevelItem(i);
    ASSERT_NE(pickable, nullptr);
    dialog.ListView1->setCurrentItem(pickable);
    // Selecting a row fills grid row 1 and copies columns 5 and 8 of the row into two named edits.
    EXPECT_FALSE(dialog.StringGrid1->item(1, 0)->text().isEmpty());
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("CtrlEdit3_4"))->text(), pickable->text(5));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("CtrlEdit2_5"))->text(), pickable->text(8));
    // Modified is cleared first so the double click is seen to set it again.
    project.Modified = false;
    dialog.ListView1DblClick();
    EXPECT_EQ(item.BeltDriveState, 1);
    EXPECT_EQ(item.BeltDriveResult.Get().Text(0), pickable->text(0).toStdString());
    // The stored design carries kind -1, unlike the candidates.
    EXPECT_EQ(item.BeltDriveResult.Get().kind, -1);
    EXPECT_TRUE(project.Modified);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MotorSelectDialog, MissingLimitsAreAskedForAndNothingIsDesigned)
{
    struct Case {
        const char* what;
        // Each case sets up one missing limit on a fresh dialog, so the edits of earlier cases do
        // not carry over. It must produce exactly one error message and no designs.
        std::function<void(TMotorSelect&)> set;
        const char* message;
    } cases[] = {
        {"speed difference", [](TMotorSelect& d) { d.ControlEdit2->setText(QStringLiteral(" ")); }, "请输入风机转速差"},
        {"belt speed", [](TMotorSelect& d) { d.CheckBox4->setChecked(true); d.ControlEdit3->setText(QStringLiteral("0")); }, "请输入设定的最大皮带运动速度"},
        {"edge distance", [](TMotorSelect& d) { d.ControlEdit4->clear(); }, "请输入边距"},
        {"centre distance", [](TMotorSelect& d) { d.RadioButton1->click(); }, "请输入中心距"},
    };
    for (const Case& c : cases) {
        TMotorSelect fresh;
        fresh.SetItem(&item);
        fresh.show();
        c.set(fresh);
        dialogs->shown.clear();
        fresh.Button2->click();
        ASSERT_EQ(dialogs->shown.size(), 1u) << c.what;
        EXPECT_EQ(dialogs->shown[0].text, c.message);
        EXPECT_EQ(dialogs->shown[0].caption, "错误");
        EXPECT_EQ(fresh.ListView1->topLevelItemCount(), 0) << c.what;
    }
}

TEST_F(MotorSelectDialog, ADesignNeedingMoreThanTenPercentOverTheMotorCannotBePicked)
{
    dialog.show();
    dialog.CheckBox3->setChecked(false);
    dialog.Button2->click();
    ASSERT_GT(dialog.ListView1->topLevelItemCount(), 0);
    QTreeWidgetItem* row = dialog.ListView1->topLevelItem(0);
    // The row's UserRole data is the design's index in Designs. The casts let the test edit the
    // very design the row shows.
    auto& design = const_cast<classic::CResultRecord&>(*const_cast<classic::CCalResult&>(dialog.Designs()).Get(row->data(0, Qt::UserRole).toInt()));
    // The centre distance is put mid-range, so only the power decides each case.
    design.Value(62) = (design.Value(7) + design.Value(8)) / 2; // a centre distance within range
    struct Case {
        double rated;
        bool pickable;
        bool note;
    } cases[] = {{5.5, true, false}, {5.0, true, true}, {4.8, false, true}};
    for (const Case& c : cases) {
        design.Value(51) = 5.4;
        design.Value(1) = c.rated;
        EXPECT_EQ(dialog.CheckDesign(row, false), c.pickable) << c.rated;
        EXPECT_EQ(dialog.lbl1->text().contains(QStringLiteral("5.4")), c.note) << c.rated;
    }
    // A double click on a refused row stores nothing and leaves the dialog open.
    const int state = item.BeltDriveState;
    dialog.ListView1->setCurrentItem(row);
    dialog.ListView1DblClick();
    EXPECT_EQ(item.BeltDriveState, state);
    EXPECT_TRUE(dialog.isVisible());

    // A centre distance outside the range is a warning only; its halves go away from zero.
    design.Value(1) = 5.5;
    design.Value(7) = 262.5;
    design.Value(8) = 724.5;
    // 262.5, 724.5 and 734.5 are shown as 263, 725 and 735.
    design.Value(62) = 734.5;
    dialogs->shown.clear();
    EXPECT_TRUE(dialog.CheckDesign(row, true));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "警告");
    EXPECT_EQ(dialogs->shown[0].text, "中心距范围:263~725 [当前值:735]  ");
    EXPECT_EQ(dialog.lbl1->text().toStdString(), dialogs->shown[0].text);
}

TEST(MotorSelectOpening, OnlyForAChosenBeltDrivenCandidate)
{
    FanSelItem none;
    // The dialog refuses a null item and an item without a selected candidate, and among kinds 0
    // to 3 it opens only for kind 0.
    EXPECT_FALSE(TMotorSelect::CanOpenFor(nullptr));
    EXPECT_FALSE(TMotorSelect::CanOpenFor(&none));
    for (int kind : {0, 1, 2, 3}) {
        FanSelItem item;
        ::CResultRecord candidate{};
        candidate.kind = kind;
        item.Results.AddCopy(candidate);
        item.Selected = 0;
        EXPECT_EQ(TMotorSelect::CanOpenFor(&item), kind == 0) << kind;
        if (kind != 0) {
            // For the other kinds, OpenMotorSelect returns false.
            EXPECT_FALSE(classic::OpenMotorSelect(&item, nullptr, nullptr));
        }
    }
    EXPECT_FALSE(classic::OpenMotorSelect(nullptr, nullptr, nullptr));
}

namespace {

// Where a user clicks on an entry of a tick list: its tick box and its text.
struct EntrySpots {
    QPoint box, text;
};

// Builds the style option for the entry the way an item view describes a checkable text item. The
// list's own style then places the tick box and the text, so the clicks land where they are drawn
// under any style.
EntrySpots SpotsOf(QListWidget* list, QListWidgetItem* entry)
{
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(entry);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = entry->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    return {box.center(), text.center()};
}

} // namespace

TEST_F(MotorSelectDialog, AClickOnAnEntrysBoxOrTextOrSpaceTogglesItsTickOnce)
{
    dialog.show();
    // Mouse clicks need the window exposed, so the test waits for that first.
    ASSERT_TRUE(testsupport::WaitFor("the dialog to be on screen", [&] {
        return dialog.windowHandle() && dialog.windowHandle()->isExposed();
    }));
    struct Case {
        QListWidget* list;
        int row;
    } cases[] = {{dialog.CheckListBox1, 0}, {dialog.CheckListBox1, 3}, {dialog.CheckListBox2, 2}};
    for (const Case& c : cases) {
        QListWidgetItem* entry = c.list->item(c.row);
        const EntrySpots at = SpotsOf(c.list, entry);
        ASSERT_FALSE(c.list->visualItemRect(entry).isEmpty());
        // The box and the text must be distinct points, or the two kinds of click would test the
        // same thing.
        ASSERT_NE(at.box, at.text);
        const std::string what = c.list->objectName().toStdString() + " " + entry->text().toStdString();
        std::vector<bool> before;
        for (int i = 0; i < c.list->count(); ++i)
            before.push_back(Ticked(c.list, i));
        bool ticked = before[static_cast<std::size_t>(c.row)];
        // Flips the expected tick and compares. A click that toggled twice would show no change
        // and fail here.
        const auto expectToggled = [&](const char* how) {
            ticked = !ticked;
            EXPECT_EQ(Ticked(c.list, c.row), ticked) << what << ", " << how;
        };
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, at.box);
        expectToggled("click on the box");
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, at.box);
        expectToggled("second click on the box");
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, at.text);
        expectToggled("click on the text");
        c.list->setFocus();
        c.list->setCurrentItem(entry);
        QTest::keyClick(c.list, Qt::Key_Space);
        expectToggled("Space");
        // The other entries keep their ticks.
        for (int i = 0; i < c.list->count(); ++i) {
            if (i != c.row) {
                EXPECT_EQ(Ticked(c.list, i), before[static_cast<std::size_t>(i)]) << what << ", entry " << i;
            }
        }
    }
}

namespace {

// What a double click sends: QTest's double click alone is the second press only.
void DoubleClick(QWidget* widget, QPoint at)
{
    // A full double click: press and release, a second press sent as a double-click event, then
    // the final release.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// A belt-driven item of the sample's air-conditioning category, selected as Norvo's main window
// selects it: with the item's motor margin of 10 %, and no box resistance (its edit stays hidden).
std::unique_ptr<FanSelItem> SelectedBeltItem(double flow, double pressure)
{
    auto item = std::make_unique<FanSelItem>();
    item->Kind = 0;
    item->Category = "空调离心风机";
    item->FanUse = "通风";
    item->Flow = flow;
    item->Pressure = pressure;
    item->BoxResistance = 0;
    // Runs the selection with two empty strings, filling the item's results.
    classic::GetSelectCal(item.get())->RunSelection("", "");
    return item;
}

// What the dialog does for the item's chosen candidate, as it opens and with L 500 mm, the pole ticks
// given (none: the dialog's own) and every belt section ticked when asked: how many listed drives its
// check refuses, whether it lists a drive within 2 % of the candidate's speed, and the speed of the
// one a double click stored (0: none). The drives near the speed are double-clicked in list order
// until one is stored.
struct DriveNearTheSpeed {
    int refused = 0;
    bool listed = false;
    double stored = 0;
};

DriveNearTheSpeed StoreADriveNearTheSpeed(FanSelItem& item, std::optional<std::array<bool, 4>> poles,
                                          bool everySection)
{
    DriveNearTheSpeed result;
    TMotorSelect dialog;
    dialog.SetItem(&item);
    dialog.show();
    // If the window never appears, the failure is recorded and an empty result is returned, with
    // no clicks sent.
    if (const auto shown = testsupport::WaitFor(
            "the dialog to be on screen", [&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); });
        !shown) {
        ADD_FAILURE() << shown.message();
        return result;
    }
    // Pole ticks are overwritten only when given, and sections are only ever ticked, never
    // unticked.
    for (int i = 0; i < 4; ++i) {
        if (poles)
            dialog.CheckListBox1->item(i)->setCheckState((*poles)[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                               : Qt::Unchecked);
        if (everySection)
            dialog.CheckListBox2->item(i)->setCheckState(Qt::Checked);
    }
    dialog.ControlEdit1->setText(QStringLiteral("500"));
    dialog.Button2->click();
    for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
        result.refused += !dialog.CheckDesign(dialog.ListView1->topLevelItem(i), false);
    const double speed = item.GetSelectedResult()->values[0];
    // The state is reset so the loop below stops at the first drive it stores, the one that sets
    // state 1.
    item.BeltDriveState = 0;
    for (int i = 0; i < dialog.ListView1->topLevelItemCount() && item.BeltDriveState != 1; ++i) {
        QTreeWidgetItem* row = dialog.ListView1->topLevelItem(i);
        // The fan speed column shows whole r/min.
        if (std::fabs(row->text(8).toDouble() - speed) > 0.02 * speed - 0.5)
            continue;
        // Only rows within 2 % less half a r/min get this far. At 1450 the limit is 29 - 0.5 =
        // 28.5, so a shown 1421 is skipped and 1422 is kept.
        result.listed = true;
        // Scrolling first makes the row's rectangle lie in the viewport, so the double click hits
        // it.
        dialog.ListView1->scrollToItem(row);
        DoubleClick(dialog.ListView1->viewport(), dialog.ListView1->visualItemRect(row).center());
    }
    if (item.BeltDriveState == 1)
        result.stored = item.BeltDriveResult.Get().values[11];
    return result;
}

} // namespace

TEST_F(MotorSelectDialog, TheDialogAsItOpensStoresADriveAtTheCandidatesSpeed)
{
    // The KT4-72 5.6 candidate of this duty is chosen. If more than one matches, the last one
    // wins.
    const auto selected = SelectedBeltItem(8000, 700);
    for (int i = 0; i < selected->Results.GetCount(); ++i)
        if (selected->Results.GetItem(i)->Text(0) == "KT4-72" && selected->Results.GetItem(i)->Text(2) == "5.6")
            selected->Selected = i;
    ASSERT_TRUE(selected->HasSelectedResult());
    const double speed = selected->GetSelectedResult()->values[0];
    const DriveNearTheSpeed drive = StoreADriveNearTheSpeed(*selected, std::nullopt, false);
    EXPECT_EQ(drive.refused, 0);
    EXPECT_TRUE(drive.listed);
    EXPECT_NEAR(drive.stored, speed, 0.02 * speed);
}

// The check accepts every listed drive, and each candidate has drives near its speed, one of which
// a double click stores: with the dialog's own pole count and belt section as it opens, and with
// every pole count and section ticked.
TEST_F(MotorSelectDialog, EveryBeltCandidateOfAFewDutiesGetsAStoredDriveAtItsSpeed)
{
    const struct {
        double flow, pressure;
    } duties[] = {{3000, 400}, {6000, 800}, {8000, 700}, {12000, 900}};
    int candidates = 0;
    for (const auto& duty : duties) {
        const auto selected = SelectedBeltItem(duty.flow, duty.pressure);
        ASSERT_GT(selected->Results.GetCount(), 0) << duty.flow;
        // The candidates are counted over all duties, and the closing check asks for at least 30.
        for (int i = 0; i < selected->Results.GetCount(); ++i, ++candidates) {
            selected->Selected = i;
            const ::CResultRecord& c = *selected->GetSelectedResult();
            const std::string what = c.Text(0) + " " + c.Text(2) + " at " + std::to_string(duty.flow) + " m3/h, " +
                                     std::to_string(duty.pressure) + " Pa, " + std::to_string(c.values[0]) + " r/min";
            const DriveNearTheSpeed everyPole =
                StoreADriveNearTheSpeed(*selected, std::array{true, true, true, true}, true);
            EXPECT_EQ(everyPole.refused, 0) << what;
            EXPECT_TRUE(everyPole.listed) << what;
            EXPECT_NEAR(everyPole.stored, c.values[0], 0.02 * c.values[0]) << what << ", every pole count";
            const DriveNearTheSpeed dialogsTicks = StoreADriveNearTheSpeed(*selected, std::nullopt, false);
            EXPECT_EQ(dialogsTicks.refused, 0) << what;
            EXPECT_TRUE(dialogsTicks.listed) << what << ", the dialog's ticks";
            EXPECT_NEAR(dialogsTicks.stored, c.values[0], 0.02 * c.values[0]) << what << ", the dialog's ticks";
        }
    }
    EXPECT_GE(candidates, 30);
}
