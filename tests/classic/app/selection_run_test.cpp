// Norvo's selection controller driven through the real main window over the sample catalogue: the
// run from the duty panel per fan kind, the recommended candidate of the quick-selection table,
// refused duties, the batch run, and the panel set up per kind and category.
#include "classic/app/ItemListRows.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/SelectViewCom.h"
#include "classic/app/SeriesListForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "controls/ControlEdit.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using classic::CSelectViewCom;
using classic::FanSelItem;
using classic::FanSelProject;
using classic::TNorvoMainForm;
using norvo_test::NorvoFolder;

namespace norvo_test {

// A program folder holding the staged sample catalogue and the category pictures' folder.
inline void CopySampleCatalogue(const NorvoFolder& folder)
{
    // Each part names one file, Kestrane.<part>.para, copied from NORVO_CLASSIC_DIR into the
    // folder. A failed read stops only this function and reports the file's name.
    for (const char* part : {"base", "fan", "pipe", "motor", "direct", "axial", "smart"}) {
        std::string bytes;
        const std::string name = std::string("Kestrane.") + part + ".para";
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_CLASSIC_DIR) + "/" + name, bytes)) << name;
        folder.Write(name, bytes);
    }
}

} // namespace norvo_test

namespace {

// Each test gets a fresh folder with default settings, the sample catalogue and only the default
// picture. Items are added before Shown builds the window, and the controller is reached through
// that window.
class NorvoSelectionRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Settings();
        norvo_test::CopySampleCatalogue(folder);
        folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
    }

    FanSelItem& AddItem(const std::string& category, double flow, double pressure)
    {
        auto* item = new FanSelItem;
        // Index numbers the items from 1 in the order they are added.
        item->Index = project.Items.Count() + 1;
        item->Category = category;
        item->FanUse = "通风";
        item->Flow = flow;
        item->Pressure = pressure;
        project.Items.Add(item);
        return *item;
    }

    TNorvoMainForm& Shown()
    {
        form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        return *form;
    }

    // The window makes its controller when it is first needed.
    CSelectViewCom& Controller() { return form->SelectView(); }

    // These are the texts the run parses, so empty, blank or non-numeric strings reach its checks
    // as typed.
    void SetDuty(const char* flow, const char* pressure, const char* density = "1.2")
    {
        form->edtFlow->setText(QString::fromUtf8(flow));
        form->edtPres->setText(QString::fromUtf8(pressure));
        form->edtAirDensity->setText(QString::fromUtf8(density));
    }

    // The first index whose texts 0 to 2 equal the patterns ("?" any).
    static int FirstMatching(FanSelItem& item, const std::array<std::string, 3>& patterns)
    {
        // Candidates are scanned in order, returning the first whose texts 0, 1 and 2 each equal
        // their pattern or whose pattern is "?"; -1 means none matched. For example, {"KT11-74",
        // "D", "?"} finds the first KT11-74 candidate of sub-type D.
        for (int i = 0; i < item.Results.GetCount(); ++i) {
            bool all = true;
            for (int slot = 0; slot < 3; ++slot)
                all = all && (patterns[slot] == "?" ||
                              ResultTextAt(item.Results.GetItem(i)->texts, slot) == patterns[slot]);
            if (all)
                return i;
        }
        return -1;
    }

    // form is declared last, so it is destroyed before the project it shows and before the folder
    // holding the catalogue files.
    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject project;
    std::unique_ptr<TNorvoMainForm> form;
};

TEST_F(NorvoSelectionRun, EachKindRunsFromThePanelAndCommitsTheRecommendation)
{
    // There is one case per kind 0 to 3, each with a duty the sample catalogue can meet. The
    // window shows page kind + 1 for each.
    const struct {
        const char* category;
        const char* flow;
        const char* pressure;
        int kind;
    } cases[] = {
        {"空调离心风机", "8000", "700", 0},
        {"直联风机", "4000", "450", 1},
        {"轴流风机", "10000", "250", 2},
        {"管道风机", "700", "200", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // Each round keeps exactly one item. The previous round's window was already destroyed
        // before this clear.
        project.Items.Clear();
        FanSelItem& item = AddItem(c.category, 1, 1);
        // BeltDriveState and Modified are set beforehand, so the test can see the run reset the
        // first and set the second.
        item.BeltDriveState = 1;
        project.Modified = false;
        TNorvoMainForm& window = Shown();
        ASSERT_EQ(window.nbk1->currentIndex(), c.kind + 1);
        SetDuty(c.flow, c.pressure);
        window.BitBtn2->click();

        // Prints the first message's text when one was shown, to tell why the run stopped.
        EXPECT_TRUE(dialogs->shown.empty()) << (dialogs->shown.empty() ? "" : dialogs->shown[0].text);
        ASSERT_GT(item.Results.GetCount(), 0);
        for (int i = 0; i < item.Results.GetCount(); ++i) {
            EXPECT_EQ(item.Results.GetItem(i)->kind, c.kind);
            // Text slot 9 of every candidate holds the category's name.
            EXPECT_EQ(ResultTextAt(item.Results.GetItem(i)->texts, 9), c.category);
        }
        EXPECT_EQ(item.Kind, c.kind);
        EXPECT_EQ(item.Category, c.category);
        EXPECT_EQ(item.BeltDriveState, 0);
        EXPECT_EQ(item.Selected, Controller().FindRecommended(item));
        EXPECT_TRUE(item.HasSelectedResult());
        EXPECT_TRUE(project.Modified);
        // Button3 is enabled only after a run of kind 0.
        EXPECT_EQ(window.Button3->isEnabled(), c.kind == 0);
        // The row was rewritten from the committed candidate.
        QTreeWidgetItem* row = window.RowOfItem(item);
        ASSERT_NE(row, nullptr);
        const classic::ItemRowTexts texts = classic::RowTexts(item);
        // Every column of the item's row must equal RowTexts of the item, so the row shows the
        // committed candidate.
        for (int column = 0; column < window.lv1->columnCount(); ++column)
            EXPECT_EQ(row->text(column).toStdString(), texts[static_cast<std::size_t>(column)]) << column;
        // Destroying the window here means none is alive when the next round clears the items and
        // Shown builds another.
        form.reset();
    }
}

TEST_F(NorvoSelectionRun, TheDutyIsConvertedToSiAndThePanelStoredInTheItem)
{
    FanSelItem& item = AddItem("空调离心风机", 1, 1);
    TNorvoMainForm& window = Shown();
    // At flow unit 1, 2.5 m3/s becomes 2.5 * 3600 = 9000 m3/h in FlowM3h, while Flow and FlowUnit
    // keep what was typed.
    SetDuty("2.5", "700", "1.15");
    window.cbbFlowUnit->setCurrentIndex(1); // m3/s
    window.cbbHzType->setCurrentIndex(0);
    window.cbxSafeCoff->setChecked(true);
    window.edtSafeCoff->setText("15");
    // Placement and link-mode buttons are read into Rotation, OutletAngle and DriveArrangement
    // when the run starts.
    window.PlacementButtons[0][5]->setChecked(true);
    window.sbtnLinkMode2->setChecked(true);
    window.BitBtn2->click();
    EXPECT_DOUBLE_EQ(item.Flow, 2.5);
    EXPECT_EQ(item.FlowUnit, 1);
    EXPECT_NEAR(item.FlowM3h, 9000, 1e-9);
    EXPECT_DOUBLE_EQ(item.AirDensity, 1.15);
    EXPECT_DOUBLE_EQ(item.SafetyMargin, 15);
    EXPECT_TRUE(item.UseSafetyMargin);
    EXPECT_EQ(item.Rotation, 1);
    EXPECT_EQ(item.OutletAngle, 1);
    EXPECT_EQ(item.DriveArrangement, 1);
    EXPECT_EQ(item.BoxResistance, 0); // the box-resistance group is hidden
    // The series edit keeps the text the window gave it, so the item records all series with an
    // empty list.
    EXPECT_TRUE(item.AllSeries);
    EXPECT_TRUE(item.SeriesList.empty());
}

// The quick-selection table of the sample: under "空调离心风机__通风" a duty of 8000 m3/h and
// 700 Pa falls in the row of KT11-74 sub-type D; under another use the category's "?" row holds.
TEST_F(NorvoSelectionRun, TheRecommendationFollowsTheSampleQuickSelectionRows)
{
    FanSelItem& item = AddItem("空调离心风机", 1, 1);
    TNorvoMainForm& window = Shown();
    SetDuty("8000", "700");
    window.BitBtn2->click();
    ASSERT_GT(item.Results.GetCount(), 1);
    // The sample's row for this duty recommends a candidate that is not first, so the check can
    // tell a recommendation from the fallback 0.
    const int expected = FirstMatching(item, {"KT11-74", "D", "?"});
    ASSERT_GT(expected, 0) << "the sample should recommend a candidate other than the first";
    EXPECT_EQ(item.Selected, expected);

    // Each change below alters the key looked up, and each yields candidate 0.
    item.FanUse = "空调";
    EXPECT_EQ(Controller().FindRecommended(item), 0);
    item.FanUse = "排烟";
    item.Category = "管道风机"; // its key holds no candidate of these texts
    EXPECT_EQ(Controller().FindRecommended(item), 0);
    item.Category = "备用类别"; // no key at all
    EXPECT_EQ(Controller().FindRecommended(item), 0);
}

// Rows of our own under one key, over hand-made candidates.
TEST_F(NorvoSelectionRun, TheRecommendationMatchesPatternsAndAxialTextsOnlyForAxialCandidates)
{
    TNorvoMainForm& window = Shown();
    (void)window;
    // Writes a smart catalogue holding one key, "测试__通风", with the given rows. The test expects
    // each FindRecommended call to use the rows written just before it.
    auto writeRows = [&](std::vector<classic::CFanFirstSel> rows) {
        classic::CParaData built;
        classic::CFanFirstSel_Key* key = built.AddFirstSelKey("测试__通风");
        for (const auto& row : rows)
            key->Add(new classic::CFanFirstSel(row));
        folder.Write("Kestrane.smart.para", built.FileBytes(classic::ClassicFile::Smart));
    };
    // Every row covers flows 1000 to 2000 and pressures 100 to 200, so the duty 1500 / 150 lies
    // inside. Only the five patterns differ between rows.
    auto row = [](std::array<std::string, 5> patterns) {
        classic::CFanFirstSel r;
        r.FlowLow = 1000;
        r.FlowHigh = 2000;
        r.PressureLow = 100;
        r.PressureHigh = 200;
        r.Patterns = std::move(patterns);
        return r;
    };
    FanSelItem item;
    item.Category = "测试";
    item.FanUse = "通风";
    // Adds a candidate of the given kind with texts 0 to 4 set. Kind 2 is the axial kind, the only
    // one whose texts 3 and 4 are matched.
    auto candidate = [&](int kind, std::array<const char*, 5> texts) {
        ResultTextBlock t{};
        for (int i = 0; i < 5; ++i)
            SetResultTextAt(t, i, texts[static_cast<std::size_t>(i)]);
        item.Results.AddFromParts(t, ResultValueBlock{}, kind);
    };
    // Candidate 0 is non-axial "B". Candidate 1 is axial A/6/9, candidate 2 is non-axial A/6/9,
    // and candidate 3 is axial A/4/9.
    candidate(0, {"B", "1", "x", "2", "y"});
    candidate(2, {"A", "1", "x", "6", "9"});
    candidate(0, {"A", "1", "x", "6", "9"});
    candidate(2, {"A", "1", "x", "4", "9"});

    // Trace for {"A","1","x","4","?"}: candidate 1 is axial and its text 3 "6" fails, while
    // candidate 2 is kind 0, so its texts 3 and 4 are skipped and it matches. "a", "C" and a duty
    // on a row's bound match nothing, each giving candidate 0.
    const struct {
        const char* name;
        std::array<std::string, 5> patterns;
        double flow, pressure;
        int expected;
    } cases[] = {
        {"all any", {"?", "?", "?", "?", "?"}, 1500, 150, 0},
        {"first text", {"A", "?", "?", "?", "?"}, 1500, 150, 1},
        {"axial texts 3 and 4 checked for the axial candidate only", {"A", "1", "x", "4", "?"}, 1500, 150, 2},
        {"axial candidate matching all five", {"A", "?", "?", "4", "9"}, 1500, 150, 2},
        {"exact and case-sensitive", {"a", "?", "?", "?", "?"}, 1500, 150, 0},
        {"no match", {"C", "?", "?", "?", "?"}, 1500, 150, 0},
        {"duty on the lower flow bound", {"A", "?", "?", "?", "?"}, 1000, 150, 0},
        {"duty on the upper pressure bound", {"A", "?", "?", "?", "?"}, 1500, 200, 0},
    };
    // The rows are rewritten before each case, so only that case's pattern is in the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeRows({row(c.patterns)});
        item.FlowM3h = c.flow;
        item.PressurePa = c.pressure;
        EXPECT_EQ(Controller().FindRecommended(item), c.expected);
    }
    // The key without the fan use is the fallback.
    item.FanUse = "排烟";
    writeRows({row({"A", "?", "?", "?", "?"})});
    item.FlowM3h = 1500;
    item.PressurePa = 150;
    // With use "排烟", the key "测试__通风" does not apply and no other key exists, so the result is
    // candidate 0.
    EXPECT_EQ(Controller().FindRecommended(item), 0);
    {
        // A key with the category and an empty use part serves a use without a key of its own. Its
        // "A" row then picks candidate 1.
        classic::CParaData built;
        built.AddFirstSelKey("测试__")->Add(new classic::CFanFirstSel(row({"A", "?", "?", "?", "?"})));
        folder.Write("Kestrane.smart.para", built.FileBytes(classic::ClassicFile::Smart));
    }
    EXPECT_EQ(Controller().FindRecommended(item), 1);
}

TEST_F(NorvoSelectionRun, RefusedDutiesStopTheRunWithTheirMessage)
{
    // Blank, zero, text and negative flows each give the flow message. An empty or negative
    // pressure gives the pressure message, and a zero or negative density the density message.
    const struct {
        const char* flow;
        const char* pressure;
        const char* density;
        const char* message;
    } cases[] = {
        {"   ", "700", "1.2", "请输入风量"},
        {"0", "700", "1.2", "请输入风量"},
        {"abc", "700", "1.2", "请输入风量"},
        {"-8000", "700", "1.2", "请输入风量"},
        {"8000", "", "1.2", "请输入风压"},
        {"8000", "-1", "1.2", "请输入风压"},
        {"8000", "700", "0", "请输入空气密度"},
        {"8000", "700", "-1.2", "请输入空气密度"},
    };
    // A valid run first leaves candidates, so each refusal can be seen to clear them.
    FanSelItem& item = AddItem("空调离心风机", 1, 1);
    TNorvoMainForm& window = Shown();
    SetDuty("8000", "700");
    window.BitBtn2->click();
    ASSERT_GT(item.Results.GetCount(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flow) + " / " + c.pressure + " / " + c.density);
        // These fields are spoiled before each refused run. The test then sees the drive state
        // reset and the category rewritten from the panel even though the duty is refused.
        item.BeltDriveState = 1;
        item.Category = "changed";
        dialogs->shown.clear();
        SetDuty(c.flow, c.pressure, c.density);
        window.BitBtn2->click();
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].text, c.message);
        EXPECT_EQ(dialogs->shown[0].caption, "错误");
        // Only the icon bits of the flags are compared. A refusal carries the warning icon under
        // the caption "错误".
        EXPECT_EQ(dialogs->shown[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
        EXPECT_EQ(item.Results.GetCount(), 0);
        EXPECT_EQ(item.Selected, -1);
        EXPECT_EQ(item.BeltDriveState, 0);
        EXPECT_EQ(item.Category, "空调离心风机");
    }
}

TEST_F(NorvoSelectionRun, PageChecksAndNothingFound)
{
    FanSelItem& axial = AddItem("轴流风机", 1, 1);
    FanSelItem& belt = AddItem("空调离心风机", 1, 1);
    TNorvoMainForm& window = Shown();
    // The last row added is selected: the belt item.
    ASSERT_EQ(window.SelectedItem(), &belt);

    // An empty series text is refused.
    SetDuty("8000", "700");
    // The duty itself is valid, so the empty series text alone causes the refusal.
    window.edtModelList1->setText({});
    window.BitBtn2->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "请选择风机系列");
    EXPECT_EQ(belt.Results.GetCount(), 0);

    // A duty beyond every fan: "无此匹配", nothing selected.
    dialogs->shown.clear();
    window.edtModelList1->setText("全部");
    window.edtModelList2->setText("全部"); // the new series text refilled the sub-series
    // Flow 9000000 m3/h lies beyond every fan in the sample. The result is an information box
    // under "信息", not a warning, and nothing is selected.
    SetDuty("9000000", "700");
    window.BitBtn2->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "无此匹配");
    EXPECT_EQ(dialogs->shown[0].caption, "信息");
    EXPECT_EQ(dialogs->shown[0].flags & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    EXPECT_EQ(belt.Selected, -1);

    // The axial page without a pole.
    window.lv1->setCurrentItem(window.RowOfItem(axial));
    ASSERT_EQ(window.SelectedItem(), &axial);
    ASSERT_EQ(window.nbk1->currentIndex(), 3);
    // With every pole unticked the run refuses, yet the item's Kind has already become 2.
    for (int i = 0; i < window.CheckListBox1->count(); ++i)
        window.CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    dialogs->shown.clear();
    SetDuty("10000", "250");
    window.BitBtn2->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "请选择电机极数");
    EXPECT_EQ(axial.Kind, 2);
    EXPECT_EQ(axial.Results.GetCount(), 0);

    // Only 4-pole fans, deviations read as whole numbers.
    dialogs->shown.clear();
    // Ticking entry 1 alone makes Poles true only at index 1. MVQEdit1 and MVQEdit2 feed the lower
    // and upper axial deviations, and "12.5" is stored as 12.
    window.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    window.MVQEdit1->setText("12.5");
    window.MVQEdit2->setText("60");
    window.BitBtn2->click();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(axial.Poles, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(axial.AxialLowerDeviation, 12);
    EXPECT_EQ(axial.AxialUpperDeviation, 60);
    ASSERT_GT(axial.Results.GetCount(), 0);
    for (int i = 0; i < axial.Results.GetCount(); ++i)
        EXPECT_EQ(ResultTextAt(axial.Results.GetItem(i)->texts, 3), "4");
}

TEST_F(NorvoSelectionRun, TheSeriesFilterReachesTheEngine)
{
    FanSelItem& item = AddItem("空调离心风机", 1, 1);
    TNorvoMainForm& window = Shown();
    SetDuty("8000", "700");
    // Restricting to series KT4-72 and sub-type A stores both texts in the item. Only candidates
    // with text 0 "KT4-72" and text 1 "A" remain.
    window.edtModelList1->setText("KT4-72;");
    window.edtModelList2->setText("A;");
    window.BitBtn2->click();
    ASSERT_GT(item.Results.GetCount(), 0);
    EXPECT_EQ(item.SeriesList, "KT4-72;");
    EXPECT_FALSE(item.AllSeries);
    EXPECT_EQ(item.SubSeriesList, "A;");
    for (int i = 0; i < item.Results.GetCount(); ++i) {
        EXPECT_EQ(ResultTextAt(item.Results.GetItem(i)->texts, 0), "KT4-72");
        EXPECT_EQ(ResultTextAt(item.Results.GetItem(i)->texts, 1), "A");
    }
}

TEST_F(NorvoSelectionRun, TheBatchRunUsesTheStoredDutyAndResetsTheDriveState)
{
    FanSelItem& belt = AddItem("空调离心风机", 8000, 700);
    FanSelItem& spare = AddItem("空调离心风机", 8000, 700);
    TNorvoMainForm& window = Shown();
    // The batch run reads stored fields. Kind is 0 and flow unit 0, so FlowM3h equals the stored
    // 8000. The panel's flow edit is set to 1 to show it is not read.
    belt.Kind = 0;
    belt.BeltDriveState = 1;
    belt.FlowUnit = 0;
    window.edtFlow->setText("1"); // the panel is not read
    Controller().RunStoredSelection(belt, window.RowOfItem(belt));
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_GT(belt.Results.GetCount(), 0);
    // The stored 8000 m3/h and 700 Pa fall in the same sample row as the panel run, KT11-74
    // sub-type D.
    EXPECT_EQ(belt.Selected, FirstMatching(belt, {"KT11-74", "D", "?"}));
    EXPECT_EQ(belt.BeltDriveState, 0);
    EXPECT_DOUBLE_EQ(belt.FlowM3h, 8000);

    // A category without a quick-selection key: candidate 0.
    spare.Kind = 0;
    spare.FanUse = "排烟";
    spare.Category = "空调离心风机";
    // An empty smart file leaves no quick-selection key at all, so the first candidate is taken.
    folder.Write("Kestrane.smart.para", classic::CParaData().FileBytes(classic::ClassicFile::Smart));
    Controller().RunStoredSelection(spare, window.RowOfItem(spare));
    ASSERT_GT(spare.Results.GetCount(), 0);
    EXPECT_EQ(spare.Selected, 0);
}

TEST_F(NorvoSelectionRun, ThePanelIsSetUpPerKindAndCategory)
{
    // Each case gives the page, whether the series row (Panel4) and the sub-series row (Panel1)
    // show, and the series entries. Unknown and empty categories give no entries and no current
    // category.
    const struct {
        const char* category;
        int page;
        bool seriesRow, subSeriesRow;
        QStringList entries;
    } cases[] = {
        {"空调离心风机", 1, true, true, {"全部", "KT4-72", "KT11-74"}},
        {"直联风机", 2, true, false, {"全部", "KD-11"}},
        {"轴流风机", 3, true, false, {"全部", "KA-35"}},
        {"管道风机", 4, true, false, {"全部", "KP-100"}},
        {"工程风机", 0, false, false, {"全部", "MOXT", "KAE-45"}},
        {"备用类别", 0, false, false, {"全部"}},
        {"no such category", 0, false, false, {}},
        {"", 0, false, false, {}},
    };
    // Rows appear in the order the items were added, so row i is case i.
    for (const auto& c : cases)
        AddItem(c.category, 1, 1);
    TNorvoMainForm& window = Shown();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.category);
        window.lv1->setCurrentItem(window.lv1->topLevelItem(i));
        EXPECT_EQ(window.nbk1->currentIndex(), c.page);
        EXPECT_EQ(!window.Panel4->isHidden(), c.seriesRow);
        EXPECT_EQ(!window.Panel1->isHidden(), c.subSeriesRow);
        QListWidget* list = window.SeriesList().clbModelList1;
        QStringList entries;
        for (int e = 0; e < list->count(); ++e)
            entries << list->item(e)->text();
        // Cases without expected entries skip the list comparison. For every case, CurrentCategory
        // is non-negative exactly when entries are expected, which includes "备用类别" with "全部"
        // alone.
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(entries, c.entries);
        }
        EXPECT_EQ(Controller().CurrentCategory() >= 0, !c.entries.isEmpty());
    }
}

TEST_F(NorvoSelectionRun, TheItemIsShownInThePanelOnceUntilAnotherOneIsShown)
{
    // Each field of the first item lands in its own control: flow, pressure, count, remark, poles
    // 0 and 2, lower deviation 5 and outline type 2.
    FanSelItem& first = AddItem("轴流风机", 1234.5, 321);
    first.Poles = {true, false, true, false};
    first.AxialLowerDeviation = 5;
    first.OutlineType = 2;
    first.Count = 3;
    first.Remark = "roof";
    FanSelItem& second = AddItem("管道风机", 700, 200);
    second.Rotation = 1;
    second.OutletAngle = 2;
    second.PipeTolerance = 15;
    TNorvoMainForm& window = Shown();
    window.lv1->setCurrentItem(window.RowOfItem(first));
    EXPECT_EQ(window.edtFlow->text(), "1234.5");
    EXPECT_EQ(window.edtPres->text(), "321");
    EXPECT_EQ(window.edtCount->text(), "3");
    EXPECT_EQ(window.edtRemark->text(), "roof");
    // Poles index 0 being true ticks entry 0, and index 1 being false leaves entry 1 unticked.
    EXPECT_EQ(window.CheckListBox1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.CheckListBox1->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.MVQEdit1->text(), "5");
    EXPECT_EQ(window.RadioGroup2->findChild<QButtonGroup*>()->checkedId(), 2);

    // The same item again does not rebuild the panel.
    window.edtFlow->setText("99");
    // ShowItem on the item already shown does not refill the panel, so the edited flow text stays.
    window.ShowItem(first);
    EXPECT_EQ(window.edtFlow->text(), "99");

    // Selecting another item refills the panel, and selecting the first again reloads its stored
    // flow.
    window.lv1->setCurrentItem(window.RowOfItem(second));
    EXPECT_EQ(window.nbk1->currentIndex(), 4);
    EXPECT_TRUE(window.PlacementButtons[2][6]->isChecked());
    EXPECT_EQ(window.MVQEdit3->text(), "15");
    window.lv1->setCurrentItem(window.RowOfItem(first));
    EXPECT_EQ(window.edtFlow->text(), "1234.5");
}

// Series names that contain each other tick only their own entry; sub-types shared by two ticked
// series are listed once; sub-types come from the ticked series themselves.
TEST_F(NorvoSelectionRun, SeriesEntriesAreTickedByWholeNames)
{
    // The test adds a category to the global catalogue's list. Remove takes it out again when the
    // test body ends, so later tests see only the sample categories.
    CMyList<classic::CCategory>& categories = classic::TheParaData().Categories;
    struct Remove {
        CMyList<classic::CCategory>& list;
        classic::CCategory* added = nullptr;
        ~Remove()
        {
            const int at = list.IndexOf(added);
            if (at >= 0)
                list.Delete(at);
        }
    } removeLater{categories};
    // "KT4" is a series of its own and also the start of "KT4-72", which shows that ticking
    // compares whole names.
    auto* extra = new classic::CCategory;
    extra->Name = "测试类别";
    extra->AddSeriesCode(0, "KT4-72");
    extra->AddSeriesCode(0, "KT4");
    // The "通风" list supplies the category's series entries, after "全部", in this order: KT4,
    // KT4-72, MOXT.
    CMyList_S<std::string>* keyed = extra->AddKeyedList("通风");
    keyed->Add("KT4");
    keyed->Add("KT4-72");
    keyed->Add("MOXT");

    // This item names two series and sub-type D. A hand-made candidate with the category in slot 9
    // is selected, so no run is needed before showing it.
    FanSelItem& item = AddItem("测试类别", 8000, 700);
    item.AllSeries = false;
    item.SeriesList = "KT4-72;MOXT;";
    item.AllSubSeries = false;
    item.SubSeriesList = "D;";
    ResultTextBlock texts{};
    SetResultTextAt(texts, 9, "测试类别");
    item.Results.AddFromParts(texts, ResultValueBlock{}, 0);
    item.Selected = 0;
    // An item of the sample category with every series serves as a baseline.
    FanSelItem& all = AddItem("空调离心风机", 8000, 700);
    ResultTextBlock allTexts{};
    SetResultTextAt(allTexts, 9, "空调离心风机");
    all.Results.AddFromParts(allTexts, ResultValueBlock{}, 0);
    all.Selected = 0;

    TNorvoMainForm& window = Shown();
    // The category is added after the window is built, and selecting its row below still finds it.
    categories.Add(extra);
    removeLater.added = extra;
    window.lv1->setCurrentItem(window.RowOfItem(all));
    QListWidget* series = window.SeriesList().clbModelList1;
    QListWidget* sub = window.SeriesList().clbModelList2;
    auto state = [](QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    };
    // An item with all series ticks every entry of both lists.
    EXPECT_EQ(state(series), (QStringList{"全部+", "KT4-72+", "KT11-74+"}));
    EXPECT_EQ(state(sub), (QStringList{"全部+", "A+", "D+"}));

    window.lv1->setCurrentItem(window.RowOfItem(item));
    EXPECT_EQ(window.edtModelList1->text(), "KT4-72;MOXT;");
    EXPECT_EQ(state(series), (QStringList{"全部-", "KT4-", "KT4-72+", "MOXT+"}));
    // KT4-72 has A and D, MOXT only A; "KT4" is not ticked and brings nothing.
    EXPECT_EQ(state(sub), (QStringList{"全部-", "A-", "D+"}));
    // The window is destroyed before removeLater takes the added category out of the list.
    form.reset();
}

TEST_F(NorvoSelectionRun, DoubleClickOnARowWithoutCandidatesRunsItsSelection)
{
    FanSelItem& item = AddItem("直联风机", 4000, 450);
    TNorvoMainForm& window = Shown();
    ASSERT_FALSE(window.Panel7->isHidden());
    // Double-clicking the selected row whose item has no candidates runs a selection for it and
    // commits a candidate.
    window.lv1DblClick();
    EXPECT_GT(item.Results.GetCount(), 0);
    EXPECT_TRUE(item.HasSelectedResult());
}

} // namespace
