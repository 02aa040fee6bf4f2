/*
 * Drives the selection workbench through its real widgets. SetUp copies the result-grid layout
 * into a fresh program folder and loads the language files from it. It resets the global and
 * project state and registers page makers, so the workbench builds a FakeTypePage and
 * RecordingPage objects instead of its own pages. Open sizes the host panel, shows the unit in it
 * and hands it the FakeSelection, whose candidates are fixed by the duty alone. The helpers then
 * type duties, click rows, headers and buttons, edit cells and read the list back. TearDown
 * destroys the unit before clearing the makers and the project.
 */
#pragma once
// The selection workbench on a real window offscreen, in a program folder of its own with the
// shipped result-grid layout, over an empty catalogue. The fan-type page and the selection run are
// stand-ins that give known candidates, so every cell of the list can be predicted.
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/model/ItemSelection.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace workbench_test {

using Rows = std::vector<std::vector<std::string>>;

// The fan-type tree: a use and a fan type ticked, or nothing.
class FakeTypePage : public QWidget, public TypePageInterface {
public:
    explicit FakeTypePage(QWidget* parent) : QWidget(parent) { setObjectName("TypeUnit"); }
    // A motor type is written only when a fan type is ticked; with type empty the caller's
    // motorType keeps whatever it held.
    void GetCheckedSeries(std::string& useCode, std::string& fanTypeCode, std::string& motorType) override
    {
        useCode = use;
        fanTypeCode = type;
        if (!type.empty())
            motorType = "ptdj";
    }
    // Only the two codes are stored; the item's motor type is left as it was.
    void StoreTypeChoice(FanSelItem& item) override
    {
        item.useCode = use;
        item.fanTypeCode = type;
    }
    // Tests change these on typePage; clearing type stands for a tree with no fan type ticked.
    std::string use = "ptfj";
    std::string type = "LF";
};

// A page that records what the workbench asked it to show.
class RecordingPage : public QWidget,
                      public MapPageInterface,
                      public PartsPageInterface,
                      public SizePageInterface,
                      public BeltPageInterface,
                      public HandbookPageInterface {
public:
    // Holds a reference to the fixture's pageLog, so the log must outlive the page; TearDown
    // destroys the unit before the fixture's members go.
    RecordingPage(QWidget* parent, std::vector<std::string>& log, const char* name)
        : QWidget(parent), log_(log), name_(name)
    {
        setObjectName(name);
    }
    // Every override appends one line "<page name> <model>"; the size page adds its size type in
    // brackets and the design call adds its index.
    void ShowItem(FanSelItem* item) override { log_.push_back(name_ + " " + Model(item)); }
    void LoadItem(FanSelItem& item) override { log_.push_back(name_ + " " + Model(&item)); }
    void ShowItem(const std::string& sizeType, FanSelItem& item) override
    {
        log_.push_back(name_ + " " + Model(&item) + " [" + sizeType + "]");
    }
    void ShowItem(FanSelItem& item) override { log_.push_back(name_ + " " + Model(&item)); }
    void ShowDesign(int index, const CResultRecord&, FanSelItem& item) override
    {
        log_.push_back(name_ + " design " + std::to_string(index) + " " + Model(&item));
    }
    void ShowHandbook(const std::string& name) override { log_.push_back(name_ + " handbook [" + name + "]"); }

private:
    // The model is text slot 9 of the selected candidate, where FakeSelection writes "SYZ-8" and
    // the like; a null item or no selection gives "-".
    static std::string Model(FanSelItem* item)
    {
        const CResultRecord* c = item ? item->GetSelectedResult() : nullptr;
        return c ? c->Text(9) : std::string("-");
    }
    std::vector<std::string>& log_;
    std::string name_;
};

// Three belt-driven candidates of four poles for any duty below 50 000 m3/h; the third one blows
// faster than its series allows (limits 3 and 18 m/s).
class FakeSelection : public ItemSelection {
public:
    // Counts every run, and clears the results and the selection first, so a refused duty leaves
    // the item with nothing chosen.
    bool Select(FanSelItem& item) override
    {
        ++runs;
        item.results.Clear();
        item.selectedIndex = -1;
        if (item.GetFlowM3h() > 50000 || kind < 0)
            return false;
        // Candidate i gets model SYZ-(8+i) and speed 1400+100i. Slots 97 and 98 hold the 3 and 18
        // m/s limits. The velocity is 8, 14 and 20 for i = 0, 1 and 2, so only the third exceeds
        // 18.
        for (int i = 0; i < 3; ++i) {
            CResultRecord r;
            r.kind = kind;
            r.SetText(9, "SYZ-" + std::to_string(8 + i));
            r.SetText(8, "SYZ");
            r.SetText(0, "SYZ");
            // The kind picks which value slots hold flow, pressure and velocity; kind 0 uses slots
            // 50, 8 and 6.
            const int flowSlot[] = {50, 11, 15, 11, 1}, pressureSlot[] = {8, 2, 16, 2, 2}, velocitySlot[] = {6, 19, 60, 15, 41};
            r.values[flowSlot[kind]] = item.GetFlowM3h();
            r.values[pressureSlot[kind]] = item.GetPressurePa();
            // Slot 9 is the duty pressure less 50, so a duty of 800 Pa shows 750.
            r.values[9] = item.GetPressurePa() - 50;
            r.values[0] = 1400 + 100 * i;
            r.values[1] = 70 + i;
            r.values[3] = 2.5 + i;
            r.values[4] = 80 + i;
            r.values[velocitySlot[kind]] = 8 + 6 * i;
            r.values[38] = 4;
            r.values[20] = 4;
            r.values[47] = 5.5;
            r.values[42] = 100 + 10 * i;
            r.values[97] = 3;
            r.values[98] = 18;
            item.results.AddCopy(r);
        }
        // The first candidate is chosen, so a successful run always ends with selectedIndex 0.
        return SelectResult(item, 0);
    }
    bool SelectResult(FanSelItem& item, int index) override
    {
        // An index of -1 or one equal to the count is refused and the previous choice stays.
        if (index < 0 || index >= item.results.GetCount())
            return false;
        item.selectedIndex = index;
        // Rebuilds the item's display texts so the shown model and values follow the new choice.
        item.RefreshDisplayMap();
        return true;
    }
    void SetMotor(FanSelItem& item, const std::string& type, const std::string& brand) override
    {
        item.motorType = type;
        // An empty brand falls back to "VORK", which is the brand the project rows show.
        item.motorBrand = brand.empty() ? "VORK" : brand;
    }
    // The smart run: one candidate "SMART-<number>" of the item's kind, unless its number is listed
    // in smartFails; each call is recorded as "<number> <use code>/<fan-type code>".
    bool SmartSelect(FanSelItem& item, const std::string& useCode, const std::string& fanTypeCode) override
    {
        // Recorded before the hook and the failure check, so items that fail still appear in
        // smartCalls.
        smartCalls.push_back(std::to_string(item.number) + " " + useCode + "/" + fanTypeCode);
        // Lets a test look at the workbench in the middle of the run, such as the progress text or
        // whether the window is enabled.
        if (onSmart)
            onSmart();
        // A listed number fails before any candidate is added to the item.
        if (smartFails.count(item.number) > 0)
            return false;
        CResultRecord r;
        r.kind = kind;
        r.SetText(0, "SMART");
        r.SetText(8, "SMART");
        r.SetText(9, "SMART-" + std::to_string(item.number));
        r.values[50] = item.GetFlowM3h();
        r.values[8] = item.GetPressurePa();
        r.values[38] = 4;
        r.values[47] = 7.5;
        item.results.AddCopy(r);
        return SelectResult(item, 0);
    }
    int runs = 0;
    int kind = 0;
    std::vector<std::string> smartCalls;
    std::set<int> smartFails;
    std::function<void()> onSmart;
};

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string layout;
        // ASSERT stops SetUp when the shipped layout cannot be read from the source tree.
        ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml", layout));
        folder.Write("lib/data/resultconfig.xml", layout);
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        settings.runStamp = "77";
        TheGlobalData().productLine = 0;
        TheGlobalData().innerMode = true;
        Project().NewUntitled();
        Project().projectName = "大楼";
        // Keeps the made page in typePage so tests can change the ticked use and type.
        SetWorkbenchPageMaker(WorkbenchPage::Type, [this](QWidget* sheet, TDgvUnit&) {
            typePage = new FakeTypePage(sheet);
            return typePage;
        });
        // Indexed by page number; entry 0 is unused because the type page has its own maker above.
        const char* names[] = {"", "MapUnit", "PartsUnit", "SizeUnit", "BeltUnit", "HandbookUnit"};
        for (int p = 1; p < WorkbenchPageCount; ++p)
            SetWorkbenchPageMaker(static_cast<WorkbenchPage>(p), [this, name = names[p]](QWidget* sheet, TDgvUnit&) {
                return new RecordingPage(sheet, pageLog, name);
            });
    }
    void TearDown() override
    {
        // The unit goes first, while the makers and the project it was built with still stand.
        DestroyDgvUnit();
        for (int p = 0; p < WorkbenchPageCount; ++p)
            SetWorkbenchPageMaker(static_cast<WorkbenchPage>(p), {});
        Project().NewUntitled();
        TheGlobalData().innerMode = true;
    }

    // Makes and shows the workbench in a content panel of the main window's size.
    TDgvUnit& Open()
    {
        // Open does not add the selection until the unit exists; processEvents lets the shown
        // window lay itself out before a test clicks.
        host.resize(1008, 560);
        TDgvUnit& unit = ShowDgvUnit(&host);
        unit.SetItemSelection(&selection);
        host.show();
        QApplication::processEvents();
        return unit;
    }

    FanSelProject& Project() { return TheFanSelProject(); }
    // Valid only after Open has made the unit.
    TDgvUnit& Unit() { return *DgvUnit(); }
    platform::StringGrid& List() { return *Unit().lv1; }

    // Every data row of the list, cell by cell from column 1.
    Rows ListRows()
    {
        Rows rows;
        // Rows 0 and 1 are headers (row 1 carries units such as "l/s") and column 0 is left out,
        // so ListRows()[0][0] is column 1 of row 2.
        for (int r = 2; r < List().RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 1; c < List().ColCount(); ++c)
                row.push_back(List().Cells(c, r));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<int> RowNumbers()
    {
        std::vector<int> out;
        for (int r = 2; r < List().RowCount(); ++r)
            out.push_back(List().RowNumber(r));
        return out;
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        // Each dialog shown so far is rendered as "text|caption".
        for (const auto& m : dialogs->shown)
            out.push_back(m.text + "|" + m.caption);
        return out;
    }

    void ClickButton(TImageButton* button) { controls_test::Click(button, button->rect().center()); }
    void ClickRow(int row, int col = 5)
    {
        // The click lands at the centre of cell (col, row) on the widget that holds that row.
        controls_test::Click(List().CellWidget(row), List().CellRect(col, row).center());
    }
    void ClickHeader(int col) { controls_test::Click(List().CellWidget(0), List().CellRect(col, 0).center()); }
    // Replaces an edit's text by typing.
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        // Cleared first, so the typed text replaces the old value instead of adding to it.
        edit->clear();
        controls_test::Type(edit, text);
    }
    void Select(const QString& flow, const QString& pressure)
    {
        TypeInto(Unit().edtFlow, flow);
        TypeInto(Unit().edtP, pressure);
        ClickButton(Unit().btnSelection);
    }
    // Opens the cell's editor as the user's typing does, replaces its text and presses Enter.
    bool EditCell(int col, int row, const QString& text)
    {
        // Editors closed before are gone for good first, so the one found is the one opened now.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!List().EditCell(col, row)) {
            ADD_FAILURE() << "no editor opens on " << col << "," << row;
            return false;
        }
        auto* editor = List().viewport()->findChild<QLineEdit*>();
        if (!editor) {
            ADD_FAILURE() << "no editor found on " << col << "," << row;
            return false;
        }
        editor->setText(text);
        // Enter commits the edit; processEvents then runs whatever the commit posted, such as a
        // confirmation question.
        controls_test::Key(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    FakeSelection selection;
    FakeTypePage* typePage = nullptr;
    std::vector<std::string> pageLog;
    // Declared last, so the host and its children are destroyed before pageLog and the selection
    // they point to.
    QWidget host;
};

} // namespace workbench_test
