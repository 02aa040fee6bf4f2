#pragma once
// The workbench offscreen with the real detail pages of this folder on their sheets, over the
// staged sample catalogue, in a program folder holding the staged drawing templates, the choice
// pictures and the CAD library's renderer. Project items are made by real selection runs of the
// sample, so the drives, motors, accessories and drawings the pages offer are the catalogue's own.
#include "common/catalogue/DataMgr.h"
#include "current/BeltUnit.h"
#include "current/DwgTool.h"
#include "current/PartsUnit.h"
#include "current/SizeUnit.h"
#include "project/SerieName.h"
#include "selection/Calresultunit.h"
#include "tests/current/workbench/WorkbenchFixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace details_test {

// A duty of one of the sample's fan types and the series to search.
struct SampleDuty {
    const char* typeCode;
    const char* series;
    double flow, pressure;
};
inline constexpr SampleDuty BeltDuty{"0101", "KT4-72", 6000, 600};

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
        namespace fs = std::filesystem;
        fs::create_directories(folder.Path() + "lib/data");
        fs::create_directories(folder.Path() + "lib/img");
        fs::copy(NORVO4_DIR "/lib/data/dxf", folder.Path() + "lib/data/dxf", fs::copy_options::recursive);
        fs::copy(NORVO4_DIR "/lib/img/pic", folder.Path() + "lib/img/pic", fs::copy_options::recursive);
        fs::copy_file(NORVO4_DIR "/lib/data/default.dwg", folder.Path() + "lib/data/default.dwg");
        previousTool_ = InstallDwgTool(std::make_unique<CDwgTool>(std::string(NORVO4_DIR) + "/CADImage.so"));
        Project().NewUntitled(); // the brands of the sample's motor parts
        SetWorkbenchPageMaker(WorkbenchPage::Belt, [this](QWidget* sheet, TDgvUnit& unit) {
            beltPage = new TBeltUnit(sheet, unit);
            return beltPage;
        });
        SetWorkbenchPageMaker(WorkbenchPage::Size, [this](QWidget* sheet, TDgvUnit& unit) {
            sizePage = new TSizeUnit(sheet, unit);
            return sizePage;
        });
        SetWorkbenchPageMaker(WorkbenchPage::Parts, [this](QWidget* sheet, TDgvUnit& unit) {
            partsPage = new TPartsUnit(sheet, unit);
            return partsPage;
        });
    }
    void TearDown() override
    {
        WorkbenchTest::TearDown();
        InstallDwgTool(std::move(previousTool_));
        GlobalCalResult().Clear();
    }

    // A project item selected over the sample at the duty, its first candidate chosen.
    FanSelItem& AddItem(const SampleDuty& duty = BeltDuty)
    {
        auto item = std::make_unique<FanSelItem>(Project().NextFreeNumber(), 1, duty.flow, 0, 0, duty.pressure, 0);
        item->useCode = "ptfj";
        item->fanTypeCode = duty.typeCode;
        auto* series = new SerieName;
        series->name = duty.series;
        item->series.Add(series);
        EXPECT_TRUE(item->Select()) << duty.series << " " << duty.flow << " m3/h " << duty.pressure << " Pa";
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

    // A click in the middle of any button of the pages (radio buttons, the outline page's choices).
    using WorkbenchTest::ClickButton;
    void ClickButton(QWidget* button) { controls_test::Click(button, button->rect().center()); }

    TBeltUnit* beltPage = nullptr;
    TSizeUnit* sizePage = nullptr;
    TPartsUnit* partsPage = nullptr;

private:
    std::unique_ptr<CDwgTool> previousTool_;
};

} // namespace details_test
