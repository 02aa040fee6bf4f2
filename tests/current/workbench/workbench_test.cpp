// The workbench's duty entry, detail pages, belt mode and the rules of its list commands.
#include "tests/current/workbench/WorkbenchFixture.h"

#include "selection/Calresultunit.h"
#include "tests/support/FormKeys.h"
#include "tests/support/LiveDialogs.h"
#include "tests/support/WaitFor.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>

#include <cstring>
#include <functional>
#include <set>

using namespace workbench_test;

namespace {

// Three project items of numbers 1 to 3 with candidates, applied through the workbench.
void ApplyThree(WorkbenchTest& test, TDgvUnit& unit, const std::function<void(const QString&, const QString&)>& select,
                const std::function<void(TImageButton*)>& click)
{
    for (const char* flow : {"5000", "6000", "7000"}) {
        select(flow, "800");
        click(unit.btn4);
    }
}

} // namespace

TEST(DutyText, CharactersAndValues)
{
    struct Case {
        const char* text;
        int bad;
        bool parsed;
        double first, second;
    };
    const Case cases[] = {
        {"6000", 0, true, 6000, 0},
        {"6000/4000", 0, true, 6000, 4000},
        {"1.5/2.5", 0, true, 1.5, 2.5},
        {"800/", 0, true, 800, 0},
        {"/800", 0, true, 0, 800},
        {"", 0, true, 0, 0},
        {"60a0", 3, false, 0, 0},
        {"1.2.3", 4, false, 0, 0},
        {"1/2/3", 4, false, 0, 0},
        {"-5", 1, false, 0, 0},
        {"5 0", 2, false, 0, 0},
        {"5,0", 2, false, 0, 0},
        {"风量", 1, false, 0, 0},
        {".", 0, false, 0, 0},
        {"5/.", 0, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TDgvUnit::FindBadDutyChar(c.text), c.bad);
        double first = -1, second = -1;
        EXPECT_EQ(TDgvUnit::ParseDutyText(c.text, first, second), c.parsed);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST_F(WorkbenchTest, DutyEditsRefuseCharactersAndTheSelectionChecksTheDuty)
{
    TDgvUnit& unit = Open();
    // A typed refused character is taken out again, with one message.
    TypeInto(unit.edtFlow, "60a0");
    EXPECT_EQ(unit.edtFlow->Text(), "600");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"输入的格式错误。|Error"}));
    dialogs->shown.clear();
    // A pasted text loses its refused characters one by one.
    unit.edtFlow->setText("1x2y3");
    EXPECT_EQ(unit.edtFlow->Text(), "123");
    EXPECT_EQ(dialogs->shown.size(), 2u);
    dialogs->shown.clear();

    struct Case {
        const char* flow;
        const char* pressure;
        std::string message;
    };
    const Case cases[] = {
        {"0.000001", "800", "请输入风量、压力|注意"},
        {".", "800", "请输入风量、压力|注意"},
        {"6000", "", "请输入风量、压力|注意"},
        {"6000", "800/600", "输入的格式错误。|Error"},
        {"6000/4000", "800", "输入的格式错误。|Error"},
        {"60000", "800", "选型失败|注意"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flow) + " " + c.pressure);
        dialogs->shown.clear();
        Select(c.flow, c.pressure);
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(Project().GetItemCount(), 0);
    }
    // Nothing ticked on the fan-type page.
    typePage->type.clear();
    dialogs->shown.clear();
    Select("6000", "800");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请勾选大类和系列|注意"}));
    typePage->type = "LF";

    // Enter with an empty flow edit moves the focus there and selects nothing.
    const int runs = selection.runs;
    unit.edtFlow->clear();
    unit.FormKeyPress(13);
    EXPECT_EQ(selection.runs, runs);
    // Enter with both values selects.
    unit.edtFlow->setText("6000");
    unit.edtP->setText("800");
    controls_test::Key(unit.edtP, Qt::Key_Return);
    EXPECT_EQ(selection.runs, runs + 1);
    EXPECT_EQ(unit.listMode, 1);
    // A failed selection in candidate mode leaves the candidate headers and no rows.
    Select("60000", "800");
    EXPECT_EQ(unit.listMode, 1);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(List().Cells(1, 0), "风机型号");
    // The pressure kind boxes always differ.
    unit.chkStaticP->setChecked(true);
    EXPECT_FALSE(unit.chkTotalP->isChecked());
    unit.chkTotalP->setChecked(true);
    EXPECT_FALSE(unit.chkStaticP->isChecked());
}

// The duty message is a real modal box here: it takes the activation, and with it the focus, from
// the edit, which is no leaving of the edit. Each refused character gives one message and goes
// alone; what was typed before it stays.
TEST_F(WorkbenchTest, ARefusedCharacterTypedWhileTheMessageTakesTheFocusGoesAlone)
{
    TDgvUnit& unit = Open();
    // The window system of the tests hands the activation back only when asked.
    const auto activate = [this] {
        host.activateWindow();
        return testsupport::WaitFor("the window to be active again", [this] { return host.isActiveWindow(); });
    };
    std::vector<std::string> shown;
    testsupport::LiveDialogs boxes([&shown](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown.push_back(box->text().toStdString() + "|" + box->windowTitle().toStdString());
        dialog.accept();
    });
    struct Case {
        TMVQEdit* edit;
        const char* typed;
        const char* kept;
        std::size_t messages;
    };
    const Case cases[] = {
        {unit.edtFlow, "6x", "6", 1},
        {unit.edtFlow, "60a0", "600", 1},
        {unit.edtP, "8a0b0", "800", 2},
        {unit.edtP, "1.2.5/4", "1.25/4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(activate());
        c.edit->clear();
        c.edit->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(c.edit->hasFocus());
        shown.clear();
        controls_test::Type(c.edit, c.typed);
        QApplication::processEvents();
        EXPECT_EQ(c.edit->Text(), c.kept);
        EXPECT_EQ(shown, std::vector<std::string>(c.messages, "输入的格式错误。|Error"));
    }
}

TEST_F(WorkbenchTest, DetailButtonsFollowTheProductLineAndStandEdgeToEdge)
{
    struct Case {
        int productLine;
        bool inner;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {0, false, {true, true, false, true, true, true}},
        {1, false, {true, true, true, true, false, true}},
        {0, true, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productLine * 10 + c.inner);
        TheGlobalData().productLine = static_cast<std::uint8_t>(c.productLine);
        TheGlobalData().innerMode = c.inner;
        TDgvUnit& unit = Open();
        int x = 3;
        for (int i = 0; i < WorkbenchPageCount; ++i) {
            EXPECT_EQ(!unit.btnSheet[i]->isHidden(), c.visible[i]) << i;
            if (unit.btnSheet[i]->isHidden())
                continue;
            EXPECT_EQ(unit.btnSheet[i]->x(), x) << i;
            x += unit.btnSheet[i]->width();
        }
        // A page not offered is never made.
        EXPECT_EQ(unit.PartsUnit != nullptr, c.visible[2]);
        EXPECT_EQ(unit.BeltUnit != nullptr, c.visible[4]);
        EXPECT_NE(unit.sheets[0]->findChild<FakeTypePage*>(), nullptr);
        // Without a current item only the fan-type button is enabled.
        for (int i = 1; i < WorkbenchPageCount; ++i)
            EXPECT_FALSE(unit.btnSheet[i]->isEnabled()) << i;
        DestroyDgvUnit();
    }
}

TEST_F(WorkbenchTest, DetailPagesShowTheItemOfTheCurrentRow)
{
    TDgvUnit& unit = Open();
    Select("6000", "800");
    ClickRow(3);
    EXPECT_TRUE(unit.btnSheet[1]->isEnabled());
    EXPECT_TRUE(unit.btnSheet[4]->isEnabled());
    pageLog.clear();
    for (int page : {1, 2, 3, 4, 5})
        ClickButton(unit.btnSheet[page]);
    EXPECT_EQ(pageLog, (std::vector<std::string>{"MapUnit SYZ-9", "PartsUnit SYZ-9", "SizeUnit SYZ-9 []", "BeltUnit SYZ-9",
                                                 "HandbookUnit handbook []"}));
    // The button of the page shown does nothing.
    ClickButton(unit.btnSheet[5]);
    EXPECT_EQ(pageLog.size(), 5u);
    // A row change shows the new candidate on the page shown.
    ClickButton(unit.btnSheet[1]);
    pageLog.clear();
    ClickRow(2);
    EXPECT_EQ(pageLog, (std::vector<std::string>{"MapUnit SYZ-8"}));

    // A candidate that is not belt-driven has no belt-drive page: the curves are shown instead.
    selection.kind = 1;
    Select("6000", "800");
    EXPECT_FALSE(unit.btnSheet[4]->isEnabled());
    unit.pgc1->setCurrentIndex(4);
    pageLog.clear();
    unit.ShowItemOnPage();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"此类风机没有皮带选型|警告"}));
    EXPECT_EQ(unit.pgc1->currentIndex(), 1);
    EXPECT_EQ(pageLog, (std::vector<std::string>{"MapUnit SYZ-8"}));
}

TEST_F(WorkbenchTest, BeltModeListsDesignsAndReturns)
{
    TDgvUnit& unit = Open();
    Select("6000", "800");
    ClickButton(unit.btnSheet[4]);
    unit.EnterBeltMode(&unit.workItem);
    EXPECT_EQ(unit.listMode, 2);
    EXPECT_EQ(unit.modeBeforeBelt, 1);
    EXPECT_EQ(unit.pnlFanInfo->height(), 110);
    EXPECT_EQ(unit.pnl4->height(), 1);
    // The required values of the chosen candidate; the motor's power unknown (-1).
    std::vector<std::string> required;
    for (int c = 1; c < 9; ++c)
        required.push_back(unit.grid1->Cells(c, 2));
    EXPECT_EQ(required, (std::vector<std::string>{"6000", "800", "750", "1400", "70", "0", "80", "-1"}));
    EXPECT_EQ(unit.grid1->Cells(0, 2), "需要参数");
    EXPECT_EQ(unit.grid1->MergeSpan(5, 0), (std::pair<int, int>{2, 1}));

    // Designs listed by the belt-drive page; Enter starts no selection here.
    CCalResult& designs = GlobalCalResult();
    designs.Clear();
    CResultRecord d;
    d.kind = -1;
    d.values[0] = 4;
    d.values[7] = 400;
    d.values[8] = 900;
    d.values[62] = 600;
    d.values[51] = 3.2;
    designs.AddCopy(d);
    // Halves in the range show as the design list shows them, away from zero.
    d.values[7] = 262.5;
    d.values[8] = 724.5;
    d.values[62] = 950.5;
    designs.AddCopy(d);
    unit.ResultView().ShowBeltDrives(designs);
    unit.SetBeltDesignsShown(true);
    EXPECT_EQ(ListRows().size(), 2u);
    const int runs = selection.runs;
    unit.edtFlow->setText("6000");
    unit.edtP->setText("800");
    unit.FormKeyPress(13);
    EXPECT_EQ(selection.runs, runs);
    EXPECT_EQ(unit.listMode, 2);

    // Picking a design: the motor's power is below what the drive needs; the second design's
    // centre distance lies outside its range and is not shown.
    pageLog.clear();
    ClickRow(2, 3);
    ClickRow(3, 3);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"风机实际所需功率(3.2 kw)超过所配电机功率(-1 kw)|警告",
                                                    "风机实际所需功率(3.2 kw)超过所配电机功率(-1 kw)|警告",
                                                    "中心距范围:263~725 [当前值:951]  |警告"}));
    EXPECT_EQ(pageLog, (std::vector<std::string>{"BeltUnit design 0 SYZ-8"}));

    // Another page ends belt mode: the candidates again, the chosen one selected.
    ClickButton(unit.btnSheet[1]);
    EXPECT_EQ(unit.listMode, 1);
    EXPECT_EQ(List().Row(), 2);
    EXPECT_EQ(ListRows().size(), 3u);
    // Belt mode for an item without a chosen candidate reads none.
    FanSelItem bare;
    unit.EnterBeltMode(&bare);
    EXPECT_EQ(unit.grid1->Cells(1, 2), "");
    unit.LeaveBeltMode(&unit.workItem);
    EXPECT_EQ(unit.listMode, 1);
}

TEST_F(WorkbenchTest, NumberCellsPressureKindAndEmptyEdits)
{
    TDgvUnit& unit = Open();
    ApplyThree(*this, unit, [this](const QString& f, const QString& p) { Select(f, p); },
               [this](TImageButton* b) { ClickButton(b); });
    ASSERT_EQ(Project().GetItemCount(), 3);
    ClickRow(2);
    FanSelItem* first = Project().items.Get(0);
    // A free number is taken, and the next free number follows.
    ASSERT_TRUE(EditCell(2, 2, "7"));
    EXPECT_EQ(first->number, 7);
    EXPECT_EQ(unit.edtIndex->Text(), "4");
    // A number another item has, or one below 0: after an accepted number the first rejection is
    // silent, the next shows "序号重复", and so on; the list never keeps the rejected number.
    const char* rejected[] = {"3", "-2", "2"};
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialogs->shown.clear();
        ASSERT_TRUE(EditCell(2, 2, rejected[attempt]));
        EXPECT_EQ(Messages(), attempt == 1 ? std::vector<std::string>{"序号重复|错误"} : std::vector<std::string>{})
            << attempt;
        EXPECT_EQ(List().Cells(2, 2), "7");
        EXPECT_EQ(first->number, 7);
    }

    // "0" or an empty cell changes nothing and writes no recovery copy.
    QFile::remove(QString::fromStdString(Project().RecoveryFileName()));
    ASSERT_TRUE(EditCell(19, 2, "0"));
    ASSERT_TRUE(EditCell(3, 2, ""));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Project().RecoveryFileName())));
    ASSERT_TRUE(EditCell(19, 2, "note"));
    EXPECT_EQ(first->remark, "note");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Project().RecoveryFileName())));

    // The same pressure typed as static pressure changes the kind after the question; "No" keeps it.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDNO};
    ASSERT_TRUE(EditCell(9, 2, "800"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"修改压力需要重新选型，是否继续？|警告"}));
    EXPECT_EQ(first->pressureType, 0);
    EXPECT_EQ(List().Cells(9, 2), "800");
    dialogs->answers = {platform::IDYES};
    ASSERT_TRUE(EditCell(9, 2, "800"));
    EXPECT_EQ(first->pressureType, 1);
    EXPECT_FALSE(first->HasSelectedResult());
    EXPECT_EQ(List().Cells(8, 2), "");
    EXPECT_EQ(List().Cells(9, 2), "800");
    // Without a candidate no question: total pressure again, the static cell emptied.
    dialogs->shown.clear();
    ASSERT_TRUE(EditCell(8, 2, "900"));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(first->pressureType, 0);
    EXPECT_DOUBLE_EQ(first->pressure, 900);
    EXPECT_EQ(List().Cells(9, 2), "");
    EXPECT_EQ(first->displayMap.Get("TPres"), "900");
    // The flow question answered "No" puts the flow back.
    ClickRow(3);
    dialogs->answers = {platform::IDNO};
    ASSERT_TRUE(EditCell(7, 3, "1234"));
    EXPECT_EQ(List().Cells(7, 3), "6000");
    EXPECT_DOUBLE_EQ(Project().items.Get(1)->flow, 6000);
}

TEST_F(WorkbenchTest, DeleteTicksAndRowsThatMapToNoItem)
{
    TDgvUnit& unit = Open();
    ApplyThree(*this, unit, [this](const QString& f, const QString& p) { Select(f, p); },
               [this](TImageButton* b) { ClickButton(b); });
    FanSelItem* middle = Project().items.Get(1);
    // Nothing ticked: the message, nothing deleted.
    ClickButton(unit.btn6);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请勾选条目|警告"}));
    EXPECT_EQ(Project().GetItemCount(), 3);
    // "全选" ticks every row; unticking one row clears it without unticking the others.
    unit.chk2->setChecked(true);
    for (int r = 2; r < 5; ++r)
        EXPECT_EQ(List().CheckBoxState(1, r), std::optional<bool>(true));
    controls_test::Click(List().CellWidget(3), List().CellRect(1, 3).center());
    EXPECT_FALSE(unit.chk2->isChecked());
    EXPECT_EQ(List().CheckBoxState(1, 2), std::optional<bool>(true));
    EXPECT_EQ(List().CheckBoxState(1, 4), std::optional<bool>(true));
    // Rows 2 and 4 deleted: the middle item remains at position 0 with its number lowered.
    dialogs->shown.clear();
    dialogs->answers = {platform::IDYES};
    ClickButton(unit.btn6);
    ASSERT_EQ(Project().GetItemCount(), 1);
    EXPECT_EQ(Project().items.Get(0), middle);
    EXPECT_EQ(middle->number, 1);
    EXPECT_EQ(RowNumbers(), (std::vector<int>{0}));
    EXPECT_EQ(ListRows()[0][1], "1");
    EXPECT_EQ(List().CheckBoxState(1, 2), std::optional<bool>(false));
    EXPECT_EQ(unit.GetCurrentProjectItem(), middle);

    // Rows whose number is repeated or no position delete nothing and free nothing twice.
    Select("8000", "800");
    ClickButton(unit.btn4);
    Select("9000", "800");
    ClickButton(unit.btn4);
    ASSERT_EQ(Project().GetItemCount(), 3);
    List().SetCells(0, 3, "0"); // the second row now names the first item too
    List().SetCells(0, 4, "17");
    unit.chk2->setChecked(true);
    dialogs->shown.clear();
    dialogs->answers = {platform::IDYES};
    ClickButton(unit.btn6);
    EXPECT_EQ(Project().GetItemCount(), 3);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"是否删除当前项目|警告", "请勾选条目|警告"}));
    // Sorting with such rows keeps every item in the project.
    ClickHeader(2);
    EXPECT_EQ(Project().GetItemCount(), 3);
    std::set<FanSelItem*> distinct;
    for (int i = 0; i < 3; ++i)
        distinct.insert(Project().items.Get(i));
    EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(WorkbenchTest, PasteNeedsACopyAndARowAndKeepsTheTargetsIdentity)
{
    TDgvUnit& unit = Open();
    ApplyThree(*this, unit, [this](const QString& f, const QString& p) { Select(f, p); },
               [this](TImageButton* b) { ClickButton(b); });
    Project().items.Get(2)->tagNo = "F-3";
    // Ctrl+V without a copy does nothing.
    ClickRow(4);
    controls_test::Key(List().viewport(), 'V', "v", Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Project().items.Get(2)->flow, 7000);
    ClickRow(2);
    controls_test::Key(List().viewport(), 'C', "c", Qt::ControlModifier);
    ClickRow(4);
    // Ctrl+V pastes whenever a copy and a current item exist.
    controls_test::Key(List().viewport(), 'V', "v", Qt::ControlModifier);
    FanSelItem* target = Project().items.Get(2);
    EXPECT_DOUBLE_EQ(target->flow, 5000);
    EXPECT_EQ(target->number, 3);
    EXPECT_EQ(target->tagNo, "F-3");
    EXPECT_EQ(ListRows()[2][1], "3");
    EXPECT_EQ(ListRows()[2][6], "5000");
    // With the current row a header row, paste writes nothing.
    List().SetRow(0);
    Project().items.Get(1)->flow = 1;
    ClickButton(unit.btn7);
    EXPECT_DOUBLE_EQ(Project().items.Get(1)->flow, 1);
    EXPECT_EQ(ListRows()[1][6], "6000");
}

TEST_F(WorkbenchTest, TicksComeBackByRowNumberAfterCandidateMode)
{
    TDgvUnit& unit = Open();
    ApplyThree(*this, unit, [this](const QString& f, const QString& p) { Select(f, p); },
               [this](TImageButton* b) { ClickButton(b); });
    unit.chk2->setChecked(true);
    ClickRow(3);
    ClickButton(unit.btn5);
    EXPECT_EQ(unit.listMode, 1);
    ClickButton(unit.btn3);
    EXPECT_EQ(unit.listMode, 0);
    for (int r = 2; r < 5; ++r)
        EXPECT_EQ(List().CheckBoxState(1, r), std::optional<bool>(true)) << r;
    EXPECT_TRUE(unit.chk2->isChecked());
    EXPECT_EQ(unit.GetCurrentProjectItem(), Project().items.Get(1));
    EXPECT_EQ(List().Row(), 3);
    // The main window reads the rows and the current item.
    EXPECT_EQ(unit.GetRowItem(4), Project().items.Get(2));
    EXPECT_EQ(unit.GetRowItem(1), nullptr);
}

TEST_F(WorkbenchTest, PagesRefreshTheRowOfTheirItem)
{
    TDgvUnit& unit = Open();
    Select("6000", "800");
    // A point read off the curve shows in the chosen row; the candidate itself stays.
    std::memcpy(ResultTexts, unit.workItem.GetSelectedResult()->texts, sizeof(ResultTextBlock));
    std::memcpy(ResultValues, unit.workItem.GetSelectedResult()->values, sizeof(ResultValueBlock));
    ResultValues[50] = 5000;
    unit.ShowCurvePointInRow();
    EXPECT_EQ(List().Cells(2, 2), "5000");
    EXPECT_DOUBLE_EQ(unit.workItem.GetSelectedResult()->values[50], 6000);
    // Choosing another row puts the candidate's own values back in the old one.
    ClickRow(3);
    EXPECT_EQ(List().Cells(2, 2), "6000");
    ClickButton(unit.btn4);
    // A changed motor in the project row.
    FanSelItem* item = Project().items.Get(0);
    item->motorBrand = "ABB";
    unit.RefreshMotorCells(item);
    EXPECT_EQ(List().Cells(14, 2), "ABB");
    EXPECT_EQ(List().Cells(13, 2), "ptdj");
}

TEST_F(WorkbenchTest, ADamagedLayoutFileIsReportedAndTheWorkbenchStillWorks)
{
    folder.Write("lib/data/resultconfig.xml", "<layout><set name=\"All\"/><set name=\"Belt\"/></layout>");
    TDgvUnit& unit = Open();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"配置文件被破损|错误"}));
    EXPECT_EQ(List().ColCount(), 1);
    dialogs->shown.clear();
    // Rows show nothing but their numbers, and the commands still run.
    Select("6000", "800");
    EXPECT_EQ(unit.listMode, 1);
    EXPECT_EQ(List().RowCount(), 5);
    ClickButton(unit.btn4);
    EXPECT_EQ(Project().GetItemCount(), 1);
    EXPECT_EQ(RowNumbers(), (std::vector<int>{0}));
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(WorkbenchTest, LayoutFollowsTheFormAndTheHideButton)
{
    TDgvUnit& unit = Open();
    host.resize(1300, 700);
    QApplication::processEvents();
    const int w = unit.width();
    EXPECT_EQ(unit.pnl2->height(), std::max(static_cast<int>(unit.height() * 0.9), 519));
    EXPECT_EQ(unit.pnlL->width(), w - unit.pnl2->width() - 30);
    EXPECT_EQ(unit.pnl2->x(), unit.pnlL->x() + unit.pnlL->width() - 2);
    EXPECT_EQ(unit.pnlL->height(), unit.pnl2->height() + 2);
    // Hidden detail part: the list takes the width, centred, also after a resize.
    ClickButton(unit.btnHide);
    EXPECT_TRUE(unit.pnl2->isHidden());
    host.resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(unit.pnlL->width(), unit.width() - 30);
    EXPECT_EQ(unit.pnlL->x(), 15);
    ClickButton(unit.btnHide);
    EXPECT_FALSE(unit.pnl2->isHidden());
    EXPECT_EQ(unit.pnlL->width(), unit.width() - 30 - unit.pnl2->width());
    EXPECT_EQ(unit.pnl2->x(), unit.pnlL->x() + unit.pnlL->width() - 2);
}

TEST_F(WorkbenchTest, TheSelectButtonIsInSightBesideTheSmartButtonAtTheSmallestSize)
{
    TDgvUnit& unit = Open();
    for (std::uint8_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        if (mode == 1) {
            unit.edtFlow->setText("6000");
            unit.edtP->setText("600");
            unit.btnSelectionClick();
            ASSERT_EQ(unit.listMode, 1);
        }
        QApplication::processEvents();
        ASSERT_TRUE(unit.btnSelection->isVisible());
        const QRect button(unit.btnSelection->mapTo(&unit, QPoint(0, 0)), unit.btnSelection->size());
        const QRect list = unit.pnlL->geometry();
        EXPECT_TRUE(list.contains(button)) << button.x() << "+" << button.width() << " in " << list.width();
        EXPECT_FALSE(button.intersects(unit.pnl10->geometry()));
        // Every unit the pressure can be given in stays left of the button.
        EXPECT_LE(unit.lbl8->x() + unit.lbl8->fontMetrics().horizontalAdvance("kgf/cm2"), unit.btnSelection->x());
    }
}

TEST_F(WorkbenchTest, TheEnglishFileCoversTheFormsCaptions)
{
    TDgvUnit& unit = Open();
    std::vector<std::string> missing;
    for (const std::string& key : testsupport::MissingFormKeys(&unit, NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg")) {
        // Edits hold data, and the unit labels show unit names.
        const bool data = key.size() > 5 && key.compare(key.size() - 5, 5, "_Text") == 0;
        if (!data && key != "lbl7_Caption" && key != "lbl8_Caption")
            missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(WorkbenchTest, RefreshesFromThePagesNeverWriteIntoTheHeaderRows)
{
    TDgvUnit& unit = Open();
    Select("6000", "800");
    List().SetRow(0);
    unit.ShowCurvePointInRow();
    unit.RefreshMotorCells(&unit.workItem);
    EXPECT_EQ(List().Cells(1, 0), "风机型号");
    EXPECT_EQ(List().Cells(2, 1), "m3/h");
    ClickButton(unit.btn4);
    List().SetRow(0);
    unit.RefreshMotorCells(Project().items.Get(0));
    EXPECT_EQ(List().Cells(14, 0), "电机品牌");
}
