// Norvo's curve view on its own and in the main window: the item copy, the picture of each kind,
// dragging the picture, reading an axial fan off its chart, and the fallbacks when no picture can
// be made.
#include "classic/app/CurveViewForm.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ResultRecord.h"
#include "controls/ControlEdit.h"
#include "classic/selection/Selections.h"
#include "classic/charts/ClassicAxialChart.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

using classic::FanSelItem;
using classic::TCurveViewForm;
using norvo_test::NorvoFolder;

namespace {

// Each test gets its own program folder holding the sample catalogue, plus a curve view shown at
// 640 by 420; the scripted dialogs record any message instead of showing it. The members are built
// in the order they are declared, so the folder is pointed at before the view exists and is
// pointed back only after the view is gone.
class NorvoCurveView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seven catalogue files must be in the folder before the catalogue is opened through
        // its "Kestrane.par" path on the next line.
        folder.SampleCatalogue();
        classic::TheParaData().OpenAll(folder.Path() + "Kestrane.par");
        // The view is resized and shown so that its paint box has a real size; the axial tests
        // read chart coordinates at that size.
        view.resize(640, 420);
        view.show();
    }

    // An item of the sample's category for the kind, selected by its presenter, candidate 0 chosen.
    static std::unique_ptr<FanSelItem> Selected(int kind, const std::string& category, double flow, double pressure)
    {
        // The flow and pressure are set both as typed and in m3/h and Pa, so the presenter and the
        // picture see the same duty.
        auto item = std::make_unique<FanSelItem>();
        item->Kind = kind;
        item->Category = category;
        item->FanUse = "通风";
        item->Flow = item->FlowM3h = flow;
        item->Pressure = item->PressurePa = pressure;
        item->AxialLowerDeviation = 40;
        // These checks are EXPECT rather than ASSERT because gtest's ASSERT can only return from a
        // void function, and this one returns the item.
        EXPECT_TRUE(classic::GetSelectCal(item.get())->RunSelection("", ""));
        EXPECT_GT(item->Results.GetCount(), 0);
        item->BeltDriveState = 0;
        // Candidate 0 is committed, so every test starts from the presenter's first result.
        item->CommitResult(0);
        return item;
    }

    // The share of non-white pixels of the buffer within the rectangle.
    double Ink(const QRect& area) const
    {
        const QImage& buffer = view.Buffer();
        int ink = 0, all = 0;
        // QRect's bottom() and right() are inclusive, so the loops visit width times height
        // pixels. QRect(2, 2, 36, 10) gives 360 pixels, and a share above 0.02 needs at least 8 of
        // them to be non-white.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x, ++all)
                if (buffer.pixel(x, y) != qRgb(255, 255, 255))
                    ++ink;
        // An empty rectangle gives 0 rather than a division by zero.
        return all ? double(ink) / all : 0;
    }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    TCurveViewForm view{nullptr};
};

TEST_F(NorvoCurveView, WithoutAnItemOrWithoutAChosenCandidateTheViewShowsNoFan)
{
    view.PaintBox1Paint();
    EXPECT_EQ(view.Item(), nullptr);
    // The top-left strip holds the "No Fan" text, and the middle of the picture stays white.
    EXPECT_GT(Ink(QRect(2, 2, 36, 10)), 0.02); // "No Fan"
    EXPECT_EQ(Ink(QRect(100, 100, 200, 200)), 0);

    FanSelItem none;
    // An item with no chosen candidate is refused, but the picture size it came with is kept; a
    // null item leaves that size unchanged.
    view.SetItem(&none, 300, 200);
    EXPECT_EQ(view.Item(), nullptr);
    EXPECT_EQ(view.Kind(), -1);
    EXPECT_EQ(view.PictureWidth(), 300);
    view.SetItem(nullptr, 10, 10);
    EXPECT_EQ(view.PictureWidth(), 300);
}

TEST_F(NorvoCurveView, ABeltPictureIsBuiltAtTheGivenSizeAndDraggedByTheMouse)
{
    auto item = Selected(0, "空调离心风机", 8000, 700);
    view.SetItem(item.get(), 500, 300);
    ASSERT_NE(view.Item(), nullptr);
    // The view keeps a copy of the item, not the item itself.
    EXPECT_NE(view.Item(), item.get());
    EXPECT_EQ(view.Kind(), 0);
    EXPECT_EQ(view.PaintBox1->cursor().shape(), Qt::PointingHandCursor);
    view.PaintBox1Paint();
    ASSERT_FALSE(view.Picture().isNull());
    EXPECT_EQ(view.Picture().size(), QSize(500, 300));
    EXPECT_FALSE(view.NeedsRedraw());
    const QImage before = view.Buffer().copy(0, 0, 500, 300);

    // The drag goes from (100, 100) to (130, 110), so the pan is (30, 10). The repainted buffer is
    // the old picture moved by that much, which is checked on the 470 by 290 part that stays on
    // screen.
    view.PaintBox1MouseDown(Qt::LeftButton, 100, 100);
    view.PaintBox1MouseMove(120, 105);
    view.PaintBox1MouseMove(130, 110);
    view.PaintBox1MouseUp();
    EXPECT_EQ(view.PanX(), 30);
    EXPECT_EQ(view.PanY(), 10);
    EXPECT_FALSE(view.Dragging());
    view.PaintBox1Paint();
    EXPECT_EQ(view.Buffer().copy(30, 10, 470, 290), before.copy(0, 0, 470, 290));

    // Moving without the button held, or with another button, moves nothing.
    view.PaintBox1MouseMove(300, 300);
    // A right-button press does not start a drag, so the move after it leaves the pan at 30.
    view.PaintBox1MouseDown(Qt::RightButton, 0, 0);
    view.PaintBox1MouseMove(50, 50);
    EXPECT_EQ(view.PanX(), 30);

    // Choosing a candidate resets the pan. Setting the item again also resets it and marks the
    // picture for redrawing.
    view.SelectCandidate(0);
    EXPECT_EQ(view.PanX(), 0);
    EXPECT_EQ(view.PanY(), 0);
    view.PaintBox1MouseDown(Qt::LeftButton, 0, 0);
    view.PaintBox1MouseMove(7, 9);
    view.PaintBox1MouseUp();
    view.SetItem(item.get(), 500, 300);
    EXPECT_EQ(view.PanX(), 0);
    EXPECT_EQ(view.PanY(), 0);
    EXPECT_TRUE(view.NeedsRedraw());
}

// The duty the belt picture marks is the item's flow in m3/h, whatever unit it was typed in.
TEST_F(NorvoCurveView, TheBeltPictureIsTheSameForADutyTypedInAnotherFlowUnit)
{
    auto item = Selected(0, "空调离心风机", 7200, 700);
    view.SetItem(item.get(), 500, 300);
    view.PaintBox1Paint();
    const QImage inM3h = view.Picture();
    // 2 m3/s times 3600 is 7200 m3/h, the same duty as before, so the picture must match exactly.
    // 3 m3/s is 10800 m3/h, so the picture must differ.
    item->FlowUnit = 1; // m3/s
    item->Flow = 2;
    view.SetItem(item.get(), 500, 300);
    view.PaintBox1Paint();
    ASSERT_FALSE(inM3h.isNull());
    EXPECT_EQ(view.Picture(), inM3h);
    item->Flow = 3;
    view.SetItem(item.get(), 500, 300);
    view.PaintBox1Paint();
    EXPECT_NE(view.Picture(), inM3h);
}

TEST_F(NorvoCurveView, DirectAndPipeCandidatesShowTheirPresentersPictures)
{
    for (const auto& [kind, category, flow, pressure] :
         {std::tuple{1, "直联风机", 4000.0, 450.0}, std::tuple{3, "管道风机", 700.0, 200.0}}) {
        SCOPED_TRACE(category);
        auto item = Selected(kind, category, flow, pressure);
        view.SetItem(item.get(), 400, 250);
        view.PaintBox1Paint();
        EXPECT_EQ(view.Kind(), kind);
        EXPECT_EQ(view.Picture().size(), QSize(400, 250));
        EXPECT_GT(Ink(QRect(50, 50, 300, 150)), 0.01);
        // A drag from (10, 10) to (4, 22) pans by (-6, 12), which shows that panning works for
        // direct and pipe pictures too.
        view.PaintBox1MouseDown(Qt::LeftButton, 10, 10);
        view.PaintBox1MouseMove(4, 22);
        view.PaintBox1MouseUp();
        EXPECT_EQ(view.PanX(), -6);
        EXPECT_EQ(view.PanY(), 12);
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(NorvoCurveView, AnotherCandidateOutOfRangeOrNotInTheCatalogueShowsNoFanWithoutAMessage)
{
    auto item = Selected(0, "空调离心风机", 8000, 700);
    view.SetItem(item.get(), 400, 250);
    view.PaintBox1Paint();
    ASSERT_FALSE(view.Picture().isNull());
    // The index equal to the result count is one past the last candidate.
    view.SelectCandidate(item->Results.GetCount());
    view.PaintBox1Paint();
    EXPECT_EQ(view.Kind(), -1);
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_GT(Ink(QRect(2, 2, 36, 10)), 0.02);

    ::CResultRecord unknown{};
    unknown.kind = 1;
    unknown.SetText(0, "NOSUCH");
    // The appended record has a kind but a model name the catalogue lacks, so the view takes kind
    // 1 yet gets no picture. Painting twice shows that the failure stays silent on a later paint
    // as well.
    item->Results.AddCopy(unknown);
    view.SetItem(item.get(), 400, 250);
    view.SelectCandidate(item->Results.GetCount() - 1);
    EXPECT_EQ(view.Kind(), 1);
    view.PaintBox1Paint();
    view.PaintBox1Paint();
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_GT(Ink(QRect(2, 2, 36, 10)), 0.02);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(NorvoCurveView, AProgramFolderThatCannotTakeThePictureGivesNoFanOnEveryPaintWithoutAMessage)
{
    auto item = Selected(1, "直联风机", 4000, 450);
    // The picture cannot be written under a folder that does not exist. The real folder is pointed
    // back at the end of the test.
    platform::SetProgramFolder(folder.Path() + "missing/folder/");
    view.SetItem(item.get(), 400, 250);
    for (int i = 0; i < 3; ++i) {
        view.PaintBox1Paint();
        view.update();
    }
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_GT(Ink(QRect(2, 2, 36, 10)), 0.02);
    EXPECT_TRUE(dialogs->shown.empty());
    platform::SetProgramFolder(folder.Path());
}

// Reading the fan off an axial chart: the candidate of the view's copy is recalculated at the
// flow under the mouse with the motor list of its poles (2 -> index 0, 4 -> index 1); the item
// itself never changes.
TEST_F(NorvoCurveView, DraggingOverAnAxialChartRecalculatesTheCopysCandidateAtThePointedFlow)
{
    auto item = Selected(2, "轴流风机", 10000, 250);
    ::CResultRecord& chosen = *item->Results.GetItem(item->Selected);
    // values[14] holds the poles; the motor list index is poles / 2 - 1, so 2, 4, 6 and 8 give
    // indices 0 to 3.
    const double poles = chosen.values[14];
    ASSERT_TRUE(poles == 2 || poles == 4 || poles == 6 || poles == 8);
    view.SetItem(item.get(), 640, 420);
    EXPECT_EQ(view.PaintBox1->cursor().shape(), Qt::ArrowCursor);
    view.PaintBox1Paint();
    const classic::CAxialDrawBuf& chart = classic::AxialDrawBuf();
    ASSERT_TRUE(chart.usable);
    const int x = chart.X(chosen.values[11]);
    // The pointer starts at the chosen candidate's column for values[11], halfway down the plot.
    const int y = (chart.plotTop + chart.plotBottom) / 2;

    // Outside the plot: nothing but the remembered mouse position changes.
    const ::CResultRecord original = chosen;
    // The press and the move are both below the plot's bottom, so no flow can be read there and
    // the copy's values must stay as they were.
    view.PaintBox1MouseDown(Qt::LeftButton, 2, chart.plotBottom + 20);
    view.PaintBox1MouseMove(1, chart.plotBottom + 25);
    const ::CResultRecord& copy = *view.Item()->Results.GetItem(view.Item()->Selected);
    EXPECT_EQ(std::memcmp(copy.values, original.values, sizeof copy.values), 0);
    EXPECT_EQ(view.PanX(), 0);

    view.PaintBox1MouseMove(x + 60, y);
    view.PaintBox1MouseUp();
    double flow = -1, pressure = -1;
    classic::AxialCurvePointAt(x + 60, y, flow, pressure);
    ASSERT_NE(flow, -1);
    // The expected record is the original recalculated at the flow the chart gives for (x + 60,
    // y). The view's copy must equal it exactly, while the item's own candidate stays untouched.
    classic::CResultRecord expected;
    expected.kind = original.kind;
    std::memcpy(expected.texts, original.texts, sizeof expected.texts);
    std::memcpy(expected.values, original.values, sizeof expected.values);
    classic::RecalcAxialResult(expected, flow, item->SafetyMargin, item->UseSafetyMargin,
                               static_cast<int>(poles) / 2 - 1, item->Voltage, item->Frequency);
    EXPECT_EQ(std::memcmp(copy.values, expected.values, sizeof copy.values), 0);
    EXPECT_NE(copy.values[15], original.values[15]); // the operating flow
    EXPECT_EQ(std::memcmp(chosen.values, original.values, sizeof chosen.values), 0);
    EXPECT_EQ(view.PanX(), 0);
}

TEST_F(NorvoCurveView, AnAxialCandidateWithPolesOtherThanTwoToEightIsNotRecalculated)
{
    auto item = Selected(2, "轴流风机", 10000, 250);
    // Pole counts of 0, 3, 10, -4 and NaN are rejected even though the drag happens inside the
    // plot, so the copy's values stay byte-for-byte the same.
    for (const double poles : {0.0, 3.0, 10.0, -4.0, std::nan("")}) {
        SCOPED_TRACE(poles);
        item->Results.GetItem(item->Selected)->values[14] = poles;
        view.SetItem(item.get(), 640, 420);
        view.PaintBox1Paint();
        const classic::CAxialDrawBuf& chart = classic::AxialDrawBuf();
        const ::CResultRecord before = *view.Item()->Results.GetItem(view.Item()->Selected);
        const int x = chart.X(before.values[11]);
        const int y = (chart.plotTop + chart.plotBottom) / 2;
        view.PaintBox1MouseDown(Qt::LeftButton, x, y);
        view.PaintBox1MouseMove(x + 60, y);
        view.PaintBox1MouseUp();
        const ::CResultRecord& after = *view.Item()->Results.GetItem(view.Item()->Selected);
        EXPECT_EQ(std::memcmp(after.values, before.values, sizeof after.values), 0);
    }
}

// Another chart drawn between two paints (the other curve view, a data sheet) does not leave this
// view reading its flows off the other chart.
TEST_F(NorvoCurveView, AReadOutUsesThisViewsOwnChartAfterAnotherChartWasDrawn)
{
    auto item = Selected(2, "轴流风机", 10000, 250);
    view.SetItem(item.get(), 640, 420);
    view.PaintBox1Paint();
    // AxialDrawBuf returns one shared chart, so x, y and the expected flow are read from it before
    // the small view paints over it.
    const classic::CAxialDrawBuf& chart = classic::AxialDrawBuf();
    const int x = chart.X(item->Results.GetItem(item->Selected)->values[11]);
    const int y = (chart.plotTop + chart.plotBottom) / 2;
    double expectedFlow = -1, pressure = -1;
    classic::AxialCurvePointAt(x - 30, y, expectedFlow, pressure);

    TCurveViewForm small(nullptr);
    small.resize(200, 150);
    small.show();
    ASSERT_EQ(small.PaintBox1->size(), QSize(200, 150));
    small.SetItem(item.get(), 200, 150);
    // The small view draws its own chart into the shared buffer before the big view is dragged.
    small.PaintBox1Paint();
    view.PaintBox1MouseDown(Qt::LeftButton, x, y);
    view.PaintBox1MouseMove(x - 30, y);
    const ::CResultRecord& copy = *view.Item()->Results.GetItem(view.Item()->Selected);
    classic::CResultRecord expected;
    expected.kind = 2;
    std::memcpy(expected.texts, copy.texts, sizeof expected.texts);
    std::memcpy(expected.values, item->Results.GetItem(item->Selected)->values, sizeof expected.values);
    const double poles = expected.values[14];
    classic::RecalcAxialResult(expected, expectedFlow, item->SafetyMargin, item->UseSafetyMargin,
                               static_cast<int>(poles) / 2 - 1, item->Voltage, item->Frequency);
    // The operating flow must come from the big view's chart, at the flow read before the small
    // view painted.
    EXPECT_EQ(copy.values[15], expected.values[15]);
}

class NorvoMainCurveView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main window reads the written settings and the staged catalogue. Every category
        // falls back to the 8 by 8 grey default type picture.
        folder.Settings();
        folder.SampleCatalogue();
        folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
    }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    classic::FanSelProject project;
};

TEST_F(NorvoMainCurveView, ThePageShowsTheSelectedItemAndFollowsItsCommittedCandidate)
{
    auto* item = new FanSelItem;
    item->Category = "空调离心风机";
    item->FanUse = "通风";
    project.Items.Add(item);
    classic::TNorvoMainForm window(project);
    window.show();
    TCurveViewForm* view = classic::MainCurveView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), window.TabSheet3);
    // The new item has no candidate yet, so the view holds no item.
    EXPECT_EQ(view->Item(), nullptr); // no candidate yet

    window.edtFlow->setText("8000");
    window.edtPres->setText("700");
    // After the duty is typed and selection runs, the view follows the committed candidate and
    // builds its picture at the size of its tab page.
    window.BitBtn2->click();
    ASSERT_TRUE(item->HasSelectedResult());
    ASSERT_NE(view->Item(), nullptr);
    EXPECT_EQ(view->Item()->Selected, item->Selected);
    EXPECT_EQ(view->Kind(), 0);
    EXPECT_EQ(view->PictureWidth(), window.TabSheet3->width());
    EXPECT_EQ(view->PictureHeight(), window.TabSheet3->height());
}

} // namespace
