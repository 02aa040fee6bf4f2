// The workbench and the project-data page as the program makes them, with the items' own selection
// runs over the sample catalogue: an ordinary selection with a candidate picked and applied, the
// smart re-selection of ticked items, the motor brand changed from the page, and the list's columns
// as the shipped layout sets them.
#include "common/catalogue/DataMgr.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "controls/MyComboBox.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/PrjUnit.h"
#include "current/SmartSetUnit.h"
#include "current/WorkbenchPages.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ModalDriver.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/PictureTexts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using norvo4_test::ModalDriver;

namespace {

// The fan-type tree with the belt-driven centrifugal series "KT4-72" ticked.
class CentrifugalTypePage : public QWidget, public TypePageInterface {
public:
    // The object name is set to "TypeUnit" before the workbench gets the page from the maker
    // installed in SetUp.
    explicit CentrifugalTypePage(QWidget* parent) : QWidget(parent) { setObjectName("TypeUnit"); }
    // Reports the same use code, fan type and motor type that AddItem gives an item by default, so
    // a selection typed on the workbench and an item added by a test search the same centrifugal
    // series.
    void GetCheckedSeries(std::string& useCode, std::string& fanTypeCode, std::string& motorType) override
    {
        useCode = "ptfj";
        fanTypeCode = "0101";
        motorType = "ptdj";
    }
    // The series list is cleared before the one series is added, so however often the workbench
    // stores the choice the item ends with the single series "KT4-72".
    void StoreTypeChoice(FanSelItem& item) override
    {
        item.useCode = "ptfj";
        item.fanTypeCode = "0101";
        item.series.Clear();
        auto* series = new SerieName;
        series->name = "KT4-72";
        item.series.Add(series);
    }
};

// The catalogue is loaded once for the suite; each test gets a fresh program folder, the Chinese
// language files, an empty untitled project and the fake type page, all undone in TearDown.
class SampleWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static local makes Load run only the first time the suite is set up in this process;
        // later entries just check the stored result again.
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        ASSERT_TRUE(loaded);
    }
    void SetUp() override
    {
        std::string layout;
        // The result layout is read from the source tree rather than written by hand, so the
        // list's columns are the ones the shipped layout sets.
        ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml", layout));
        folder.Write("lib/data/resultconfig.xml", layout);
        // The drawing templates go into the test folder with their sub-folders, since the folder
        // starts without them.
        std::filesystem::copy(NORVO4_DIR "/lib/data/dxf", folder.Path() + "lib/data/dxf",
                              std::filesystem::copy_options::recursive);
        // A 16 by 16 plain picture is written as "bk.bmp".
        folder.Picture("bk.bmp", 16, 16, QColor(200, 210, 230));
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        settings.runStamp = "99";
        settings.innerMode = true;
        settings.curvePicturePath = folder.Path() + "drawline.bmp";
        // The global product line, inner mode and language are set directly here as well as in the
        // scoped settings.
        TheGlobalData().productLine = 0;
        TheGlobalData().innerMode = true;
        TheGlobalData().languageCode = "cn";
        Project().NewUntitled();
        // Until TearDown puts back the empty maker, every workbench built in the test shows
        // CentrifugalTypePage in place of its own type page.
        SetWorkbenchPageMaker(WorkbenchPage::Type,
                              [](QWidget* sheet, TDgvUnit&) { return new CentrifugalTypePage(sheet); });
        host.resize(1010, 560);
    }
    void TearDown() override
    {
        // The workbench is destroyed and the project page deleted before the project is emptied;
        // PrjUnit may hold nothing when a test made no project page, and deleting a null pointer
        // does nothing.
        DestroyDgvUnit();
        delete PrjUnit.data();
        SetWorkbenchPageMaker(WorkbenchPage::Type, {});
        Project().NewUntitled();
    }

    TDgvUnit& OpenWorkbench()
    {
        // Events are processed after showing, so layout and painting are done before the test
        // types or clicks.
        TDgvUnit& unit = ShowDgvUnit(&host);
        host.show();
        QApplication::processEvents();
        return unit;
    }
    FanSelProject& Project() { return TheFanSelProject(); }
    // A project item for a duty in m3/h and Pa, to be selected among one series (by default the
    // belt-driven centrifugal fans "KT4-72").
    FanSelItem& AddItem(int number, double flow, double pressure, const char* typeCode = "0101",
                        const char* seriesName = "KT4-72")
    {
        // The arguments are passed by position; the tests vary only the number, flow and pressure,
        // the rest staying at 1 and 0.
        auto* item = new FanSelItem(number, 1, flow, 0, 0, pressure, 0);
        item->useCode = "ptfj";
        item->fanTypeCode = typeCode;
        item->motorType = "ptdj";
        auto* series = new SerieName;
        series->name = seriesName;
        item->series.Add(series);
        Project().items.Add(item);
        return *item;
    }
    static std::string Model(const FanSelItem& item)
    {
        // Column 9 of the selected candidate; "-" when the item has no selected result, so a
        // failed lookup still prints.
        const CResultRecord* c = item.GetSelectedResult();
        return c ? c->Text(9) : std::string("-");
    }
    void Click(TImageButton* button) { controls_test::Click(button, button->rect().center()); }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // Cleared first so the typed figure replaces whatever the edit held instead of being
        // appended to it.
        edit->clear();
        controls_test::Type(edit, text);
    }

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    QWidget host;
};

TEST_F(SampleWindowsTest, TheWorkbenchSelectsPicksAndAppliesWithTheItemsOwnRuns)
{
    TDgvUnit& unit = OpenWorkbench();
    Type(unit.edtFlow, "6000");
    Type(unit.edtP, "600");
    Click(unit.btnSelection);
    // On failure the transcript of scripted dialogs shows any message the selection raised.
    ASSERT_EQ(unit.listMode, 1) << dialogs->Transcript();
    const int candidates = unit.workItem.results.GetCount();
    ASSERT_GE(candidates, 2);
    // The list holds two rows besides the candidates; the smart test's five rows for three items
    // show the same two.
    EXPECT_EQ(unit.lv1->RowCount() - 2, candidates);
    EXPECT_EQ(unit.workItem.selectedIndex, 0);
    EXPECT_EQ(unit.workItem.motorBrand, Project().brandByPart.Get("ptdj"));

    // Another candidate picked on the list: chosen, with a motor resolved for it.
    const int row = unit.FindRow(1);
    // The click lands at the centre of column 5's cell, in the coordinates of the row's cell
    // widget.
    controls_test::Click(unit.lv1->CellWidget(row), unit.lv1->CellRect(5, row).center());
    EXPECT_EQ(unit.workItem.selectedIndex, 1);
    EXPECT_FALSE(unit.workItem.motorSpecs.empty());
    const std::string picked = Model(unit.workItem);

    // btn4 applies the work item to the project, which must then hold exactly one item whose model
    // is the one picked.
    Click(unit.btn4);
    ASSERT_EQ(Project().GetItemCount(), 1) << dialogs->Transcript();
    EXPECT_EQ(Model(*Project().items.Get(0)), picked);
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();
}

TEST_F(SampleWindowsTest, TheSmartReSelectionRunsTheItemsOwnSmartRun)
{
    FanSelItem& found = AddItem(1, 6000, 600);
    // A flow of 9e7 m3/h is beyond every fan of the series, so its run is expected to find
    // nothing.
    FanSelItem& impossible = AddItem(2, 9e7, 600);
    FanSelItem& untouched = AddItem(3, 8000, 700);
    // Selected before the workbench opens, so its candidate count can show afterwards that an
    // unticked item is left as it was.
    ASSERT_TRUE(untouched.Select());
    const int untouchedCandidates = untouched.results.GetCount();
    ASSERT_GE(untouchedCandidates, 2);

    TDgvUnit& unit = OpenWorkbench();
    ASSERT_EQ(unit.lv1->RowCount(), 5);
    // Column 1 holds the tick boxes; only the first two items are ticked.
    unit.lv1->SetCheckBoxState(1, unit.FindRow(0), true);
    unit.lv1->SetCheckBoxState(1, unit.FindRow(1), true);
    // While it lives, the driver answers the smart-selection form by clicking its OK button, and
    // counts how often the form was shown.
    ModalDriver<TSmartSetForm> answer(
        [](TSmartSetForm& f) { controls_test::Click(f.ImageButtonOK, f.ImageButtonOK->rect().center()); });
    Click(unit.bttIntellectS);
    EXPECT_EQ(answer.Shown(), 1);
    EXPECT_TRUE(dialogs->shown.empty()) << dialogs->Transcript();

    // The smart run leaves a single candidate, already selected and with a motor.
    EXPECT_EQ(found.results.GetCount(), 1);
    EXPECT_TRUE(found.HasSelectedResult());
    EXPECT_FALSE(found.motorSpecs.empty());
    EXPECT_EQ(impossible.results.GetCount(), 0);
    EXPECT_EQ(untouched.results.GetCount(), untouchedCandidates);
    EXPECT_EQ(unit.GetCurrentProjectItem(), &found);
    const int row = unit.FindRow(0);
    bool shown = false;
    // The model is looked for in every column of the row from 1 on.
    for (int c = 1; c < unit.lv1->ColCount(); ++c)
        shown = shown || unit.lv1->Cells(c, row) == Model(found);
    EXPECT_TRUE(shown) << Model(found);
}

TEST_F(SampleWindowsTest, ABrandChangedOnThePageSetsTheMotorsOfTheItems)
{
    // A direct-driven fan: the catalogue has its standard motors in both brands.
    FanSelItem& item = AddItem(1, 4000, 600, "0102", "KD-11 直联");
    ASSERT_TRUE(item.Select());
    ASSERT_FALSE(item.fixedMotor);
    ASSERT_EQ(item.motorBrand, "VORK");
    ASSERT_FALSE(item.motorSpecs.empty());
    const std::string before = item.motorName;

    PrjUnit = new TPrjUnit(&host);
    host.show();
    PrjUnit->LoadFromProject();
    TMyComboBox* brands = nullptr;
    // Labels and combos are kept at matching indexes; the label's object name is the motor type,
    // "ptdj" here.
    for (std::size_t i = 0; i < PrjUnit->brandLabels.size(); ++i)
        if (PrjUnit->brandLabels[i]->objectName() == "ptdj")
            brands = PrjUnit->brandCombos[i];
    ASSERT_NE(brands, nullptr);
    ASSERT_EQ(brands->currentText(), "VORK");

    // The one question the change asks is answered Yes.
    dialogs->answers = {platform::IDYES};
    brands->setCurrentIndex(brands->findText("ABB"));
    EXPECT_EQ(item.motorBrand, "ABB");
    // The motor of the same size from the other brand's rows.
    EXPECT_FALSE(item.motorSpecs.empty());
    EXPECT_NE(item.motorName, before);
    EXPECT_EQ(dialogs->shown.size(), 1u) << dialogs->Transcript();
    // The project's own default brand follows when the page is stored, not before.
    EXPECT_EQ(Project().brandByPart.Get("ptdj"), "VORK");
    PrjUnit->SaveToProject();
    EXPECT_EQ(Project().brandByPart.Get("ptdj"), "ABB");
}

// An import of a duty list numbers up to 20,000 items: the number column shows each number whole,
// as the list paints it.
TEST_F(SampleWindowsTest, TheNumberColumnShowsFiveDigitItemNumbersWhole)
{
    // Four- and five-digit numbers side by side.
    const std::vector<std::string> numbers = {"9999", "10000", "18888", "20000"};
    for (const std::string& number : numbers)
        AddItem(std::stoi(number), 6000, 600).RefreshDisplayMap(); // as an import leaves them
    TDgvUnit& unit = OpenWorkbench();
    unit.RefreshItemList();
    ASSERT_EQ(unit.lv1->Cells(2, 0), "序号");
    std::string painted;
    // Each painted text is wrapped in brackets, so "[10000]" is found only when the whole number
    // is painted; a clipped "1000" painted alone would not match it.
    for (const testsupport::PlacedText& text : testsupport::WidgetTexts(*unit.lv1))
        painted += "[" + text.text + "] ";
    for (const std::string& number : numbers)
        EXPECT_NE(painted.find("[" + number + "]"), std::string::npos) << number << " among " << painted;
}

} // namespace
