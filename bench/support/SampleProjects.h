// What the export benchmarks share: projects of selected items on the staged sample catalogues, one
// duty of each fan kind in turn, and Norvo as it starts in a copy of its staged folder.
#pragma once

#include "bench/support/FolderCopy.h"
#include "classic/app/GlobalData.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SettingsStore.h"
#include "platform/report/ReportEngine.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/SerieName.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

// ---- Norvo4: the five fan kinds ----

struct Norvo4Duty {
    const char* typeCode;
    const char* series;
    double flow, pressure;
};
inline constexpr Norvo4Duty Norvo4Duties[] = {
    {"0101", "KT4-72", 6000, 600}, {"0102", "KD-11", 4000, 600},  {"0103", "KA-40", 12000, 200},
    {"0104", "KP-100", 1500, 300}, {"0105", "KR-30 屋顶", 6000, 250},
};

// A new project named "Bench" of `count` selected items; false when an item finds no fan.
// The catalogue must be loaded.
inline bool FillNorvo4Project(int count)
{
    FanSelProject& project = TheFanSelProject();
    project.NewUntitled();
    project.projectName = "Bench";
    for (int i = 0; i < count; ++i) {
        const Norvo4Duty& d = Norvo4Duties[static_cast<std::size_t>(i) % std::size(Norvo4Duties)];
        auto* item = new FanSelItem(project.NextFreeNumber(), 1, d.flow, 0, 0, d.pressure, 0);
        project.items.Add(item);
        item->tagNo = "T-" + std::to_string(i + 1);
        item->fanTypeCode = d.typeCode;
        item->useCode = "ptfj";
        auto* series = new SerieName;
        series->name = d.series;
        item->series.Add(series);
        if (!item->Select())
            return false;
    }
    return true;
}

// ---- Norvo: the four fan kinds ----

struct NorvoDuty {
    int kind;
    const char* category;
    double flow, pressure;
    const char* drawing;
};
inline constexpr NorvoDuty NorvoDuties[] = {
    {0, "空调离心风机", 6000, 800, "KT4-72.dxf"},
    {1, "直联风机", 3000, 300, "KD-11.dxf"},
    {2, "轴流风机", 10000, 200, "KA-35.dxf"},
    {3, "管道风机", 600, 150, "KP-100.dxf"},
};

// Norvo as it starts in a copy of its staged folder: settings, language, catalogue and accessories
// loaded, dialogs answered by script, processes recorded, reports untraced.
class NorvoSession {
public:
    explicit NorvoSession(const std::string& staged) : folder_(staged)
    {
        platform::SetProgramFolder(folder_.Path());
        platform::SetSettingsFile(folder_.Path() + "registry.ini");
        language_.emplace(LgRevision::Classic);
        CMultiLanguage::GetInstance().LoadConfig(folder_.Path() + "lib/lg/");
        classic::TheGlobalData() = classic::CGlobalData();
        classic::TheGlobalData().Load();
        report::SetTraceSink([](const std::string&) {});
        classic::TheParaData().OpenAll(folder_.Path() + "Kestrane.par");
        classic::TheParaData().Accessories.Load();
    }
    ~NorvoSession()
    {
        classic::TheProject().Reset();
        report::SetTraceSink(nullptr);
        platform::SetSettingsFile({});
        platform::SetProgramFolder({});
    }
    NorvoSession(const NorvoSession&) = delete;
    NorvoSession& operator=(const NorvoSession&) = delete;

    FolderCopy& Folder() { return folder_; }
    const std::string& Path() const { return folder_.Path(); }
    platform::ScriptedDialogs& Dialogs() { return *dialogs_; }

private:
    FolderCopy folder_;
    platform::ScopedScriptedDialogs dialogs_;
    platform::ScopedRecordingProcesses processes_;
    std::optional<CMultiLanguageSession> language_;
};

// A new project named "Bench" of `count` items, each with the first fan its selection found (and
// the accessories it chose); with `drawings`, each names its kind's outline drawing. False when a
// selection found nothing. The catalogue and its accessories must be loaded.
inline bool FillNorvoProject(int count, bool drawings)
{
    classic::FanSelProject& project = classic::TheProject();
    project.Reset();
    project.Name = "Bench";
    for (int i = 0; i < count; ++i) {
        const NorvoDuty& d = NorvoDuties[static_cast<std::size_t>(i) % std::size(NorvoDuties)];
        auto* item = new classic::FanSelItem;
        item->Index = project.Items.Count() + 1;
        item->EquipmentNo = "T-" + std::to_string(i + 1);
        item->Kind = d.kind;
        item->Category = d.category;
        item->FanUse = "通风";
        item->Flow = item->FlowM3h = d.flow;
        item->Pressure = item->PressurePa = d.pressure;
        if (d.kind == 3)
            item->AxialLowerDeviation = 40;
        project.Items.Add(item);
        if (!classic::GetSelectCal(item)->RunSelection("", "") || item->Results.GetCount() == 0)
            return false;
        item->BeltDriveState = 0;
        item->CommitResult(0);
        if (drawings)
            item->DrawingName = d.drawing;
    }
    return true;
}

} // namespace bench
