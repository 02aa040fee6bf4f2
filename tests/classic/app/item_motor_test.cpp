// One item, one motor: an axial fan selected over the sample catalogue shows the motor its
// selection chose in the candidates pop-up, on the accessory page, in the item list and in the
// equipment list's row, and none of them shows a motor below the fan's shaft power.
#include "classic/app/ItemListRows.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ResultViewForm.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/catalogue/MotorSpecOrder.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "controls/ControlEdit.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/StringGrid.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::ResultViewMsg;
using classic::TNorvoMainForm;
using norvo_test::NorvoFolder;

namespace {

// Keys of the pop-up's motor columns in the shipped layout.
constexpr int MotorNameKey = 3;
constexpr int MotorPowerKey = 9;

class NorvoItemMotor : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Settings();
        folder.SampleCatalogue();
        folder.Picture("lib/resource/typepic/default.bmp", 8, 8, Qt::gray);
        // The staged accessory catalogue, read afresh whatever an earlier test loaded.
        std::string accessories;
        ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_CLASSIC_DIR) + "/lib/data/part.dat", accessories));
        const std::string path = folder.Write("lib/data/part.dat", accessories);
        ASSERT_TRUE(classic::TheParaData().Accessories.ReadFile(path));
    }

    // An axial item selected from the duty panel as the user does it.
    FanSelItem& Selected(const char* flow, const char* pressure)
    {
        auto* item = new FanSelItem;
        item->Category = "轴流风机";
        item->FanUse = "通风";
        project.Items.Add(item);
        form = std::make_unique<TNorvoMainForm>(project);
        form->show();
        form->edtFlow->setText(QString::fromUtf8(flow));
        form->edtPres->setText(QString::fromUtf8(pressure));
        form->BitBtn2->click();
        return *item;
    }

    // The pop-up's cell of a column key in the committed candidate's row.
    std::string PopupCell(int key)
    {
        ResultViewMsg& results = *ResultViewMsg::GetInstance();
        const platform::StringGrid& grid = *results.Form().lv1;
        return grid.Cells(results.ColumnOfKey(key), grid.Row());
    }

    // The variant the accessory page shows on the motor line ("电机").
    std::string AccessoryPageMotor()
    {
        form->pct1->setCurrentWidget(form->TabSheet1);
        auto* box = form->TabSheet1->findChild<QScrollArea*>();
        if (!box)
            return "no accessory page";
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != QStringLiteral("电机") || !label->objectName().startsWith(QStringLiteral("label_part_")))
                continue;
            const QString line = label->objectName().mid(QStringLiteral("label_part_").size());
            if (auto* specs = box->findChild<QComboBox*>(QStringLiteral("specCombobox_part_") + line))
                return specs->currentText().toStdString();
        }
        return "no motor line";
    }

    NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    FanSelProject project;
    std::unique_ptr<TNorvoMainForm> form;
};

TEST_F(NorvoItemMotor, EveryDisplayShowsTheMotorTheSelectionChose)
{
    // Duties where the sample's KA-35-400-4-2 is committed: the motor chosen with the safety factor
    // is larger than the outline's standard power, the nearest motor above the shaft power and the
    // catalogue's first motor of the accessory list.
    const struct {
        const char* flow;
        const char* pressure;
    } duties[] = {{"6000", "800"}, {"5000", "800"}, {"7000", "600"}};
    for (const auto& duty : duties) {
        SCOPED_TRACE(std::string(duty.flow) + " m3/h " + duty.pressure + " Pa");
        project.Items.Clear();
        FanSelItem& item = Selected(duty.flow, duty.pressure);
        ASSERT_TRUE(item.HasSelectedResult()) << (dialogs->shown.empty() ? "" : dialogs->shown[0].text);
        const ::CResultRecord& fan = *item.GetSelectedResult();
        ASSERT_EQ(classic::GetSelectCal(&item)->GetModelName(-1), "KA-35-400-4-2");
        const std::string motor = fan.Text(5);
        const double rated = fan.values[13];
        const double shaftPower = fan.values[6];
        ASSERT_FALSE(motor.empty());
        ASSERT_GE(rated, shaftPower);

        // The candidates pop-up.
        EXPECT_EQ(PopupCell(MotorNameKey), motor);
        EXPECT_EQ(platform::CAtof(PopupCell(MotorPowerKey)), rated);

        // The item list.
        EXPECT_EQ(platform::CAtof(classic::RowTexts(item)[9]), rated);

        // The accessory page and the motor the item keeps as its accessory.
        EXPECT_EQ(AccessoryPageMotor(), motor);
        std::string keptMotor;
        item.Parts.ForEach([&](const classic::CPartUnit* part) {
            if (part->Part == "电机")
                keptMotor = part->Spec;
        });
        EXPECT_EQ(keptMotor, motor);

        // The equipment list's motor cell: the kept motor's description, power and poles.
        classic::EquipmentRow row;
        classic::GetSelectCal(&item)->FillEquipmentRow(row);
        const auto description = classic::ParseMotorDescription(row[7]);
        ASSERT_TRUE(description.has_value()) << row[7];
        EXPECT_EQ(description->Power, rated) << row[7];
        EXPECT_EQ(description->Poles, 2) << row[7];
        EXPECT_TRUE(dialogs->shown.empty()) << dialogs->shown[0].text;
    }
}

} // namespace
