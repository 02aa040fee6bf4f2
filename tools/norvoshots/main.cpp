// norvoshots <staged program folder> <output folder>: opens Norvo's windows in the states worth
// looking at, in Chinese and English, and saves a PNG of the screen for each. Messages are
// answered by the scripted dialogs, so nothing waits for a click.
// norvoshots --grab <file>: saves a PNG of the whole screen (of another program's windows).
// norvoshots --project <file>: writes the tour's sample project as a project file.
#include "classic/app/AboutBox.h"
#include "classic/app/AirDensityForm.h"
#include "classic/app/GlobalData.h"
#include "classic/app/LogWin.h"
#include "classic/app/MotorSelect.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/ProjectParam.h"
#include "classic/app/QuickEnter.h"
#include "classic/app/ResultViewForm.h"
#include "classic/app/SeriesListForm.h"
#include "classic/app/ViewRemark.h"
#include "classic/app/WorkTime.h"
#include "classic/catalogue/ParaData.h"
#include "classic/selection/Selections.h"
#include "classic/project/FanSelProject.h"
#include "controls/ControlEdit.h"
#include "controls/WaitProgres.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QCheckBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cstring>

#include <iostream>
#include <string>

namespace {

QString g_output;
std::string g_prefix;

void Settle(int ms = 500)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Shoot(const std::string& name)
{
    Settle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = g_output + "/" + QString::fromStdString(g_prefix + name) + ".png";
    std::cout << (shot.save(path) ? "" : "NOT SAVED ") << path.toStdString() << "\n";
}

void Choose(classic::FanSelItem& item, int kind, std::initializer_list<std::pair<int, double>> values)
{
    CResultRecord record{};
    record.kind = kind;
    for (auto [slot, value] : values)
        record.values[slot] = value;
    item.Results.AddCopy(record);
    item.Selected = 0;
    item.Kind = kind;
}

// A project of a few items of every kind, one without a selection.
void FillProject(classic::FanSelProject& project)
{
    project.Reset();
    project.Name = "泵房改造";
    project.FilePath = "/home/user/projects/泵房改造.qnz";
    const struct {
        const char* category;
        int kind;
        double flow;
        double pressure;
        std::initializer_list<std::pair<int, double>> values;
    } items[] = {
        {"空调离心风机", 0, 6000, 800, {{0, 1120}, {19, 3.0}, {4, 78}}},
        {"直联风机", 1, 2500, 450, {{7, 1450}, {6, 0.75}, {5, 66}, {2, 468}, {3, 402}}},
        {"轴流风机", 2, 18000, 300, {{7, 960}, {63, 4.0}, {47, 74}}},
        {"管道风机", 3, 900, 250, {{7, 2750}, {6, 0.25}, {5, 58}}},
        {"工程风机", -1, 12000, 1200, {}},
    };
    int index = 1;
    for (const auto& it : items) {
        auto* item = new classic::FanSelItem;
        item->Index = index;
        item->EquipmentNo = "F-" + std::to_string(index);
        item->Category = it.category;
        item->Flow = it.flow;
        item->Pressure = it.pressure;
        item->Remark = index == 2 ? "屋顶" : "";
        if (it.kind >= 0)
            Choose(*item, it.kind, it.values);
        project.Items.Add(item);
        ++index;
    }
    project.Modified = false;
}

// The motor and belt dialog after a drive design for a belt candidate of the sample catalogue.
void MotorSelectShot()
{
    const QString working = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(platform::ProgramFolder())); // the design's "msg.log"
    classic::BeltSelectionRequest request;
    request.category = "空调离心风机";
    request.fanUse = "通风";
    request.seriesList = "KT4-72";
    request.subTypeList = "A";
    request.flow = 8000;
    request.pressure = 700;
    if (classic::SelectBeltFans(classic::TheParaData(), request) > 0) {
        const classic::CResultRecord& found = *classic::TheCalResult().Get(0);
        CResultRecord candidate{};
        candidate.kind = found.kind;
        std::memcpy(candidate.texts, found.texts, sizeof found.texts);
        std::memcpy(candidate.values, found.values, sizeof found.values);
        classic::FanSelItem item;
        item.Kind = 0;
        item.FlowM3h = 8000;
        item.Results.AddCopy(candidate);
        item.Selected = 0;
        item.DriveArrangement = 0;
        classic::TMotorSelect dialog;
        dialog.SetItem(&item);
        dialog.show();
        dialog.CheckBox3->setChecked(false);
        dialog.ControlEdit5->setText(QStringLiteral("20000"));
        dialog.suiButton1Click();
        if (dialog.ListView1->topLevelItemCount() > 0)
            dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(0));
        Shoot("motor-select");
    }
    QDir::setCurrent(working);
}

// The page "尺寸图" with the filled template of a belt item and of an axial one, once zoomed in.
void DrawingPageShots(classic::FanSelProject& project)
{
    FillProject(project);
    project.Items.Get(0)->DrawingName = "KT4-72.dxf";
    project.Items.Get(2)->DrawingName = "KA-35.dxf";
    classic::TNorvoMainForm form(project);
    form.show();
    form.ShowParamPanel(true);
    form.lv1->setCurrentItem(form.lv1->topLevelItem(0));
    form.pct1->setCurrentWidget(form.TabSheet4);
    Shoot("drawing-page-belt");
    form.pct1->setCurrentWidget(form.TabSheet2);
    form.lv1->setCurrentItem(form.lv1->topLevelItem(2));
    form.pct1->setCurrentWidget(form.TabSheet4);
    Shoot("drawing-page-axial");
    if (auto* zoomIn = form.TabSheet4->findChild<QToolButton*>(QStringLiteral("btnUp"))) {
        zoomIn->click();
        zoomIn->click();
        Shoot("drawing-page-zoomed");
    }
}

void Tour()
{
    classic::TheGlobalData() = classic::CGlobalData();
    classic::TheGlobalData().Load();

    {
        classic::TLogWin splash;
        splash.show();
        Shoot("splash");
    }
    classic::FanSelProject project;
    {
        classic::TNorvoMainForm form(project);
        form.show();
        Shoot("main-empty");
    }
    FillProject(project);
    {
        classic::TNorvoMainForm form(project);
        form.show();
        Shoot("main-items");
        form.ShowParamPanel(true);
        form.SetTypePicture("轴流风机");
        const char* pages[] = {"default", "belt", "direct", "axial", "pipe"};
        for (int page = 1; page <= 4; ++page) {
            form.nbk1->setCurrentIndex(page);
            form.ArrangePanel();
            Shoot(std::string("main-panel-") + pages[page]);
        }
        form.lv1ColumnClick(5);
        form.lv1ColumnClick(5);
        Shoot("main-sorted-by-flow");
        form.pct1->setCurrentWidget(form.TabSheet3);
        Shoot("main-curve-page");
    }
    {
        // The duty panel as the selection controller sets it up for each item, a run from the
        // panel, the series list below its edit and the quick entry below its tool button.
        FillProject(project);
        classic::TNorvoMainForm form(project);
        form.show();
        form.pct1->setCurrentWidget(form.TabSheet2);
        const char* items[] = {"belt", "direct", "axial", "pipe", "mixed"};
        for (int row = 0; row < form.lv1->topLevelItemCount() && row < 5; ++row) {
            form.lv1->setCurrentItem(form.lv1->topLevelItem(row));
            form.ArrangePanel();
            Shoot(std::string("select-panel-") + items[row]);
        }
        form.lv1->setCurrentItem(form.lv1->topLevelItem(0));
        form.ArrangePanel();
        project.Items.Get(0)->FanUse = "通风";
        form.edtFlow->setText("8000");
        form.edtPres->setText("700");
        form.BitBtn2->click();
        Shoot("select-run-belt");
        {
            // The wait message of a selection run, over the window it disables.
            CCutomProgres wait(LgText("CSelectViewCom *", "正在选型，请稍候..."), &form);
            Shoot("select-waiting");
        }
        form.edtModelListClick(true);
        Settle(200);
        Shoot("select-series-list");
        form.SeriesList().FormDeactivate();
        form.act_QuickEnter->trigger();
        Shoot("select-quick-entry");
        form.QuickEnter().FormDeactivate();
    }
    {
        // Each kind selected from the panel over the sample: the candidates pop-up beside its row,
        // then the curve view of the committed candidate on the page "曲线图".
        FillProject(project);
        classic::TNorvoMainForm form(project);
        form.show();
        const struct {
            const char* name;
            const char* flow;
            const char* pressure;
        } duties[] = {{"belt", "8000", "700"}, {"direct", "4000", "450"}, {"axial", "10000", "250"}, {"pipe", "700", "200"}};
        for (int row = 0; row < 4; ++row) {
            form.pct1->setCurrentWidget(form.TabSheet2);
            form.lv1->setCurrentItem(form.lv1->topLevelItem(row));
            project.Items.Get(row)->FanUse = "通风";
            form.edtFlow->setText(duties[row].flow);
            form.edtPres->setText(duties[row].pressure);
            form.BitBtn2->click();
            Shoot(std::string("candidates-") + duties[row].name);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* candidates = dynamic_cast<classic::TResultViewForm*>(window))
                    candidates->hide();
            form.pct1->setCurrentWidget(form.TabSheet3);
            Shoot(std::string("curve-") + duties[row].name);
        }
        // The data sheet of the belt-driven item in its preview, then the sheets of the ticked
        // axial and pipe items together.
        std::string sheet = "sheet-belt";
        output::ModalRunner previous = output::SetModalRunner([&sheet](QDialog& dialog) {
            // Shown as the preview opens itself; the virtual screen has no window manager.
            dialog.show();
            Shoot(sheet);
            dialog.hide();
            return dialog.result();
        });
        form.lv1->setCurrentItem(form.lv1->topLevelItem(0));
        form.act_Report->trigger();
        sheet = "sheets-ticked";
        form.lv1->topLevelItem(2)->setCheckState(0, Qt::Checked);
        form.lv1->topLevelItem(3)->setCheckState(0, Qt::Checked);
        form.act_ReportBatch->trigger();
        output::SetModalRunner(std::move(previous));
        // The series picture panel below the duty panel, for the series ticked in the list.
        form.pct1->setCurrentWidget(form.TabSheet2);
        form.lv1->setCurrentItem(form.lv1->topLevelItem(0));
        form.edtModelListClick(true);
        Settle(200);
        QListWidget* series = form.SeriesList().clbModelList1;
        if (series->count() > 1)
            series->item(1)->setCheckState(Qt::Checked);
        form.SeriesList().FormDeactivate();
        form.ArrangePanel();
        form.ScrollBox1->ensureWidgetVisible(form.Panel9);
        Shoot("select-series-pictures");
    }
    {
        classic::TNorvoMainForm form(project);
        form.show();
        form.ShowParamPanel(true);
        form.SpeedButton1->click();
        if (auto* density = form.findChild<classic::TAirDensityForm*>(QStringLiteral("AirDensityForm"))) {
            density->ControlEdit3->setText(QStringLiteral("101325"));
            density->ControlEdit4->setText(QStringLiteral("20"));
            density->ControlEdit5->setText(QStringLiteral("50"));
            Shoot("air-density");
            density->FormDeactivate();
        }
        form.pct1->setCurrentWidget(form.TabSheet1);
        form.lv1->clearSelection();
        form.lv1->topLevelItem(0)->setSelected(true);
        form.ShowItem(*project.Items.Get(0));
        Shoot("accessories");
    }
    MotorSelectShot();
    DrawingPageShots(project);
    {
        classic::TWorkTime chart;
        chart.resize(480, 160);
        chart.SetStatus(true);
        for (int hour = 0; hour < 24; ++hour)
            chart.SetTimeValue(hour, hour >= 8 && hour < 18 ? 80.0f + hour % 3 * 5 : 20.0f);
        chart.SetColume(9);
        chart.MyPaint();
        chart.show();
        Shoot("work-time-chart");
    }
    {
        classic::TAboutBox about;
        about.show();
        Shoot("about");
    }
    {
        classic::TProjectParam dialog(project);
        dialog.show();
        Shoot("project-parameters");
    }
    {
        classic::TViewRemark help;
        help.setWindowTitle("KT4-72");
        help.CppWebBrowser1->setSource(QUrl::fromLocalFile(QString::fromStdString(classic::RemarkPagePath("KT4-72"))));
        help.show();
        Shoot("help");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--grab") {
        const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2]));
        std::cout << (saved ? "" : "NOT SAVED ") << argv[2] << "\n";
        return saved ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--project") {
        classic::FanSelProject project;
        FillProject(project);
        const bool written = project.WriteFile(argv[2]);
        std::cout << (written ? "" : "NOT WRITTEN ") << argv[2] << "\n";
        return written ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: norvoshots <staged program folder> <output folder>\n";
        return 2;
    }
    const std::string folder = platform::IncludeTrailingSlash(argv[1]);
    g_output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_output);
    platform::SetProgramFolder(folder);
    // The report preview in Norvo's own look, as Norvo's start-up sets it.
    TTMVQPreviewForm_5::SetClassicLook(true);
    platform::ScopedScriptedDialogs dialogs;

    CMultiLanguage::Startup(LgRevision::Classic);
    CMultiLanguage::SetCollectMode(true);
    CMultiLanguage::GetInstance().LoadConfig(folder + "lib/lg/");
    for (const char* language : {"cn", "en"}) {
        CMultiLanguage::GetInstance().SetLanguage(language);
        g_prefix = std::string(language) + "-";
        Tour();
    }
    // The staged folder keeps Chinese as its language.
    CMultiLanguage::GetInstance().SetLanguage("cn");
    CMultiLanguage::Shutdown();

    for (const auto& shown : dialogs->shown)
        std::cout << "message: " << shown.text << "\n";
    return 0;
}
