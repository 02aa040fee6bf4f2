// One V-belt drive design over the sample catalogue: every pole count and every belt section for a
// belt-driven candidate, once with the two pulley pairs around the required ratio and once with
// every pair of each section (the speed-tolerance switch), as the belt page asks for them.
#include "common/catalogue/DataMgr.h"
#include "selection/BeltDrive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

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

} // namespace
