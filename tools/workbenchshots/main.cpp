// Screenshots of the selection workbench over a small made-up project, in Chinese and in English:
// the project list, the candidates of a two-speed item and belt mode.
#include "common/lang/MultiLanguage.h"
#include "controls/MyImage.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"

#include <QDir>

#include <cstdio>
#include <string>

namespace {

void AddCandidates(FanSelItem& item)
{
    // Six made-up candidates named "SYZ-8C" to "SYZ-13C". The values step with i, e.g. i = 2 puts
    // 1450 - 180 = 1270 in slot 0. Flow and pressure are copied from the item, and slot 9 holds
    // the item's pressure less 60.
    for (int i = 0; i < 6; ++i) {
        CResultRecord r;
        r.kind = 0;
        r.SetText(0, "SYZ");
        r.SetText(8, "SYZ");
        r.SetText(9, "SYZ-" + std::to_string(8 + i) + "C");
        r.values[50] = item.GetFlowM3h();
        r.values[8] = item.GetPressurePa();
        r.values[9] = item.GetPressurePa() - 60;
        r.values[0] = 1450 - 90 * i;
        r.values[1] = 68 + i * 1.5;
        r.values[3] = 2.2 + 0.4 * i;
        r.values[4] = 78 + i;
        r.values[6] = 7 + 2.5 * i;
        r.values[38] = 4;
        r.values[47] = 4 + i;
        r.values[42] = 95 + 12 * i;
        r.values[97] = 3;
        r.values[98] = 18;
        item.results.AddCopy(r);
    }
    // The second candidate is selected and the motor fields are set before the display map is
    // refreshed.
    item.selectedIndex = 1;
    item.motorType = "ptdj";
    item.motorBrand = "VORK";
    item.RefreshDisplayMap();
}

bool Save(QWidget& window, const std::string& folder, const std::string& name)
{
    // Pending events are processed so the window is laid out and painted before grab; prints one
    // saved/FAILED line and returns whether the PNG was written.
    QApplication::processEvents();
    const QString path = QString::fromStdString(folder + "/" + name);
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toUtf8().constData());
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: workbenchshots <program folder> <output folder>\n");
        return 2;
    }
    platform::GuardedApplication app(argc, argv);
    platform::ScopedScriptedDialogs dialogs;
    const std::string folder = std::string(argv[1]) + "/";
    const std::string out = argv[2];
    QDir().mkpath(QString::fromStdString(out));
    platform::SetProgramFolder(folder);
    CMultiLanguageSession language(LgRevision::Current);
    CMultiLanguage::GetInstance().LoadConfig(folder + "lib/lg/");
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    CMyImage::Instance().SetFolder(folder + "res/img/");
    // Inner mode is switched on for these shots.
    TheGlobalData().innerMode = true;

    FanSelProject& project = TheFanSelProject();
    project.NewUntitled();
    project.projectName = "滨江大厦通风工程";
    // Each row holds flow, flow2, pressure and pressure2; only the second row has a second duty,
    // which makes it the two-speed item picked by Get(1) below.
    const double duties[][4] = {{6000, 0, 800, 0}, {12000, 8000, 1000, 600}, {3500, 0, 450, 0}};
    for (int i = 0; i < 3; ++i) {
        // Items are numbered 1 to 3 and are handed to project.items after their candidates are
        // added.
        auto* item = new FanSelItem(i + 1, 1 + i, duties[i][0], 0, 0, duties[i][2], 0);
        item->flow2 = duties[i][1];
        item->pressure2 = duties[i][3];
        item->fanTypeCode = "LF";
        item->tagNo = "PF-" + std::to_string(i + 1);
        AddCandidates(*item);
        project.items.Add(item);
    }

    QWidget window;
    window.setWindowTitle("Norvo4");
    window.resize(1010, 560);
    window.show();
    bool ok = true;
    // Column titles are translated when the layout is read: the workbench is made anew per language.
    for (const std::string lang : {"cn", "en"}) {
        CMultiLanguage::GetInstance().SetLanguage(lang, true);
        TDgvUnit& unit = ShowDgvUnit(&window);
        const std::string suffix = "-" + lang + ".png";
        ok &= Save(window, out, "workbench-project" + suffix);
        // The second item is made current before btn5Click, so the candidate shot shows the
        // two-speed item's candidates.
        unit.lv1->SelectRows(3, 1);
        unit.currentItem = project.items.Get(1);
        unit.btn5Click();
        ok &= Save(window, out, "workbench-candidates" + suffix);
        unit.EnterBeltMode(&unit.workItem);
        ok &= Save(window, out, "workbench-belt" + suffix);
        // Belt mode is left and btn3Click runs before the workbench is destroyed, so the next
        // language's pass starts from a new workbench.
        unit.LeaveBeltMode(&unit.workItem);
        unit.btn3Click();
        DestroyDgvUnit();
    }
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    // Exits with 1 when any screenshot could not be saved.
    return ok ? 0 : 1;
}
