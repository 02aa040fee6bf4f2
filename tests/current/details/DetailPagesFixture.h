#pragma once
// The workbench offscreen with the real detail pages of this folder on their sheets, over the
// staged sample catalogue. Project items are made from real selection runs of the sample, so the
// belt drives, motors and accessories the pages offer are the catalogue's own.
#include "common/catalogue/DataMgr.h"
#include "current/BeltUnit.h"
#include "selection/Calresultunit.h"
#include "selection/FanSelection.h"
#include "tests/current/workbench/WorkbenchFixture.h"

#include <memory>
#include <string>

namespace details_test {

class DetailPagesTest : public workbench_test::WorkbenchTest {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        ASSERT_TRUE(loaded);
    }
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        SetWorkbenchPageMaker(WorkbenchPage::Belt, [this](QWidget* sheet, TDgvUnit& unit) {
            beltPage = new TBeltUnit(sheet, unit);
            return beltPage;
        });
    }
    void TearDown() override
    {
        WorkbenchTest::TearDown();
        GlobalCalResult().Clear();
    }

    // A project item chosen from a run of the sample's belt-driven series at the duty.
    FanSelItem& AddBeltItem(double flow = 6000, double pressure = 600, const char* series = "KT4-72")
    {
        auto item = std::make_unique<FanSelItem>();
        item->number = Project().NextFreeNumber();
        item->useCode = "01";
        item->fanTypeCode = "0101";
        item->flow = flow;
        item->pressure = pressure;
        const int found = RunFanSelection("0101", "01", std::string(series) + ";", flow, 0, pressure, 0, 0, 1.2, 0, 0,
                                          false, 10, false, 1, 100, 0, 100, false);
        EXPECT_GT(found, 0) << series << " " << flow << " m3/h " << pressure << " Pa";
        item->results.CopyFrom(GlobalCalResult());
        item->selectedIndex = 0;
        item->beltDriveState = 0;
        item->motorType = "ptdj";
        item->motorBrand = "VORK";
        item->RefreshDisplayMap();
        FanSelItem& added = *item;
        Project().items.Add(item.release());
        return added;
    }

    // The workbench on the project's list, its first item current.
    TDgvUnit& OpenOnProject()
    {
        TDgvUnit& unit = Open();
        unit.RefreshItemList();
        return unit;
    }

    TBeltUnit* beltPage = nullptr;
};

} // namespace details_test
