// One V-belt drive design over the sample catalogue: every pole count and every belt section for a
// belt-driven candidate, once with the two pulley pairs around the required ratio and once with
// every pair of each section (the speed-tolerance switch), as the belt page asks for them. And
// Norvo's design for a candidate of its sample, as its belt-drive dialog opens (one pole count, one
// section, every pair within 50 r/min) and with every pole count, section and pair.
#include "classic/catalogue/MsgLog.h"
#include "classic/catalogue/ParaData.h"
#include "classic/selection/BeltDriveDesign.h"
#include "classic/selection/Selections.h"
#include "common/catalogue/DataMgr.h"
#include "selection/BeltDrive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

void LoadCatalogue()
{
    static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
    if (!loaded) {
        std::cerr << "cannot load the staged catalogue in " NORVO4_DIR "\n";
        std::exit(1);
    }
}

// The sample's KT4-72 No 5 at 6000 m3/h and 600 Pa.
BeltDriveRequest Request(bool everyPair)
{
    BeltDriveRequest rq;
    rq.series = "KT4-72";
    rq.subType = "A";
    rq.modelName = "5";
    rq.fanSpeed = 1297;
    rq.requiredPower = 1.72;
    rq.dutyFlow = 6000;
    rq.totalPressure = 600;
    rq.staticPressure = 533;
    rq.efficiency = 84;
    rq.specificSound = 27.1;
    rq.ratedFlow = 6700;
    rq.poles = {true, true, true, true};
    rq.sections = {true, true, true, true};
    rq.speedTolerance = everyPair;
    rq.allowedSpeedDeviation = 1e9;  // every pair tried and kept: the most work one design can do
    rq.centreDistance = 1000;
    rq.safetyValue = 15;
    rq.useSafetyValue = true;
    return rq;
}

void Design(benchmark::State& state)
{
    LoadCatalogue();
    const BeltDriveRequest rq = Request(state.range(0) != 0);
    int designs = 0;
    for (auto _ : state) {
        designs = DesignBeltDrive(rq);
        benchmark::DoNotOptimize(designs);
    }
    state.counters["designs"] = designs;
    state.counters["per_design"] = benchmark::Counter(
        static_cast<double>(designs) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(Design)->ArgName("every_pair")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Norvo's design writes its steps to "msg.log" in the working folder: a scratch folder, removed at
// the end, with the log emptied before each design.
class ScratchFolder {
public:
    ScratchFolder() : previous_(std::filesystem::current_path())
    {
        char pattern[] = "/tmp/norvo-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) {
            path_ = made;
            std::filesystem::current_path(path_);
        }
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path previous_, path_;
};

// The sample's KT4-72 A 5.6 at 8000 m3/h and 700 Pa, selected as Norvo's main window does (10 %
// motor margin), as its dialog asks for a drive: L 500 mm, 50 r/min.
classic::BeltDriveRequest NorvoRequest(classic::CParaData& catalogue, bool everything)
{
    classic::BeltSelectionRequest selection;
    selection.category = "空调离心风机";
    selection.fanUse = "通风";
    selection.seriesList = "KT4-72";
    selection.subTypeList = "A";
    selection.flow = 8000;
    selection.pressure = 700;
    selection.margin = 10;
    classic::BeltDriveRequest rq;
    if (classic::SelectBeltFans(catalogue, selection) == 0) {
        std::cerr << "no KT4-72 candidate in " NORVO_CLASSIC_DIR "\n";
        std::exit(1);
    }
    const classic::CResultRecord* c = nullptr;
    for (int i = 0; i < classic::TheCalResult().Count() && !c; ++i)
        if (classic::TheCalResult().Get(i)->Text(2) == "5.6")
            c = classic::TheCalResult().Get(i);
    if (!c)
        c = classic::TheCalResult().Get(0);
    rq.seriesCode = c->Text(0);
    rq.subType = c->Text(1);
    rq.model = c->Text(2);
    rq.requiredSpeed = c->values[0];
    rq.requiredPower = c->values[10];
    rq.flow = 8000;
    rq.totalPressure = c->values[8];
    rq.staticPressure = c->values[9];
    rq.efficiency = c->values[1];
    rq.specificSound = c->values[7];
    rq.ratedFlow = c->values[46];
    rq.poles = {false, true, false, false};
    rq.sections = {true, false, false, false};
    if (everything) {
        rq.poles = {true, true, true, true};
        rq.sections = {true, true, true, true};
    }
    rq.allPairs = true;
    rq.maxDeviation = everything ? 1e9 : 50;
    rq.givenDistance = 500;
    rq.margin = 10;
    return rq;
}

void NorvoDesign(benchmark::State& state)
{
    static classic::CParaData catalogue;
    static const bool opened = catalogue.OpenAll(std::string(NORVO_CLASSIC_DIR) + "/Kestrane.par");
    benchmark::DoNotOptimize(opened);
    ScratchFolder folder;
    const classic::BeltDriveRequest rq = NorvoRequest(catalogue, state.range(0) != 0);
    int designs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(classic::MsgLogFileName);
        state.ResumeTiming();
        designs = classic::DesignBeltDrive(catalogue, rq);
        benchmark::DoNotOptimize(designs);
    }
    state.counters["designs"] = designs;
}

BENCHMARK(NorvoDesign)->ArgName("everything")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
