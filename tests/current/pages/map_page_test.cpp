// The performance-curve page in the real workbench offscreen, over the sample catalogue: the item
// selected on the fan-type page, its picture, the read-out under the mouse for every fan kind with
// the list row and the noise grid following it, and the chosen candidate left as it was.
#include "common/catalogue/DataMgr.h"
#include "controls/CheckTreeView.h"
#include "current/MapUnit.h"
#include "current/TypeUnit.h"
#include "current/model/ProjectItemSelection.h"
#include "output/charts/AxialChart.h"
#include "output/charts/SingleChart.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"
#include "tests/current/workbench/WorkbenchFixture.h"

#include <QGroupBox>
#include <QStackedWidget>

#include <cmath>
#include <cstring>

namespace {

using workbench_test::WorkbenchTest;

// A duty of the sample catalogue for each fan kind, and the slot of its flow.
struct KindDuty {
    const char* name;
    const char* typeCode;
    int productLine;
    const char* flow;
    const char* pressure;
    int kind;
    int flowSlot;
};
const KindDuty Duties[] = {
    {"belt_driven", "0101", 0, "6000", "600", 0, 50}, {"direct_driven", "0102", 0, "4000", "600", 1, 11},
    {"axial", "0103", 0, "12000", "200", 2, 15},      {"pipe", "0104", 0, "1500", "300", 3, 11},
    {"roof", "0105", 1, "6000", "250", 4, 1},
};

void PrintTo(const KindDuty& d, std::ostream* out) { *out << d.name; }

bool SameRecord(const CResultRecord& a, const CResultRecord& b)
{
    return a.kind == b.kind && std::memcmp(a.texts, b.texts, sizeof a.texts) == 0 &&
           std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

class MapPageTest : public WorkbenchTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TheDataMgr().Load(NORVO4_DIR "/")); }
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        TMapUnit::curveType = -1;
        TTypeUnit::lastIntroKey.clear();
        SetWorkbenchPageMaker(WorkbenchPage::Type, [this](QWidget* sheet, TDgvUnit& unit) {
            auto* page = static_cast<TTypeUnit*>(MakeTypePage(sheet, unit));
            realType = page;
            return page;
        });
        SetWorkbenchPageMaker(WorkbenchPage::Map, [this](QWidget* sheet, TDgvUnit& unit) {
            map = static_cast<TMapUnit*>(MakeMapPage(sheet, unit));
            return map;
        });
    }
    void TearDown() override
    {
        WorkbenchTest::TearDown();
        TheGlobalData().productLine = 0;
    }

    TDgvUnit& OpenWithRuns()
    {
        TDgvUnit& unit = Open();
        unit.SetItemSelection(&runs);
        return unit;
    }

    // Ticks the fan type of use "ptfj" with that code and selects the duty; shows the curve page.
    void SelectAndShow(const KindDuty& d)
    {
        TheGlobalData().productLine = static_cast<std::uint8_t>(d.productLine);
        OpenWithRuns();
        QTreeWidgetItem* type = nullptr;
        QTreeWidgetItem* use = realType->tv1->topLevelItem(0);
        for (int i = 0; i < use->childCount(); ++i)
            if (realType->DataOf(use->child(i))->texts[0] == d.typeCode)
                type = use->child(i);
        ASSERT_TRUE(type) << d.typeCode;
        Unit().btnSheet1Click(Unit().btnSheet[0]);
        realType->tv1->scrollToItem(type);
        controls_test::Click(realType->tv1->viewport(), realType->tv1->NodeImageRect(type).center());
        Select(d.flow, d.pressure);
        ASSERT_EQ(Unit().listMode, 1) << Messages().size();
        ASSERT_EQ(Unit().workItem.GetKind(), d.kind);
        ClickButton(Unit().btnSheet[1]);
        ASSERT_EQ(Unit().pgc1->currentIndex(), 1);
    }

    // A pixel column whose flow lies inside the curve, 60 % of the way across the curve's range.
    QPoint PointOnCurve(int kind, int y = 120)
    {
        std::vector<int> inside;
        for (int x = 0; x < map->PaintBox1->width(); ++x) {
            double flow = -1, pressure = -1;
            if (kind == 2)
                AxialCurvePointAt(x, y, flow, pressure, Unit().workItem.pressureType,
                                  Project().threePhaseFrequencyIndex, Project().airDensity);
            else
                SingleCurvePointAt(x, y, flow, pressure);
            if (flow != -1 && pressure != -1)
                inside.push_back(x);
        }
        if (inside.empty()) {
            ADD_FAILURE() << "no pixel on the curve";
            return {};
        }
        return QPoint(inside[inside.size() * 6 / 10], y);
    }
    // The pointer moved with the left button held, or without any.
    void Move(QPoint to, Qt::MouseButtons held)
    {
        QWidget* box = map->PaintBox1;
        QMouseEvent event(QEvent::MouseMove, QPointF(to), QPointF(box->mapToGlobal(to)), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
    void Drag(QPoint from, QPoint to)
    {
        controls_test::Mouse(map->PaintBox1, QEvent::MouseButtonPress, from);
        Move(to, Qt::LeftButton);
        controls_test::Mouse(map->PaintBox1, QEvent::MouseButtonRelease, to);
    }

    int ListColumn(const std::string& title)
    {
        for (int c = 1; c < List().ColCount(); ++c)
            if (List().Cells(c, 0) == title)
                return c;
        ADD_FAILURE() << "no column " << title;
        return 0;
    }
    std::vector<std::string> CurrentRow()
    {
        std::vector<std::string> row;
        for (int c = 1; c < List().ColCount(); ++c)
            row.push_back(List().Cells(c, List().Row()));
        return row;
    }
    std::vector<std::string> NoiseCells()
    {
        std::vector<std::string> cells;
        for (int r = 1; r < 4; ++r)
            for (int c = 1; c < 10; ++c)
                cells.push_back(map->StringGrid2->Cells(c, r));
        return cells;
    }
    static std::vector<std::string> WorkingNoise(int kind)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < 27; ++i)
            cells.push_back(FormatValueTemplate(ResultValues[TMapUnit::NoiseFirstSlot(kind) + i], "", 0));
        return cells;
    }

    ProjectItemSelection runs;
    TTypeUnit* realType = nullptr;
    TMapUnit* map = nullptr;
};

class ReadOut : public MapPageTest, public ::testing::WithParamInterface<KindDuty> {};

} // namespace

// Dragging over the curve recomputes the chosen candidate at the flow under the pointer: the
// point, the list row and the noise grid show it; the candidate and what the project gets do not.
TEST_P(ReadOut, ShowsThePointAndLeavesTheCandidate)
{
    const KindDuty& d = GetParam();
    ASSERT_NO_FATAL_FAILURE(SelectAndShow(d));
    FanSelItem& item = Unit().workItem;
    TMapUnit& page = *map;
    EXPECT_EQ(page.curveType, 1);
    EXPECT_EQ(page.pnlFanEdit->height(), d.kind == 0 ? 28 : 1);
    if (d.kind == 0)
        ClickButton(page.btn3);
    EXPECT_EQ(page.multiCurve, d.kind != 0);
    EXPECT_EQ(Project().viewSettings.Get("curvetype"), d.kind == 0 ? "0" : "1");
    const bool noise = TMapUnit::NoiseFirstSlot(d.kind) >= 0;
    EXPECT_EQ(page.gb1->isVisible(), noise);

    CResultRecord before;
    before.Assign(*item.GetSelectedResult());
    const std::vector<std::string> rowBefore = CurrentRow();
    const int flowColumn = ListColumn("风量");
    const double dutyFlow = item.curvePointFlow;
    EXPECT_NE(dutyFlow, -1);

    const QPoint at = PointOnCurve(d.kind);
    Drag(at - QPoint(30, 0), at);
    EXPECT_NE(item.curvePointFlow, dutyFlow);
    EXPECT_NE(item.curvePointFlow, -1);
    EXPECT_FALSE(page.dragging);
    // The working record holds the candidate at the point; the list row shows it.
    EXPECT_EQ(ResultTextAt(ResultTexts, 1), before.Text(1));
    EXPECT_EQ(List().Cells(flowColumn, List().Row()), FormatFlow(0, ResultValues[d.flowSlot]));
    EXPECT_NE(CurrentRow(), rowBefore);
    if (noise) {
        EXPECT_EQ(NoiseCells(), WorkingNoise(d.kind));
    }
    EXPECT_TRUE(SameRecord(*item.GetSelectedResult(), before));

    // Applied to the project, the item keeps the duty-point candidate.
    ClickButton(Unit().btn4);
    ASSERT_EQ(Project().GetItemCount(), 1);
    EXPECT_TRUE(SameRecord(*Project().items.Get(0)->GetSelectedResult(), before));
}

INSTANTIATE_TEST_SUITE_P(MapPage, ReadOut, ::testing::ValuesIn(Duties),
                         [](const ::testing::TestParamInfo<KindDuty>& info) { return std::string(info.param.name); });

TEST_F(MapPageTest, TheCharacteristicSheetOfABeltDrivenFanIsNotReadOff)
{
    ASSERT_NO_FATAL_FAILURE(SelectAndShow(Duties[0]));
    ASSERT_TRUE(map->multiCurve);
    const double duty = Unit().workItem.curvePointFlow;
    const std::vector<std::string> row = CurrentRow();
    Drag(QPoint(150, 150), QPoint(200, 150));
    EXPECT_EQ(Unit().workItem.curvePointFlow, duty);
    EXPECT_EQ(CurrentRow(), row);
    // One curve can be read off; the choice is the project's.
    ClickButton(map->btn3);
    EXPECT_EQ(Project().viewSettings.Get("curvetype"), "0");
    Drag(PointOnCurve(0) - QPoint(20, 0), PointOnCurve(0));
    EXPECT_NE(Unit().workItem.curvePointFlow, duty);
}

TEST_F(MapPageTest, APointOutsideThePlotChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(SelectAndShow(Duties[1]));
    const QPoint on = PointOnCurve(1);
    Drag(on, on);
    const double flow = Unit().workItem.curvePointFlow;
    const std::vector<std::string> row = CurrentRow();
    const QImage picture = map->Picture();
    for (const QPoint outside : {QPoint(1, 1), QPoint(2, map->PaintBox1->height() - 2), QPoint(-5, 100)})
        Drag(on, outside);
    EXPECT_EQ(Unit().workItem.curvePointFlow, flow);
    EXPECT_EQ(CurrentRow(), row);
    EXPECT_EQ(map->Picture(), picture);
    // Without the button held nothing is read.
    map->PaintBox1->setMouseTracking(true);
    Move(PointOnCurve(1) + QPoint(25, 0), Qt::NoButton);
    EXPECT_EQ(Unit().workItem.curvePointFlow, flow);
}

TEST_F(MapPageTest, AnAxialFanWithAPoleCountOutsideTheTablesIsNotRecomputed)
{
    ASSERT_NO_FATAL_FAILURE(SelectAndShow(Duties[2]));
    CResultRecord& chosen = *Unit().workItem.GetSelectedResult();
    const double poles = chosen.values[14];
    const double duty = Unit().workItem.curvePointFlow;
    const QPoint at = PointOnCurve(2);
    const std::vector<std::string> row = CurrentRow();
    ResultValueBlock working;
    std::memcpy(working, ResultValues, sizeof working);
    for (const double bad : {10.0, 9.0, 1.0, 0.0, -4.0, std::nan(""), HUGE_VAL}) {
        chosen.values[14] = bad;
        Drag(at - QPoint(20, 0), at);
        EXPECT_EQ(Unit().workItem.curvePointFlow, duty) << bad;
        EXPECT_EQ(CurrentRow(), row) << bad;
        EXPECT_EQ(std::memcmp(ResultValues, working, sizeof working), 0) << bad;
    }
    chosen.values[14] = poles;
    Drag(at - QPoint(20, 0), at);
    EXPECT_NE(Unit().workItem.curvePointFlow, duty);
}

TEST_F(MapPageTest, TheCurveTypeLastChosenStaysAcrossItemsAndComesFromTheProject)
{
    ASSERT_NO_FATAL_FAILURE(SelectAndShow(Duties[0]));
    ClickButton(map->btn3);
    // Another item shown on the page keeps the single curve.
    Select("7000", "500");
    EXPECT_EQ(TMapUnit::curveType, 0);
    EXPECT_FALSE(map->multiCurve);
    // Showing the page again chooses several curves.
    ClickButton(Unit().btnSheet[0]);
    ClickButton(Unit().btnSheet[1]);
    EXPECT_EQ(TMapUnit::curveType, 1);
    EXPECT_EQ(Project().viewSettings.Get("curvetype"), "1");
    // Before any choice of the run, the project's setting decides.
    TMapUnit::curveType = -1;
    Project().viewSettings.Add("curvetype", "0");
    map->ShowItem(&Unit().workItem);
    EXPECT_EQ(TMapUnit::curveType, 0);
}

// The noise grid of each kind reads its own slots, rounded to whole numbers; direct-driven and
// pipe fans have none.
TEST_F(MapPageTest, NoiseCellsPerKind)
{
    OpenWithRuns();
    struct Case {
        int kind;
        int lw, lwa, lpa; // first slot of each row
    };
    const Case cases[] = {{0, 11, 20, 29}, {2, 30, 39, 48}, {4, 13, 22, 31}, {1, -1, -1, -1}, {3, -1, -1, -1}};
    FanSelItem& item = Unit().workItem;
    for (const Case& c : cases) {
        item.results.Clear();
        CResultRecord r;
        r.kind = c.kind;
        for (int v = 0; v < ResultValueCount; ++v)
            r.values[v] = v + 0.6;
        r.values[c.lw < 0 ? 0 : c.lw] = 84.6;
        item.results.AddCopy(r);
        item.selectedIndex = 0;
        map->ShowItem(&item);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(map->gb1->isVisibleTo(map), c.lw >= 0);
        if (c.lw < 0)
            continue;
        const std::vector<std::string> cells = NoiseCells();
        EXPECT_EQ(cells[0], "85");
        EXPECT_EQ(cells[8], std::to_string(c.lw + 9));
        EXPECT_EQ(cells[9], std::to_string(c.lwa + 1));
        EXPECT_EQ(cells[26], std::to_string(c.lpa + 9));
        map->ShowItem(nullptr);
        EXPECT_EQ(NoiseCells(), std::vector<std::string>(27, ""));
        EXPECT_EQ(map->StringGrid2->Cells(9, 0), "合成");
        EXPECT_EQ(map->StringGrid2->Cells(0, 3), "Lp(A)");
    }
}

TEST_F(MapPageTest, AnItemDeletedFromTheProjectIsForgotten)
{
    ASSERT_NO_FATAL_FAILURE(SelectAndShow(Duties[1]));
    ClickButton(Unit().btn4); // apply: the project gets the item, the list shows the project
    ASSERT_EQ(Project().GetItemCount(), 1);
    map->ShowItem(Project().items.Get(0));
    ASSERT_EQ(map->ShownItem(), Project().items.Get(0));
    Project().items.Delete(0);
    EXPECT_EQ(map->ShownItem(), nullptr);
    // The curve buttons and a paint find nothing to draw.
    ClickButton(map->btn3);
    ClickButton(map->btn4);
    map->PaintBox1Paint();
    Drag(QPoint(100, 100), QPoint(120, 100));
    EXPECT_FALSE(map->dragging);
}
