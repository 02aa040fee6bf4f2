/*
 * Checks that the pipe and belt chart entry points look their models up in catalogue tables and
 * fill SingleDrawBuf from them. SetUp loads one pipe record and one belt record into their slots
 * before each test, and TearDown empties both slots. Each test therefore sees only these two
 * records.
 */
#include "tests/output/charts/ChartCatalogue.h"

#include "output/charts/SingleChart.h"
#include "tests/output/charts/FixedCanvas.h"

#include <gtest/gtest.h>

namespace {

using namespace charts::test;

class SingleCatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        catalogue::TableSpec pipe;
        // TPRS_FLOW_P holds four pressure coefficients. The record's keys are series GD, model 200
        // and voltage 220V at 50 Hz.
        pipe.fields = {TextField("Series"), TextField("ModelName"), TextField("Voltage"), IntField("Frequency"),
                       FloatField("A_Averge"), DoubleField("TPRS_FLOW_P", 4), FloatField("MaxFlow"),
                       FloatField("MinFlow"), FloatField("MaxTPres"), FloatField("MinTPres")};
        pipe.records.push_back({Text("GD"), Text("200"), Text("220V"), Num(50), Num(1000),
                                Nums({1160, -0.08, -0.00004, 0}), Num(5000), Num(1000), Num(1200), Num(200)});
        LoadSlot(catalogue::SlotPipeModels, pipe);

        catalogue::TableSpec belt;
        belt.fields = {TextField("Series"), TextField("SubType"), TextField("ModelName"), FloatField("A_Averge"),
                       DoubleField("TPRS_FLOW", 6), FloatField("NormalSped"), FloatField("MaxFlow"),
                       FloatField("MinFlow")};
        belt.records.push_back({Text("KT"), Text("A"), Text("400"), Num(0), Nums({1200, 0, -0.00004, 0, 0, 0}),
                                Num(1000), Num(5000), Num(1000)});
        LoadSlot(catalogue::SlotBeltModels, belt);
    }
    void TearDown() override
    {
        ClearSlot(catalogue::SlotPipeModels);
        ClearSlot(catalogue::SlotBeltModels);
    }
    Picture pic{400, 300};
};

TEST_F(SingleCatalogueTest, PipeFanByItsSupplyKeys)
{
    // The final true asks for a recompute. The title joins series and model, and the curve label
    // is the voltage.
    ASSERT_TRUE(DrawPipeFanCurve("GD", "200", "220V", std::nullopt, *pic.canvas, 400, 300, 1.2, 3000, 600, 3000,
                                 600, -1, -1, 50, true));
    const CSingleDrawBuf& s = SingleDrawBuf;
    EXPECT_EQ(s.title, "GD-200");
    EXPECT_EQ(s.curveLabel, "220V");
    EXPECT_EQ(s.coefficientCount, 4);
    EXPECT_DOUBLE_EQ(s.offset, 1000);
    // The polynomial is taken at flow minus the offset of 1000, so at 2000 it gives 1160 - 80 - 40
    // = 1040.
    EXPECT_DOUBLE_EQ(s.CurvePressure(2000), 1160 - 0.08 * 1000 - 0.00004 * 1000 * 1000);

    // No record at 60 Hz: false, and the state of the last chart stays.
    EXPECT_FALSE(DrawPipeFanCurve("GD", "200", "220V", std::string("X"), *pic.canvas, 200, 100, 1.2, 3000, 600,
                                  3000, 600, -1, -1, 60, true));
    EXPECT_EQ(s.sheetWidth, 400);
    EXPECT_EQ(s.title, "GD-200");
    // A repaint without recompute draws from the state and does not look the model up.
    EXPECT_TRUE(DrawPipeFanCurve("none", "none", "none", std::nullopt, *pic.canvas, 400, 300, 1.2, 3000, 600, 3000,
                                 600, 3500, 500, 50, false));
}

TEST_F(SingleCatalogueTest, BeltFanAtTheCandidatesSpeedKeepsTheDisplayUnits)
{
    // At speed 1200 against the catalogue's 1000, the flow range 1000..5000 scales by 1.2 to
    // 1200..6000. The two numbers before true set the display units for flow and pressure.
    ASSERT_TRUE(DrawBeltFanCurve("KT", "A", "400", std::string("KT-400 A"), *pic.canvas, 400, 300, 1200, 1.2, 3000,
                                 700, 3000, 700, -1, -1, 1, 2, true));
    const CSingleDrawBuf& s = SingleDrawBuf;
    EXPECT_EQ(s.title, "KT-400 A");
    EXPECT_EQ(s.curveMinFlow, 1200);
    EXPECT_EQ(s.curveMaxFlow, 6000);
    EXPECT_DOUBLE_EQ(s.speed, 1200);
    EXPECT_DOUBLE_EQ(s.catalogueSpeed, 1000);
    EXPECT_EQ(s.displayFlowUnit, 1);
    EXPECT_EQ(s.displayPressureUnit, 2);
    // SubType B has no record, so the call fails and the last chart's display units stay as they
    // were.
    EXPECT_FALSE(DrawBeltFanCurve("KT", "B", "400", std::nullopt, *pic.canvas, 400, 300, 1200, 1.2, 3000, 700, 3000,
                                  700, -1, -1, 0, 0, true));
    EXPECT_EQ(s.displayFlowUnit, 1);
}

} // namespace
