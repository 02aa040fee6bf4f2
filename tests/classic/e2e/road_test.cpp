// A user's road through Norvo as the program starts it, over the sample catalogue in a copy of the
// staged program folder: start-up, a belt-driven duty selected from the duty panel with the
// recommended candidate committed, its motor and belt drive designed again and its accessories
// chosen, then a direct-driven, an axial and a pipe item beside it; duplicate, move and delete;
// saved, closed with the save question and opened again; a duty list imported; the data sheets
// and the equipment list exported and read back; an outline drawing shown and opened in Drawlo.
// Every step is checked on what the window shows: list cells and panel fields.
#include "classic/app/AboutBox.h"
#include "classic/app/AirDensityForm.h"
#include "classic/app/GlobalData.h"
#include "classic/app/LogWin.h"
#include "classic/app/MotorSelect.h"
#include "classic/app/NorvoApplication.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ProjectParam.h"
#include "classic/app/QuickEnter.h"
#include "classic/app/ResultViewForm.h"
#include "classic/app/ShowDWGForm.h"
#include "classic/app/ViewRemark.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ControlEdit.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/CloseRequest.h"
#include "platform/gui/StringGrid.h"
#include "platform/report/ReportEngine.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/current/ModalDriver.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/report/WorkbookTexts.h"
#include "tests/support/CloseRequestWait.h"
#include "tests/support/GeneratedWorkbooks.h"
#include "tests/support/RefusedDutyLists.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowsInTheWay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using classic::FanSelItem;
using classic::TNorvoMainForm;
using norvo4_test::ModalDriver;

namespace {

// List columns as the user reads them.
enum ListColumn {
    Index = 0,
    Number = 1,
    Recommended = 2,
    Category = 3,
    Model = 4,
    Flow = 5,
    TotalPressure = 6,
    Speed = 8,
    MotorPower = 9,
    Quantity = 15,
    Use = 16,
    Remark = 17,
};
// A button the user can see on its bar: a face that stands off the bar and a dark caption on it.
bool StandsOutOnItsBar(QWidget* button)
{
    QWidget* panel = button->parentWidget();
    const QImage face = panel->grab(button->geometry()).toImage();
    const QColor bar = panel->palette().color(QPalette::Window);
    int unlike = 0, dark = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            unlike += std::abs(c.red() - bar.red()) + std::abs(c.green() - bar.green()) + std::abs(c.blue() - bar.blue()) > 30;
            dark += qGray(c.rgb()) < 96;
        }
    return unlike > face.width() * face.height() / 4 && dark > 0;
}

// Pages of the kind notebook of the duty panel.
enum KindPage { BeltPage = 1, DirectPage = 2, AxialPage = 3, PipePage = 4 };

class NorvoRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy(NORVO_CLASSIC_DIR, folder.Path(), fs::copy_options::recursive);
        // The updater beside the program, whatever the build staged: starting it is only recorded.
        folder.Write("Renovo", "#!/bin/sh\n");
        // The V-belt design writes its log into the working folder.
        previousFolder = fs::current_path();
        fs::current_path(folder.Path());
        platform::SetProgramFolder(folder.Path());
        CMultiLanguage::Startup(LgRevision::Classic);
        classic::TheProject().Reset();
        classic::TheGlobalData() = classic::CGlobalData();
        QApplication::setQuitOnLastWindowClosed(false);
        report::SetTraceSink([](const std::string&) {});
        TTMVQPreviewForm_5::ResetRunOptions();
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog); preview && onPreview)
                onPreview(*preview);
            return dialog.result();
        });
    }
    void TearDown() override
    {
        norvo.reset();
        output::SetModalRunner(nullptr);
        TTMVQPreviewForm_5::ResetRunOptions();
        report::SetTraceSink(nullptr);
        classic::TheProject().Reset();
        classic::TheGlobalData() = classic::CGlobalData();
        CMultiLanguage::Shutdown();
        platform::SetProgramFolder({});
        fs::current_path(previousFolder);
    }

    void ExpectImportRefusalsInItsLanguage(bool english);

    // Starts the program as its entry point does and shows its main window.
    TNorvoMainForm& Start(const std::vector<std::string>& arguments = {})
    {
        norvo = std::make_unique<classic::NorvoApplication>();
        EXPECT_TRUE(norvo->Start(arguments));
        TNorvoMainForm& form = *norvo->MainForm();
        form.show();
        return form;
    }
    TNorvoMainForm& Form() { return *norvo->MainForm(); }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        controls_test::Key(edit, Qt::Key_Delete);
        controls_test::Type(edit, text);
    }

    // A new item of the category through the category picker of the tool bar.
    FanSelItem& NewItemOf(const char* category)
    {
        Form().btnreselection->click();
        classic::TQuickEnter& picker = Form().QuickEnter();
        EXPECT_TRUE(picker.isVisible());
        QToolButton* button = nullptr;
        for (QToolButton* candidate : picker.Buttons())
            if (candidate->text() == QString::fromUtf8(category))
                button = candidate;
        EXPECT_NE(button, nullptr) << category;
        if (button)
            button->click();
        EXPECT_FALSE(picker.isVisible());
        FanSelItem* item = Form().SelectedItem();
        EXPECT_NE(item, nullptr);
        return *item;
    }

    // Types the duty into the panel and runs the selection.
    void Select(const char* flow, const char* pressure)
    {
        Type(Form().edtFlow, QString::fromUtf8(flow));
        Type(Form().edtPres, QString::fromUtf8(pressure));
        Form().BitBtn2->click();
        EXPECT_TRUE(dialogs->shown.empty()) << (dialogs->shown.empty() ? "" : dialogs->shown.back().text);
    }

    // A project of one selected belt-driven item, saved under that name in the test folder.
    std::string SavedOneItemProject(const std::string& name)
    {
        NewItemOf("空调离心风机");
        Select("8000", "700");
        const std::string path = folder.Path() + name;
        dialogs->fileAnswers = {platform::FileDialogResult{path, 1}};
        Form().act_SavePrj->trigger();
        return path;
    }

    // Runs the event loop from `command` until the program ends, as the started program does;
    // the exit code, 1 when it did not end within the bound.
    static int RunUntilTheProgramEnds(const std::function<void()>& command)
    {
        QApplication::setQuitOnLastWindowClosed(true);
        QTimer::singleShot(0, command);
        // A program that has not ended by the deadline has failed; the loop never runs longer.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] {
            ADD_FAILURE() << "waited " << testsupport::kStateDeadline.count() << " ms for the program to end";
            QApplication::exit(1);
        });
        deadline.start(testsupport::kStateDeadline);
        const int exitCode = QApplication::exec();
        QApplication::setQuitOnLastWindowClosed(false);
        return exitCode;
    }

    QTreeWidgetItem* Row(int position) { return Form().lv1->topLevelItem(position); }
    std::string Cell(int position, int column)
    {
        QTreeWidgetItem* row = Row(position);
        return row ? row->text(column).toStdString() : std::string("<no row>");
    }
    std::vector<std::string> RowCells(int position)
    {
        std::vector<std::string> cells;
        if (QTreeWidgetItem* row = Row(position))
            for (int column = 0; column <= Remark; ++column)
                cells.push_back(row->text(column).toStdString());
        return cells;
    }
    std::vector<std::vector<std::string>> AllCells()
    {
        std::vector<std::vector<std::string>> rows;
        for (int position = 0; position < Form().lv1->topLevelItemCount(); ++position)
            rows.push_back(RowCells(position));
        return rows;
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> cells;
        for (int position = 0; position < Form().lv1->topLevelItemCount(); ++position)
            cells.push_back(Cell(position, column));
        return cells;
    }
    static double Value(const std::string& cell) { return cell.empty() ? -1 : platform::CStrtod(cell); }

    // The scroll box of the accessory page.
    QScrollArea* AccessoryBox() { return Form().TabSheet1->findChild<QScrollArea*>(); }

    testsupport::TempFolder folder;
    fs::path previousFolder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    std::unique_ptr<classic::NorvoApplication> norvo;
    // What the user does in a report preview.
    std::function<void(TTMVQPreviewForm_5&)> onPreview;

    // The texts of an exported file, without the blanks pdftotext puts between Chinese characters.
    static std::string Squeezed(std::string text)
    {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    }

    // ---- the steps of the road ----------------------------------------------------------------

    // Start-up over the sample: the splash above an empty main window, the updater asked, no message.
    void StartUp()
    {
        TNorvoMainForm& form = Start();
        EXPECT_TRUE(dialogs->shown.empty()) << (dialogs->shown.empty() ? "" : dialogs->shown[0].text);
        ASSERT_NE(norvo->Splash(), nullptr);
        EXPECT_TRUE(norvo->Splash()->isVisible());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("岚朔风机选型软件"))) << form.windowTitle().toStdString();
        EXPECT_EQ(form.lv1->topLevelItemCount(), 0);
        EXPECT_FALSE(form.pnlMainClientPanel->isVisible());
        ASSERT_EQ(processes->started.size(), 1u);
        EXPECT_EQ(processes->started[0].program, folder.Path() + "Renovo");
    }

    // A belt-driven fan: the recommended candidate of the quick-selection table committed, its
    // motor and belt drive designed again, an accessory chosen.
    void BeltDrivenItem()
    {
        TNorvoMainForm& form = Form();
        FanSelItem& belt = NewItemOf("空调离心风机");
        EXPECT_TRUE(form.pnlMainClientPanel->isVisible());
        EXPECT_EQ(Cell(0, Index), "1");
        EXPECT_EQ(Cell(0, Number), "001");
        EXPECT_EQ(form.nbk1->currentIndex(), BeltPage);
        EXPECT_FALSE(form.Button3->isEnabled());
        form.cmbType->setCurrentIndex(0); // "通风"
        Select("8000", "700");
        EXPECT_EQ(Cell(0, Category), "空调离心风机");
        // The sample table recommends sub-type D of KT11-74 for this duty under "通风".
        EXPECT_EQ(Cell(0, Model).rfind("KT11-74", 0), 0u) << Cell(0, Model);
        EXPECT_EQ(Cell(0, Flow), "8000");
        EXPECT_GE(Value(Cell(0, TotalPressure)), 700);
        EXPECT_GT(Value(Cell(0, Speed)), 0);
        EXPECT_TRUE(form.Button3->isEnabled());
        EXPECT_TRUE(belt.HasSelectedResult());
        EXPECT_TRUE(classic::TheProject().Modified);

        // The candidates pop-up beside the row lists every candidate, the committed one current.
        classic::TResultViewForm* candidates = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* popup = dynamic_cast<classic::TResultViewForm*>(window); popup && popup->isVisible())
                candidates = popup;
        ASSERT_NE(candidates, nullptr);
        platform::StringGrid& grid = *candidates->lv1;
        EXPECT_EQ(grid.RowCount() - grid.FixedRows(), belt.Results.GetCount());
        EXPECT_EQ(grid.Cells(1, grid.Row()), "KT11-74"); // column 0 holds the hidden number
        EXPECT_EQ(grid.Cells(2, grid.Row()), "D");
        candidates->FormDeactivate();
        EXPECT_FALSE(candidates->isVisible());
        ASSERT_NO_FATAL_FAILURE(ReselectMotorAndDrive(belt));
        ASSERT_NO_FATAL_FAILURE(ChooseAccessory(belt));
    }

    // Motor and belt drive designed again: the first design that covers the need is taken.
    void ReselectMotorAndDrive(FanSelItem& belt)
    {
        TNorvoMainForm& form = Form();
        std::string pickedMotor;
        ModalDriver<classic::TMotorSelect> motorDialog([&](classic::TMotorSelect& dialog) {
            // A new item's drive sits beside the fan: the centre distance is asked for.
            EXPECT_TRUE(dialog.RadioButton1->isChecked());
            Type(dialog.ControlEdit1, QStringLiteral("600"));
            dialog.CheckBox3->setChecked(false);
            Type(dialog.ControlEdit5, QStringLiteral("20000")); // bearing life L10, hours
            dialog.Button2->click();
            EXPECT_GT(dialog.ListView1->topLevelItemCount(), 0);
            for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* design = dialog.ListView1->topLevelItem(i);
                if (dialog.CheckDesign(design, false)) {
                    dialog.ListView1->setCurrentItem(design);
                    pickedMotor = design->text(0).toStdString();
                    dialog.ListView1DblClick();
                    return;
                }
            }
        });
        form.Button3->click();
        EXPECT_EQ(motorDialog.Shown(), 1);
        EXPECT_TRUE(dialogs->shown.empty()) << (dialogs->shown.empty() ? "" : dialogs->shown.back().text);
        EXPECT_FALSE(motorDialog.LeftOpen());
        ASSERT_FALSE(pickedMotor.empty());
        EXPECT_EQ(belt.BeltDriveState, 1);
        EXPECT_EQ(belt.BeltDriveResult.Get().Text(0), pickedMotor);
    }

    // Accessories: the required motor line, and the first optional accessory ticked twice over.
    void ChooseAccessory(FanSelItem& belt)
    {
        TNorvoMainForm& form = Form();
        form.pct1->setCurrentWidget(form.TabSheet1);
        QScrollArea* box = AccessoryBox();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        QList<QCheckBox*> ticks = box->findChildren<QCheckBox*>();
        ASSERT_FALSE(ticks.isEmpty());
        QCheckBox* tick = ticks.front();
        EXPECT_FALSE(tick->isChecked());
        const QString line = tick->objectName().mid(QStringLiteral("checkbox_part_").size());
        auto* providers = box->findChild<QComboBox*>(QStringLiteral("providerCombobox_part_") + line);
        auto* quantity = box->findChild<classic::TMVQEdit*>(QStringLiteral("numberEdit_part_") + line);
        ASSERT_NE(providers, nullptr);
        ASSERT_NE(quantity, nullptr);
        const int partsBefore = belt.Parts.Count();
        tick->click();
        EXPECT_TRUE(providers->isEnabled());
        Type(quantity, QStringLiteral("2"));
        ASSERT_EQ(belt.Parts.Count(), partsBefore + 1);
        const classic::CPartUnit* chosen = nullptr;
        belt.Parts.ForEach([&](const classic::CPartUnit* part) {
            if (part->Brand == providers->currentText().toStdString() && part->Quantity == 2)
                chosen = part;
        });
        EXPECT_NE(chosen, nullptr) << tick->text().toStdString();
        form.pct1->setCurrentWidget(form.TabSheet2);
    }

    // A direct-driven, an axial and a pipe fan below the belt-driven one.
    void OtherKinds()
    {
        TNorvoMainForm& form = Form();
        const struct {
            const char* category;
            int page;
            const char* flow;
            const char* pressure;
            const char* series;
        } others[] = {
            {"直联风机", DirectPage, "4000", "450", "KD-11"},
            {"轴流风机", AxialPage, "10000", "250", "KA-35"},
            {"管道风机", PipePage, "700", "200", "KP-100"},
        };
        int position = 1;
        for (const auto& other : others) {
            SCOPED_TRACE(other.category);
            FanSelItem& item = NewItemOf(other.category);
            EXPECT_EQ(form.lv1->topLevelItemCount(), position + 1);
            EXPECT_EQ(Cell(position, Number), "00" + std::to_string(position + 1));
            EXPECT_EQ(form.nbk1->currentIndex(), other.page);
            Select(other.flow, other.pressure);
            EXPECT_TRUE(item.HasSelectedResult());
            EXPECT_EQ(Cell(position, Category), other.category);
            EXPECT_EQ(Cell(position, Model).rfind(other.series, 0), 0u) << Cell(position, Model);
            EXPECT_GT(Value(Cell(position, Speed)), 0);
            // The motor power as the list formats it: three decimals at most, no trailing zeros.
            const std::string power = Cell(position, MotorPower);
            EXPECT_GT(Value(power), 0) << power;
            const std::size_t point = power.find('.');
            if (point != std::string::npos) {
                EXPECT_LE(power.size() - point - 1, 3u) << power;
                EXPECT_NE(power.back(), '0') << power;
            }
            EXPECT_FALSE(form.Button3->isEnabled());
            ++position;
        }
        // The belt-driven row kept its values.
        EXPECT_EQ(Cell(0, Flow), "8000");
        EXPECT_EQ(Cell(0, Model).rfind("KT11-74", 0), 0u);
    }

    // The direct-driven item duplicated, the copy moved up one row and deleted again.
    void DuplicateMoveDelete()
    {
        TNorvoMainForm& form = Form();
        const std::vector<std::string> direct = RowCells(1);
        form.lv1->setCurrentItem(Row(1));
        form.act_Copy->trigger();
        ASSERT_EQ(form.lv1->topLevelItemCount(), 5);
        // The copy: index 5, the number and the values of the direct-driven item.
        std::vector<std::string> copy = direct;
        copy[Index] = "5";
        EXPECT_EQ(RowCells(4), copy);

        form.lv1->setCurrentItem(Row(4));
        form.btn1->click();
        // The two rows exchanged their items and indexes.
        EXPECT_EQ(Cell(3, Number), "002");
        EXPECT_EQ(Cell(3, Index), "4");
        EXPECT_EQ(Cell(4, Number), "004");
        EXPECT_EQ(Cell(4, Index), "5");
        ASSERT_EQ(form.lv1->currentItem(), Row(3));

        dialogs->answers = {platform::IDYES};
        form.act_DelItem->trigger();
        ASSERT_FALSE(dialogs->shown.empty());
        EXPECT_EQ(dialogs->shown.back().text, "是否删除当前项目");
        dialogs->shown.clear();
        ASSERT_EQ(form.lv1->topLevelItemCount(), 4);
        EXPECT_EQ(classic::TheProject().Items.Count(), 4);
        EXPECT_EQ(Column(Number), (std::vector<std::string>{"001", "002", "003", "004"}));
        EXPECT_EQ(Column(Index), (std::vector<std::string>{"1", "2", "3", "5"}));
    }

    // Saved under a name, changed, closed with the save question answered yes, and opened again
    // from the command line: every cell as it was, the belt drive and the accessory kept.
    void SaveCloseReopen()
    {
        TNorvoMainForm& form = Form();
        const std::string path = folder.Path() + "泵房改造.qnz";
        dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "泵房改造", 1}};
        form.act_SavePrj->trigger();
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].kind, platform::ShownMessage::Kind::SaveFile);
        dialogs->shown.clear();
        ASSERT_TRUE(fs::exists(path));
        EXPECT_FALSE(classic::TheProject().Modified);
        EXPECT_TRUE(form.windowTitle().contains(QString::fromStdString(path))) << form.windowTitle().toStdString();

        // A remark for the axial fan, then its selection run again: the project is changed.
        form.lv1->setCurrentItem(Row(2));
        Type(form.edtRemark, QStringLiteral("屋顶"));
        Select("10000", "250");
        EXPECT_EQ(Cell(2, Remark), "屋顶");
        ASSERT_TRUE(classic::TheProject().Modified);
        const std::vector<std::vector<std::string>> before = AllCells();
        const std::string beltMotor = classic::TheProject().Items.Get(0)->BeltDriveResult.Get().Text(0);

        dialogs->answers = {platform::IDYES};
        form.close();
        EXPECT_FALSE(form.isVisible());
        ASSERT_FALSE(dialogs->shown.empty());
        EXPECT_EQ(dialogs->shown.back().text, "工程已经被修改，是否需要保存");
        dialogs->shown.clear();

        // The program ends; a new one opens the project named on its command line.
        norvo.reset();
        classic::TheProject().Reset();
        classic::TheGlobalData() = classic::CGlobalData();
        TNorvoMainForm& reopened = Start({path});
        EXPECT_TRUE(dialogs->shown.empty()) << (dialogs->shown.empty() ? "" : dialogs->shown[0].text);
        EXPECT_TRUE(reopened.windowTitle().contains(QString::fromStdString(path)));
        EXPECT_EQ(AllCells(), before);
        EXPECT_FALSE(classic::TheProject().Modified);
        const FanSelItem& belt = *classic::TheProject().Items.Get(0);
        EXPECT_EQ(belt.BeltDriveState, 1);
        EXPECT_EQ(belt.BeltDriveResult.Get().Text(0), beltMotor);

        // The accessory page of the belt-driven item shows the accessory ticked, twice over.
        reopened.lv1->setCurrentItem(Row(0));
        reopened.pct1->setCurrentWidget(reopened.TabSheet1);
        QScrollArea* box = AccessoryBox();
        ASSERT_NE(box, nullptr);
        QCheckBox* ticked = nullptr;
        for (QCheckBox* tick : box->findChildren<QCheckBox*>())
            if (tick->isVisible() && tick->isChecked())
                ticked = tick;
        ASSERT_NE(ticked, nullptr);
        const QString line = ticked->objectName().mid(QStringLiteral("checkbox_part_").size());
        auto* quantity = box->findChild<classic::TMVQEdit*>(QStringLiteral("numberEdit_part_") + line);
        ASSERT_NE(quantity, nullptr);
        EXPECT_EQ(quantity->text(), QStringLiteral("2"));
        reopened.pct1->setCurrentWidget(reopened.TabSheet2);
    }

    // A duty list of two fans imported from a CSV file, then the first of them selected.
    void ImportDutyList()
    {
        TNorvoMainForm& form = Form();
        const std::string list = folder.WriteCp936("风机表.csv",
            "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,电机规格,数量,使用类别,备注\r\n"
            "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n"
            "6,PF-1,轴流风机,9000,260,,1.5,70,,,2,排烟,地下室\r\n"
            "7,SF-1,管道风机,650,,180,0.25,55,,,1,通风,\r\n");
        dialogs->fileAnswers = {platform::FileDialogResult{list, 2}};
        form.act_import->trigger();
        ASSERT_EQ(dialogs->shown.size(), 2u);
        EXPECT_EQ(dialogs->shown[0].kind, platform::ShownMessage::Kind::OpenFile);
        // What arrived is told in one information box.
        EXPECT_EQ(dialogs->shown[1].kind, platform::ShownMessage::Kind::MessageBox);
        EXPECT_EQ(dialogs->shown[1].text, "已导入2个项目。");
        EXPECT_EQ(dialogs->shown[1].caption, "信息");
        dialogs->shown.clear();
        ASSERT_EQ(form.lv1->topLevelItemCount(), 6);
        EXPECT_EQ(RowCells(4)[Number], "PF-1");
        EXPECT_EQ(RowCells(4)[Recommended], "轴流风机");
        EXPECT_EQ(RowCells(4)[Flow], "9000");
        EXPECT_EQ(RowCells(4)[TotalPressure], "260");
        EXPECT_EQ(RowCells(4)[Model], "");
        EXPECT_EQ(RowCells(4)[Quantity], "2");
        EXPECT_EQ(RowCells(4)[Use], "排烟");
        EXPECT_EQ(RowCells(4)[Remark], "地下室");
        EXPECT_EQ(RowCells(5)[Number], "SF-1");
        EXPECT_EQ(RowCells(5)[Flow], "650");

        // The user selects the imported axial fan from its stored duty.
        form.lv1->setCurrentItem(Row(4));
        EXPECT_EQ(form.edtFlow->text(), QStringLiteral("9000"));
        EXPECT_EQ(form.nbk1->currentIndex(), AxialPage);
        form.BitBtn2->click();
        EXPECT_EQ(Cell(4, Model).rfind("KA-35", 0), 0u) << Cell(4, Model);
        EXPECT_EQ(Cell(4, Category), "轴流风机");
    }

    // The data sheets of two ticked items exported from their preview to PDF, and the equipment
    // list written as a workbook and opened: both read back with what the list shows.
    void DataSheetsAndList()
    {
        TNorvoMainForm& form = Form();
        Row(0)->setCheckState(0, Qt::Checked);
        Row(2)->setCheckState(0, Qt::Checked);
        const std::string pdf = folder.Path() + "sheets.pdf";
        int previews = 0;
        onPreview = [&](TTMVQPreviewForm_5& preview) {
            ++previews;
            // Every button of the bar is drawn, from nothing the program folder would have to hold.
            for (QWidget* button : {preview.BMPButton1, preview.BMPButton2, preview.BMPButton3, preview.BMPButton4,
                                    preview.BMPButton5, preview.BMPButton6, preview.BMPButton7})
                EXPECT_TRUE(StandsOutOnItsBar(button)) << button->objectName().toStdString();
            dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "sheets", 1}};
            output::ClickReportButton(preview.BMPButton3);
        };
        form.act_ReportBatch->trigger();
        onPreview = nullptr;
        EXPECT_EQ(previews, 1);
        ASSERT_TRUE(fs::exists(pdf)) << (dialogs->shown.empty() ? "" : dialogs->shown.back().text);
        EXPECT_GE(reporttest::PdfPages(pdf), 2);
        const std::string text = Squeezed(reporttest::PdfText(pdf));
        const std::size_t belt = text.find(Squeezed(Cell(0, Model)));
        ASSERT_NE(belt, std::string::npos) << Cell(0, Model);
        EXPECT_NE(text.find(Squeezed(Cell(2, Model)), belt), std::string::npos) << Cell(2, Model);
        EXPECT_EQ(text.find(Squeezed(Cell(1, Model))), std::string::npos) << "not ticked: " << Cell(1, Model);
        dialogs->shown.clear();

        const std::string workbook = folder.Path() + "设备表.xlsx";
        dialogs->fileAnswers = {platform::FileDialogResult{folder.Path() + "设备表", 1}};
        form.act_outputAll->trigger();
        ASSERT_TRUE(fs::exists(workbook)) << (dialogs->shown.empty() ? "" : dialogs->shown.back().text);
        dialogs->shown.clear();
        const std::vector<reporttest::SheetTexts> sheets = reporttest::ReadWorkbook(workbook);
        ASSERT_FALSE(sheets.empty());
        const std::vector<reporttest::ListRow> rows = sheets[0].ListRows("序号");
        ASSERT_EQ(static_cast<int>(rows.size()), form.lv1->topLevelItemCount());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int position = static_cast<int>(i);
            EXPECT_EQ(rows[i].at("序号"), Cell(position, Index)) << i;
            EXPECT_EQ(rows[i].at("设备编号"), Cell(position, Number)) << i;
            EXPECT_EQ(rows[i].at("风机型号"), Cell(position, Model)) << i;
        }
        ASSERT_FALSE(processes->started.empty());
        EXPECT_EQ(processes->started.back().kind, platform::StartRequest::Kind::Document);
        EXPECT_EQ(processes->started.back().program, workbook);
    }

    // The outline drawing of the belt-driven item on the page "尺寸图": its template filled with
    // the item's values, shown, and opened full screen in Drawlo.
    void OutlineDrawing()
    {
        TNorvoMainForm& form = Form();
        // Selections never name a template; a project file does, as this one's item now does.
        FanSelItem& belt = *form.ItemOfRow(Row(0));
        belt.DrawingName = "KT4-72.dxf";
        form.lv1->setCurrentItem(Row(0));
        form.pct1->setCurrentWidget(form.TabSheet4);
        auto* panel = form.TabSheet4->findChild<classic::TShowDWGForm*>();
        ASSERT_NE(panel, nullptr);
        const std::string filled = folder.Path() + "lib/dwg/KT4-72_mk.dxf";
        EXPECT_EQ(panel->CurrentPath(), filled);
        EXPECT_TRUE(panel->FailureText().isEmpty()) << panel->FailureText().toStdString();
        EXPECT_TRUE(panel->btnScreen->isEnabled());
        std::string drawing;
        ASSERT_TRUE(platform::ReadWholeFile(filled, drawing));
        EXPECT_NE(drawing.find(Cell(0, Model)), std::string::npos) << Cell(0, Model);
        EXPECT_NE(drawing.find(Cell(0, Number)), std::string::npos);
        EXPECT_EQ(drawing.find("*model*"), std::string::npos);

        processes->started.clear();
        panel->btnScreen->click();
        ASSERT_EQ(processes->started.size(), 1u);
        EXPECT_EQ(processes->started[0].program, folder.Path() + "Drawlo");
        EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{filled});
        form.pct1->setCurrentWidget(form.TabSheet2);
    }
};

} // namespace

TEST_F(NorvoRoad, OneProjectFromStartToEnd)
{
    {
        SCOPED_TRACE("start-up");
        ASSERT_NO_FATAL_FAILURE(StartUp());
    }
    if (HasFatalFailure())
        return;
    {
        SCOPED_TRACE("belt-driven item");
        ASSERT_NO_FATAL_FAILURE(BeltDrivenItem());
    }
    {
        SCOPED_TRACE("direct, axial and pipe items");
        OtherKinds();
    }
    {
        SCOPED_TRACE("duplicate, move, delete");
        ASSERT_NO_FATAL_FAILURE(DuplicateMoveDelete());
    }
    {
        SCOPED_TRACE("save, close, reopen");
        ASSERT_NO_FATAL_FAILURE(SaveCloseReopen());
    }
    if (HasFatalFailure())
        return;
    {
        SCOPED_TRACE("duty list");
        ASSERT_NO_FATAL_FAILURE(ImportDutyList());
    }
    {
        SCOPED_TRACE("data sheets and equipment list");
        ASSERT_NO_FATAL_FAILURE(DataSheetsAndList());
    }
    {
        SCOPED_TRACE("outline drawing");
        ASSERT_NO_FATAL_FAILURE(OutlineDrawing());
    }
}

// The language change from the globe menu of a changed project, as the program runs its event
// loop: one restart question, one save question, the project saved, the program started again on
// it, and this program ends without asking anything more.
TEST_F(NorvoRoad, TheLanguageChangeRestartsOnTheSavedProjectAndEndsWithoutAskingAgain)
{
    TNorvoMainForm& form = Start();
    norvo->Splash()->hide();
    const std::string path = SavedOneItemProject("language.qnz");
    Type(form.edtRemark, QStringLiteral("屋顶"));
    ASSERT_TRUE(classic::TheProject().Modified);
    dialogs->shown.clear();
    processes->started.clear();

    dialogs->answers = {platform::IDYES, platform::IDYES}; // restart, then save
    const int exitCode = RunUntilTheProgramEnds([&] { form.EnMenu->trigger(); });

    EXPECT_EQ(exitCode, 0);
    std::vector<std::string> texts;
    for (const auto& shown : dialogs->shown)
        texts.push_back(shown.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"修改语言，软件将重新启动，是否继续？", "工程已经被修改，是否需要保存"}));
    EXPECT_FALSE(classic::TheProject().Modified);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].program, platform::ProgramExecutable());
    EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{path});
    classic::FanSelProject saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    ASSERT_EQ(saved.Items.Count(), 1);
    EXPECT_EQ(saved.Items.Get(0)->Remark, "屋顶");
    // The panel's fields were not put back to their design texts on the way out.
    EXPECT_EQ(saved.Items.Get(0)->Index, 1);
    EXPECT_EQ(classic::TheProject().Items.Get(0)->Index, 1);
}

// The language change of a project whose remark the project file cannot hold: one question about
// it. No keeps the program, the project, its file and the language as they were; Yes saves with "?"
// in place of those characters, and the program restarts on the file.
TEST_F(NorvoRoad, TheLanguageChangeAsksOnceAboutTextsTheFileCannotHoldAndNoKeepsEverything)
{
    TNorvoMainForm& form = Start();
    norvo->Splash()->hide();
    const std::string path = SavedOneItemProject("language.qnz");
    std::string savedBytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, savedBytes));
    Type(form.edtRemark, QStringLiteral("Straße😀"));
    ASSERT_TRUE(classic::TheProject().Modified);
    const std::string languageBefore = folder.Read("lib/lg/config.ini");
    processes->started.clear();
    // The globe's menu, then its other language.
    auto chooseEnglish = [&] {
        dialogs->shown.clear();
        form.btn4->click();
        EXPECT_TRUE(form.pm1->isVisible());
        form.pm1->hide();
        form.EnMenu->trigger();
    };
    const std::string restart = "修改语言，软件将重新启动，是否继续？";
    const std::string save = "工程已经被修改，是否需要保存";
    const std::string unstorable = "save anyway?";
    // The question about texts the file cannot hold, whatever it lists, by its last line.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& shown : dialogs->shown)
            out.push_back(shown.text.find("是否仍然保存") != std::string::npos ? unstorable : shown.text);
        return out;
    };

    dialogs->answers = {platform::IDYES, platform::IDYES, platform::IDNO};
    chooseEnglish();
    EXPECT_EQ(texts(), (std::vector<std::string>{restart, save, unstorable}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(processes->started.empty());
    EXPECT_EQ(folder.Read("lib/lg/config.ini"), languageBefore);
    EXPECT_TRUE(form.CnMenu->isChecked());
    EXPECT_FALSE(form.EnMenu->isChecked());
    EXPECT_TRUE(classic::TheProject().Modified);
    EXPECT_EQ(Cell(0, Remark), "Straße😀");
    EXPECT_EQ(form.edtRemark->text(), QStringLiteral("Straße😀"));
    std::string bytesNow;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytesNow));
    EXPECT_EQ(bytesNow, savedBytes);

    dialogs->answers = {platform::IDYES, platform::IDYES, platform::IDYES};
    const int exitCode = RunUntilTheProgramEnds(chooseEnglish);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{restart, save, unstorable}));
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(processes->started.size(), 1u);
    EXPECT_EQ(processes->started[0].arguments, std::vector<std::string>{path});
    EXPECT_NE(folder.Read("lib/lg/config.ini"), languageBefore);
    classic::FanSelProject saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    ASSERT_EQ(saved.Items.Count(), 1);
    EXPECT_EQ(saved.Items.Get(0)->Remark.rfind("Stra?e", 0), 0u) << saved.Items.Get(0)->Remark;
}

// A duty list whose tag holds a NUL (a 0 byte in the file, as "PF_x0000_-1" in a workbook): no
// item's text may hold one, so the import refuses the list naming the cell, and adds nothing.
TEST_F(NorvoRoad, ADutyListWhoseTagHoldsANulIsRefusedNamingTheCell)
{
    TNorvoMainForm& form = Start();
    norvo->Splash()->hide();
    const std::string list = folder.WriteCp936("风机表.csv",
        "序号,设备编号,推荐类型,风量,全压,静压,推荐功率,推荐噪声,电机品牌,电机规格,数量,使用类别,备注\r\n"
        "No.,,,m3/h,Pa,Pa,kW,dB(A),,,台,,\r\n"
        "1,PF" + std::string(1, '\0') + "-1,轴流风机,9000,260,,1.5,70,,,2,排烟,地下室\r\n");
    dialogs->fileAnswers = {platform::FileDialogResult{list, 2}};
    form.act_import->trigger();
    EXPECT_EQ(classic::TheProject().Items.Count(), 0);
    EXPECT_FALSE(classic::TheProject().Modified);
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().text, "无法导入风机清单“" + list
                                              + "”：第3行第2列的文字中有字符U+0000，这不是文字中可有的字符。请从清单中删去它后再导入。")
        << dialogs->Transcript();
}

// A damaged .xls duty list, of the kind the spreadsheet library once crashed the program on (a
// cell record whose length runs past its sheet): the workbook's message, nothing imported, the
// project and the list as they were.
TEST_F(NorvoRoad, ADamagedXlsDutyListIsTheWorkbooksMessageAndAddsNothing)
{
    TNorvoMainForm& form = Start();
    norvo->Splash()->hide();
    std::string list;
    ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/tests/classic/project/fixtures/duty_list.xls", list));
    dialogs->fileAnswers = {platform::FileDialogResult{folder.Write("风机表.xls", list), 1}};
    form.act_import->trigger();
    ASSERT_EQ(classic::TheProject().Items.Count(), 2) << (dialogs->shown.empty() ? "" : dialogs->shown.back().text);
    const std::string project = classic::TheProject().FileBytes();
    const bool modified = classic::TheProject().Modified;
    const auto rows = AllCells();

    ASSERT_TRUE(platform::ReadWholeFile(NORVO_SOURCE_DIR "/tests/fixtures/spreadsheet/duty_import.xls", list));
    list[2515] = '\xFF';
    const std::string damaged = folder.Write("损坏.xls", list);
    dialogs->shown.clear();
    dialogs->fileAnswers = {platform::FileDialogResult{damaged, 1}};
    form.act_import->trigger();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text.rfind("无法读取工作簿“" + damaged + "”：文件已损坏", 0), 0u) << dialogs->shown[1].text;
    EXPECT_EQ(classic::TheProject().Items.Count(), 2);
    EXPECT_EQ(classic::TheProject().FileBytes(), project);
    EXPECT_EQ(classic::TheProject().Modified, modified);
    EXPECT_EQ(AllCells(), rows);
    EXPECT_TRUE(form.isVisible());
}

// An ordinary duty list as a spreadsheet program saves it (10,000 duties in 20 columns) arrives
// whole; a list of 160,000 rows in a few kilobytes is one message that names the rows, and adds
// nothing.
TEST_F(NorvoRoad, AnOrdinaryListArrivesWholeAndOneOfMoreRowsThanAnImportTakesAddsNothing)
{
    TNorvoMainForm& form = Start();
    norvo->Splash()->hide();
    const int before = form.lv1->topLevelItemCount();
    const std::string ordinary = folder.Path() + "风机表.xlsx";
    ASSERT_TRUE(testsupport::WritePackage(ordinary, testsupport::SpreadsheetList(10002, 20, testsupport::NorvoListCell)));
    dialogs->fileAnswers = {platform::FileDialogResult{ordinary, 1}};
    form.act_import->trigger();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "已导入10000个项目。");
    ASSERT_EQ(form.lv1->topLevelItemCount(), before + 10000);
    EXPECT_EQ(RowCells(before + 9999)[Number], "AF-10000");
    EXPECT_EQ(RowCells(before + 9999)[Flow], "3000");
    const std::string project = classic::TheProject().FileBytes();

    const std::string tooLong = folder.Path() + "长风机表.xlsx";
    ASSERT_TRUE(testsupport::WritePackage(tooLong, testsupport::ColumnAList(160000)));
    dialogs->shown.clear();
    dialogs->fileAnswers = {platform::FileDialogResult{tooLong, 1}};
    form.act_import->trigger();
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].text, "无法导入风机清单“" + tooLong + "”：清单超过20000行，多于一次导入所能接受的行数。");
    EXPECT_EQ(classic::TheProject().Items.Count(), before + 10000);
    EXPECT_EQ(classic::TheProject().FileBytes(), project);
    EXPECT_EQ(form.lv1->topLevelItemCount(), before + 10000);
    EXPECT_TRUE(form.isVisible());
}

// The refusals of lists the import does not take are made by the file's readers, below the
// translation service: each is one message in the program's language, and nothing is added.
void NorvoRoad::ExpectImportRefusalsInItsLanguage(bool english)
{
    if (english) {
        std::string config = folder.Read("lib/lg/config.ini");
        const std::size_t at = config.find("default=cn");
        ASSERT_NE(at, std::string::npos) << config;
        folder.Write("lib/lg/config.ini", config.replace(at, 10, "default=en"));
    }
    TNorvoMainForm& form = Start();
    norvo->Splash()->hide();
    for (const testsupport::RefusedDutyList& list : testsupport::WriteRefusedDutyLists(folder.Path())) {
        SCOPED_TRACE(list.what);
        dialogs->shown.clear();
        dialogs->fileAnswers = {platform::FileDialogResult{list.path, list.filterIndex}};
        form.act_import->trigger();
        ASSERT_EQ(dialogs->shown.size(), 2u);
        EXPECT_EQ(dialogs->shown[1].text, english ? list.english : list.chinese);
        EXPECT_EQ(classic::TheProject().Items.Count(), 0);
        EXPECT_EQ(form.lv1->topLevelItemCount(), 0);
    }
}

TEST_F(NorvoRoad, TheImportsRefusalsSpeakChinese)
{
    ASSERT_NO_FATAL_FAILURE(ExpectImportRefusalsInItsLanguage(false));
}

TEST_F(NorvoRoad, TheImportsRefusalsSpeakEnglish)
{
    ASSERT_NO_FATAL_FAILURE(ExpectImportRefusalsInItsLanguage(true));
}

// The updater's close request with each of Norvo's other windows open, the project changed: a
// modal window is closed as by its close button and a pop-up as by a click elsewhere, then the
// save question is asked. Cancel keeps the program running; No ends it with nothing left open.
TEST_F(NorvoRoad, TheCloseRequestEndsTheProgramWhateverWindowIsOpen)
{
    output::SetModalRunner(nullptr); // the preview runs its own modal loop, as in the program
    testsupport::ScopedRealOpenDialogs script;
    struct Window {
        const char* name;
        std::function<void(TNorvoMainForm&)> open;
        std::function<bool()> isOpen;
    };
    const Window windows[] = {
        {"the data-sheet preview", [](TNorvoMainForm& form) { form.act_Report->trigger(); },
         testsupport::ModalIs<TTMVQPreviewForm_5>},
        {"the candidates with their curves", [](TNorvoMainForm& form) { form.BitBtn2->click(); },
         testsupport::PopupIs<classic::TResultViewForm>},
        {"the air-density calculator", [](TNorvoMainForm& form) { form.SpeedButton1->click(); },
         testsupport::PopupIs<classic::TAirDensityForm>},
        {"the series help", [](TNorvoMainForm&) { classic::ShowRemarkPage("KT11-74", "KT11-74系列简介"); },
         testsupport::ModalIs<classic::TViewRemark>},
        {"the belt-drive dialog", [](TNorvoMainForm& form) { form.Button3->click(); },
         testsupport::ModalIs<classic::TMotorSelect>},
        {"the import dialog", [](TNorvoMainForm& form) { form.act_import->trigger(); }, testsupport::ModalIs<QFileDialog>},
        {"the project parameters", [](TNorvoMainForm& form) { form.act_PrjParam->trigger(); },
         testsupport::ModalIs<classic::TProjectParam>},
        {"the about box", [](TNorvoMainForm& form) { form.act_About->trigger(); }, testsupport::ModalIs<classic::TAboutBox>},
        {"the category picker", [](TNorvoMainForm& form) { form.btnreselection->click(); },
         testsupport::PopupIs<classic::TQuickEnter>},
    };
    const auto saveQuestions = [&] {
        int count = 0;
        for (const platform::ShownMessage& shown : script->shown)
            count += shown.text == "工程已经被修改，是否需要保存";
        return count;
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        TNorvoMainForm& form = Start();
        norvo->Splash()->hide();
        NewItemOf("空调离心风机");
        Select("8000", "700");
        if (QWidget* candidates = QApplication::activePopupWidget())
            candidates->close();
        for (const int answer : {platform::IDCANCEL, platform::IDNO}) {
            classic::TheProject().Modified = true;
            script->shown.clear();
            script->answers = {answer};
            const int exitCode = testsupport::RunRequestWithWindowOpen(
                {[&] { window.open(form); }, window.isOpen,
                 [&] { return saveQuestions() > 0 && !platform::CloseRequests::Pending() && form.isVisible(); },
                 {}});
            EXPECT_EQ(saveQuestions(), 1) << script->Transcript();
            if (answer == platform::IDCANCEL) {
                EXPECT_EQ(exitCode, testsupport::ProgramGoesOn);
                EXPECT_TRUE(form.isVisible());
            } else {
                EXPECT_EQ(exitCode, 0) << "the program ends";
                EXPECT_EQ(testsupport::VisibleWindows(), std::vector<std::string>{});
            }
        }
        norvo.reset();
        classic::TheProject().Reset();
    }
}
