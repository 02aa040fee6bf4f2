// The main window's report button: the ticked rows' document, else the current item's sheet.
#include "tests/current/reports/ReportFixture.h"

#include "controls/ImageButton.h"
#include "current/DgvUnit.h"
#include "current/MainUnit.h"
#include "current/PrjUnit.h"
#include "platform/gui/StringGrid.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QApplication>

using reports_test::Duties;
using reports_test::ReportTest;

namespace {

// Fixture that builds and shows a real main window on top of the report fixture, so a click
// reaches the window's own report button.
class ReportButtonTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Keeps the application running when the last window closes, so a closed preview window
        // does not quit the test run.
        QApplication::setQuitOnLastWindowClosed(false);
        window = std::make_unique<TMainUnit>();
        // The global MainUnit points at this window before InitMainWindow runs.
        MainUnit = window.get();
        window->InitMainWindow();
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed before the base teardown, the reverse of SetUp's order.
        window.reset();
        ReportTest::TearDown();
    }
    void ClickReport() { controls_test::Click(window->btnrpt, window->btnrpt->rect().center()); }
    std::unique_ptr<TMainUnit> window;
};

TEST_F(ReportButtonTest, TickedRowsGiveTheDocumentOtherwiseTheCurrentItemItsSheet)
{
    // No items: nothing to report.
    ClickReport();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"无输出项目|" + platform::ApplicationTitle()}));
    EXPECT_TRUE(previews.empty());

    AddItem(Duties[0], "B-1");
    AddItem(Duties[2], "A-1");
    // Opening the workbench creates the DgvUnit whose list the cases tick.
    PrjUnit->GoToWorkbench();
    ASSERT_TRUE(DgvUnit());
    TDgvUnit& unit = *DgvUnit();

    struct Case {
        const char* what;
        std::vector<int> ticked;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"both ticked", {0, 1}, {"风机技术数据表", "离心风机(皮带)数据表", "轴流风机数据表"}},
        // Nothing ticked: the current item (the first after a refresh) alone.
        {"none ticked", {}, {"离心风机(皮带)数据表"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Item rows start at grid row 2 and the check box is column 1, so ticked index i is row 2
        // + i; every tick is cleared first so each case starts from none.
        for (int row = 2; row < unit.lv1->RowCount(); ++row)
            unit.lv1->SetCheckBoxState(1, row, false);
        for (int i : c.ticked)
            unit.lv1->SetCheckBoxState(1, 2 + i, true);
        previews.clear();
        dialogs->shown.clear();
        // Answering no to the handbook question keeps handbook parts out of the preview.
        dialogs->answers = {platform::IDNO};
        ClickReport();
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_EQ(previews[0].partTitles, c.titles);
        EXPECT_EQ(Messages(), (std::vector<std::string>{"是否导出技术规范？|注意"}));
    }

    // The current item without a chosen candidate: nothing is shown.
    unit.GetCurrentProjectItem()->selectedIndex = -1;
    previews.clear();
    dialogs->shown.clear();
    // Without a chosen candidate, even the handbook question is not asked.
    ClickReport();
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(dialogs->shown.empty());
}

} // namespace
