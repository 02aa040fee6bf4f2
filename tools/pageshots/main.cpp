// Screenshots of the workbench's detail pages over the sample catalogue, in Chinese and in English:
// for an item of each fan kind the fan-type tree with the choice ticked, the curves (several, one,
// and one read off under the mouse), the technical handbook and every page of its data sheet in the
// report preview.
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "controls/CheckTreeView.h"
#include "controls/ControlEdit.h"
#include "controls/MyImage.h"
#include "current/DetailPages.h"
#include "current/DgvUnit.h"
#include "current/model/ProjectItemSelection.h"
#include "current/GlobalData.h"
#include "current/MapUnit.h"
#include "current/OutputReport.h"
#include "current/TypeUnit.h"
#include "output/charts/AxialChart.h"
#include "output/charts/SingleChart.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/MVQReportConfig.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/report/PrintViewer.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"

#include <QDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set by main to the dialogs it keeps for the whole run, before any tour starts; ShootDataSheet
// queues its answer here.
platform::ScriptedDialogs* Scripted = nullptr;

// One row of the tour: `name` becomes part of every file name, `typeCode` is matched against the
// first text of each fan-type entry in the tree, `flow` and `pressure` are typed into the duty
// edits as written, and `productLine` is stored into the global data just before the tour of that
// row.
struct Duty {
    const char* name;
    const char* typeCode;
    const char* flow;
    const char* pressure;
    int productLine; // roof fans are of the engineering line only
};

bool Save(QWidget& window, const std::string& folder, const std::string& name)
{
    // Pending events are handled first, so the grab shows the latest edits, page switches and
    // repaints and not the state before them.
    QApplication::processEvents();
    const QString path = QString::fromStdString(folder + "/" + name);
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toUtf8().constData());
    return saved;
}

// Ticks the fan type under the first use that offers it, as the user would, and selects it to show
// its introduction.
bool TickFanType(TTypeUnit& page, const std::string& code)
{
    // Top-level entries are uses and their children are fan types; the search stops at the first
    // match, so a type listed under several uses is ticked only under the first.
    for (int u = 0; u < page.tv1->topLevelItemCount(); ++u) {
        QTreeWidgetItem* use = page.tv1->topLevelItem(u);
        for (int i = 0; i < use->childCount(); ++i) {
            QTreeWidgetItem* type = use->child(i);
            if (page.DataOf(type)->texts[0] != code)
                continue;
            page.tv1->SetImageIndex(type, 1);
            page.tv1->SetSelectedIndex(type, 1);
            // Setting the image and selected indexes alone only changes the tree; the state-change
            // handler is what makes the page react as to a click.
            page.tv1NodeSatueChange(type);
            use->setExpanded(true);
            type->setExpanded(true);
            page.tv1->setCurrentItem(type);
            return true;
        }
    }
    // Tour stops at a false result, so no picture of that duty is saved.
    std::printf("no fan type %s in the tree\n", code.c_str());
    return false;
}

// Reads the curve off at 60 % of the way along it.
void ReadOff(TMapUnit& map, bool axial)
{
    const FanSelProject& project = TheFanSelProject();
    std::vector<int> inside;
    const int y = 120;
    // Each x along the fixed row y = 120 is handed to the chart's point lookup; a flow or pressure
    // left at -1 means that point is off the curve.
    for (int x = 0; x < map.PaintBox1->width(); ++x) {
        double flow = -1, pressure = -1;
        if (axial)
            AxialCurvePointAt(x, y, flow, pressure, 0, project.threePhaseFrequencyIndex, project.airDensity);
        else
            SingleCurvePointAt(x, y, flow, pressure);
        if (flow != -1 && pressure != -1)
            inside.push_back(x);
    }
    if (inside.empty())
        return;
    // The choice is by position in the list of hits, not along x: with 50 hits, index 50 * 6 / 10
    // = 30, the 31st hit.
    const int x = inside[inside.size() * 6 / 10];
    // Down, move and up at one point replay a short drag, which leaves the map showing its
    // read-off.
    map.PaintBox1MouseDown(Qt::LeftButton, x, y);
    map.PaintBox1MouseMove(x, y);
    map.PaintBox1MouseUp();
}

// The item's data sheet in the report preview (with the handbook pages), one picture per page.
bool ShootDataSheet(FanSelItem& item, const std::string& out, const std::string& name)
{
    if (!item.HasSelectedResult()) {
        std::printf("no candidate chosen for the sheet of %s\n", name.c_str());
        return false;
    }
    bool ok = true;
    int pages = 0;
    // While the preview runs, only a report preview is shown: each of its pages 1 to PageCount is
    // saved and the dialog is hidden; any other dialog returns 0 unshown; `pages` and `ok` are
    // filled through the captures.
    const output::ModalRunner previous = output::SetModalRunner([&](QDialog& dialog) {
        auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog);
        if (!preview)
            return 0;
        // A normal window at a fixed size gives page pictures of the same size in every language.
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(1000, 760);
        preview->show();
        pages = preview->GRPrintViewer1->PageCount();
        for (int page = 1; page <= pages; ++page) {
            preview->GRPrintViewer1->SetCurPage(page);
            ok &= Save(*preview, out, "sheet-" + name + "-p" + std::to_string(page) + ".png");
        }
        preview->hide();
        return 0;
    });
    Scripted->answers.push_back(platform::IDYES); // with the handbook pages
    COutputReport().PreviewItemSheet(item);
    // Restored right after the preview so later dialogs run the usual way.
    output::SetModalRunner(previous);
    if (pages == 0)
        std::printf("no sheet shown for %s\n", name.c_str());
    // A sheet counts only if every page saved and at least one page appeared.
    return ok && pages > 0;
}

bool Tour(QWidget& window, const std::string& out, const Duty& duty, const std::string& suffix, ProjectItemSelection& runs)
{
    // Selection, sheet switches and picture names all depend on the type and map pages being of
    // the expected classes and on the fan type being found; otherwise nothing is saved for the
    // duty.
    TDgvUnit& unit = ShowDgvUnit(&window);
    unit.SetItemSelection(&runs);
    auto* type = dynamic_cast<TTypeUnit*>(unit.TypeUnit);
    auto* map = dynamic_cast<TMapUnit*>(unit.MapUnit);
    if (!type || !map || !TickFanType(*type, duty.typeCode))
        return false;
    unit.edtFlow->setText(duty.flow);
    unit.edtP->setText(duty.pressure);
    unit.btnSelectionClick();
    // Sheet 0 shows the type tree, sheet 1 the curves and sheet 5 the handbook.
    unit.btnSheet1Click(unit.btnSheet[0]);
    const std::string name = std::string(duty.name) + suffix;
    bool ok = Save(window, out, "type-" + name + ".png");
    unit.btnSheet1Click(unit.btnSheet[1]);
    ok &= Save(window, out, "map-" + name + ".png");
    // Only kind 0 gets the extra picture with the single curve shown by button 3.
    if (unit.workItem.GetKind() == 0) {
        map->btn4Click(map->btn3);
        ok &= Save(window, out, "map-" + name + "-single.png");
    }
    // Kind 2 reads its point through the axial lookup with the project's frequency and air
    // density.
    ReadOff(*map, unit.workItem.GetKind() == 2);
    ok &= Save(window, out, "map-" + name + "-readout.png");
    unit.btnSheet1Click(unit.btnSheet[5]);
    ok &= Save(window, out, "handbook-" + name + ".png");
    ok &= ShootDataSheet(unit.workItem, out, name);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments past the second are ignored.
    if (argc < 3) {
        std::fprintf(stderr, "usage: pageshots <program folder> <output folder>\n");
        return 2;
    }
    platform::GuardedApplication app(argc, argv);
    platform::ScopedScriptedDialogs dialogs;
    Scripted = &*dialogs;
    const std::string folder = std::string(argv[1]) + "/";
    const std::string out = argv[2];
    QDir().mkpath(QString::fromStdString(out));
    platform::SetProgramFolder(folder);
    CMultiLanguageSession language(LgRevision::Current);
    CMultiLanguage::GetInstance().LoadConfig(folder + "lib/lg/");
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    CMyImage::Instance().SetFolder(folder + "res/img/");
    project::ScopedProjectSettings settings;
    TheGlobalData().innerMode = true;
    TheGlobalData().productLine = 0;
    TheGlobalData().languageCode = "cn";
    // Without the catalogue no duty can be selected, so the run ends with 1 before any window
    // opens.
    if (!TheDataMgr().Load(folder)) {
        std::printf("the catalogue of %s did not load\n", folder.c_str());
        return 1;
    }
    TheFanSelProject().NewUntitled();
    TheFanSelProject().projectName = "滨江大厦通风工程";
    RegisterDetailPages();

    QWidget window;
    window.setWindowTitle("Norvo4");
    window.resize(1010, 560);
    window.show();
    ProjectItemSelection runs;
    const Duty duties[] = {{"belt", "0101", "6000", "600", 0},
                           {"direct", "0102", "4000", "600", 0},
                           {"axial", "0103", "12000", "200", 0},
                           {"pipe", "0104", "1500", "300", 0},
                           {"roof", "0105", "6000", "250", 1}};
    bool ok = true;
    // The pages are made anew in each language, as after a language change.
    for (const char* lang : {"cn", "en"}) {
        // The language goes to the language module, the global data and the project settings, and
        // the last introduction key is cleared, so the type page shows its introduction again in
        // the new language.
        CMultiLanguage::GetInstance().SetLanguage(lang, true);
        TheGlobalData().languageCode = lang;
        settings.languageCode = lang;
        TTypeUnit::lastIntroKey.clear();
        for (const Duty& duty : duties) {
            TheGlobalData().productLine = static_cast<std::uint8_t>(duty.productLine);
            ok &= Tour(window, out, duty, std::string("-") + lang, runs);
            // Each duty gets a fresh detail unit, so nothing of the last fan kind carries over.
            DestroyDgvUnit();
        }
        // The export options the preview asks before a spreadsheet export.
        TExportConfigForm options(nullptr);
        options.LoadOptions(TTMVQPreviewForm_5::RunOptions());
        options.show();
        ok &= Save(options, out, std::string("export-options-") + lang + ".png");
    }
    // Chinese is set back at the end, as at the start.
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    for (const platform::ShownMessage& m : dialogs->shown)
        std::printf("message: %s | %s\n", m.text.c_str(), m.caption.c_str());
    // The exit code is 0 only if every picture of both languages was saved.
    return ok ? 0 : 1;
}
