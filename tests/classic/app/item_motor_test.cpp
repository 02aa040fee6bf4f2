// One item, one motor: an axial fan selected over the sample catalogue shows the motor its
// selection chose in the candidates pop-up, in the item list and on its data sheet (alone and in
// the batch report, in both languages), and none of them shows a motor below the fan's shaft
// power. The fan comes with that motor: no motor accessory is added, and the equipment list names
// no other motor and counts the motor's weight once.
#include "classic/app/ItemListRows.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/OutputReport.h"
#include "classic/app/ResultViewForm.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "controls/ControlEdit.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/StringGrid.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportDocument.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using classic::FanSelItem;
using classic::FanSelProject;
using classic::ResultViewMsg;
using classic::TNorvoMainForm;
using norvo_test::NorvoFolder;

namespace {

// Keys of the pop-up's motor columns in the shipped layout.
constexpr int MotorNameKey = 3;
constexpr int MotorPowerKey = 9;

// What a printed page shows beside a caption: the text of the nearest box to the caption's right
// on the caption's row.
std::string ShownBeside(const report::Page& page, const std::string& caption)
{
    const report::PageItem* label = nullptr;
    for (const report::PageItem& item : page.items)
        if (item.kind == report::BoxKind::Text && item.text == caption && !label)
            label = &item;
    if (!label)
        return "no caption " + caption;
    const report::PageItem* value = nullptr;
    for (const report::PageItem& item : page.items) {
        if (item.kind != report::BoxKind::Text || &item == label || item.rect.left() < label->rect.right() ||
            std::abs(item.rect.top() - label->rect.top()) > 0.5)
            continue;
        if (!value || item.rect.left() < value->rect.left())
            value = &item;
    }
    return value ? value->text : "nothing beside " + caption;
}

// The motor a data sheet prints: type, power and poles, under the captions of its language.
struct SheetMotor {
    std::string type, power, poles;
};
SheetMotor MotorOnSheet(const report::Document& document, bool english = false)
{
    if (document.pages.empty())
        return {"no page", "", ""};
    const report::Page& sheet = document.pages.front();
    return {ShownBeside(sheet, english ? "Motor type" : "电机型号"),
            ShownBeside(sheet, english ? "Motor power (kW)" : "电机功率 (kW)"),
            ShownBeside(sheet, english ? "Motor poles" : "电机极数")};
}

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
        std::filesystem::copy(std::string(NORVO_CLASSIC_DIR) + "/lib/Report", folder.File("lib/Report"),
                              std::filesystem::copy_options::recursive);
        // The previews are read, not waited on.
        TTMVQPreviewForm_5::ResetRunOptions();
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog))
                previews.push_back(preview->GRPrintViewer1->GetDocument());
            return dialog.result();
        });
    }

    void TearDown() override
    {
        form.reset();
        output::SetModalRunner(nullptr);
        TTMVQPreviewForm_5::ResetRunOptions();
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
    std::vector<report::Document> previews;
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

        // No second motor: none on the accessory page, none among the item's accessories.
        EXPECT_EQ(AccessoryPageMotor(), "no motor line");
        std::string keptMotor;
        item.Parts.ForEach([&](const classic::CPartUnit* part) {
            if (part->Part == "电机")
                keptMotor = part->Spec;
        });
        EXPECT_EQ(keptMotor, "");

        // The equipment list's row names no other motor; its weight is the fan's with this motor.
        classic::EquipmentRow row;
        classic::GetSelectCal(&item)->FillEquipmentRow(row);
        EXPECT_EQ(row[7], "");
        CMyList<classic::CMotor>& twoPoles = classic::TheParaData().GetMotorList(0, 0);
        const classic::CMotor* chosen = nullptr;
        for (int m = 0; m < twoPoles.Count(); ++m)
            if (twoPoles.Get(m)->Name == motor)
                chosen = twoPoles.Get(m);
        ASSERT_NE(chosen, nullptr) << motor;
        EXPECT_EQ(row[24], classic::FormatValueUnit("0", fan.values[0] + chosen->Weight, {}));

        // The data sheet of the selected item, and the same sheet in the batch report.
        previews.clear();
        form->lv1->setCurrentItem(form->lv1->topLevelItem(0));
        form->lv1->topLevelItem(0)->setSelected(true);
        form->act_Report->trigger();
        form->lv1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        form->act_ReportBatch->trigger();
        ASSERT_EQ(previews.size(), 2u);
        for (const report::Document& shown : previews) {
            const SheetMotor onSheet = MotorOnSheet(shown);
            EXPECT_EQ(onSheet.type, motor);
            EXPECT_EQ(platform::CAtof(onSheet.power), rated) << onSheet.power;
            EXPECT_EQ(onSheet.poles, "2");
        }
        EXPECT_TRUE(dialogs->shown.empty()) << dialogs->shown[0].text;
    }

    // The English sheet prints the same motor.
    FanSelItem& item = *project.Items.Get(0);
    folder.WriteLanguageConfig("en");
    CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    previews.clear();
    classic::COutputReport().PreviewItemSheet(item);
    ASSERT_EQ(previews.size(), 1u);
    const SheetMotor onSheet = MotorOnSheet(previews[0], true);
    EXPECT_EQ(onSheet.type, item.GetSelectedResult()->Text(5));
    EXPECT_EQ(platform::CAtof(onSheet.power), item.GetPower()) << onSheet.power;
    EXPECT_EQ(onSheet.poles, "2");
}

} // namespace
