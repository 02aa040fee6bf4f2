#pragma once
// The project-data page and the smart-selection settings on real windows offscreen, in a program
// folder of their own, over a catalogue whose motor types are given by the test.
#include "common/catalogue/CatalogueLayout.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "controls/MyComboBox.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/PrjUnit.h"
#include "current/model/ItemSelection.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SafeFile.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ProgramFolder.h"
#include "tests/support/ScopedTable.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace prjpage_test {

// Records the motor choices the page asks for.
class RecordingSelection : public ItemSelection {
public:
    bool Select(FanSelItem&) override { return false; }
    bool SelectResult(FanSelItem&, int) override { return false; }
    void SetMotor(FanSelItem& item, const std::string& type, const std::string& brand) override
    {
        motors.push_back(std::to_string(item.number) + " " + type + " " + brand);
        item.motorType = type;
        item.motorBrand = brand;
    }
    bool SmartSelect(FanSelItem&, const std::string&, const std::string&) override { return false; }
    std::vector<std::string> motors;
};

// The motor types of the catalogue: code, Chinese and English name, brands offered, default brand.
inline std::unique_ptr<testsupport::ScopedTable> MotorTypes(const std::vector<std::vector<std::string>>& rows)
{
    return std::make_unique<testsupport::ScopedTable>(
        catalogue::SlotAccessoryParts,
        std::vector<testsupport::Column>{{"code"}, {"cn_name"}, {"en_name"}, {"brand"}, {"brandfirst"}}, rows);
}

class PrjPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string layout;
        ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml", layout));
        folder.Write("lib/data/resultconfig.xml", layout);
        folder.Picture("bk.bmp", 16, 16, QColor(200, 210, 230));
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        settings.runStamp = "88";
        TheGlobalData().productLine = 0;
        TheGlobalData().innerMode = true;
        TheGlobalData().languageCode = "cn";
        Project().NewUntitled();
        host.resize(1010, 540);
    }
    void TearDown() override
    {
        DestroyDgvUnit();
        delete PrjUnit.data();
        Project().NewUntitled();
        TheGlobalData().innerMode = true;
        TheGlobalData().productLine = 0;
    }

    // Makes the page in the content panel and shows it, as the main window does at start-up.
    TPrjUnit& Open()
    {
        PrjUnit = new TPrjUnit(&host);
        PrjUnit->SetItemSelection(&selection);
        host.show();
        PrjUnit->show();
        PrjUnit->LoadFromProject();
        QApplication::processEvents();
        return *PrjUnit;
    }

    FanSelProject& Project() { return TheFanSelProject(); }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& m : dialogs->shown)
            out.push_back(m.text + "|" + m.caption);
        return out;
    }
    // An item of the project with a chosen candidate of that kind (-1: no candidate).
    FanSelItem& AddItem(int number, int kind)
    {
        auto* item = new FanSelItem;
        item->number = number;
        if (kind >= 0) {
            CResultRecord r;
            r.kind = kind;
            r.SetText(9, "M-" + std::to_string(number));
            item->results.AddCopy(r);
            item->selectedIndex = 0;
            item->beltDriveState = 0;
        }
        Project().items.Add(item);
        return *item;
    }
    void ClickButton(TImageButton* button) { controls_test::Click(button, button->rect().center()); }

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    std::unique_ptr<testsupport::ScopedTable> motorTypes =
        MotorTypes({{"ptdj", "普通电机", "Standard motor", "VORK;ABB;SIEM", "VORK"},
                    {"fbdj", "防爆电机", "Explosion-proof motor", "ABB;;WEG", "WEG"},
                    {"sddj", "双速电机", "Two-speed motor", "VORK", "VORK"}});
    RecordingSelection selection;
    QWidget host;
};

} // namespace prjpage_test
