// Selection runs of items over the whole sample catalogue: the smart run of every use and fan type
// at a spread of duties, and the ordinary run of every series with the choice of each candidate.
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "project/FanSelProject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

struct Setup {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> types;  // (use code, fan-type code)
    std::vector<std::pair<std::string, std::string>> series; // (fan-type code, series name)

    Setup()
    {
        TheDataMgr().Load(NORVO4_DIR "/");
        char pattern[] = "/tmp/norvo-bench-XXXXXX";
        folder = std::string(::mkdtemp(pattern)) + "/";
        std::filesystem::create_directories(folder + "lib/data");
        std::filesystem::copy(NORVO4_DIR "/lib/data/dxf", folder + "lib/data/dxf",
                              std::filesystem::copy_options::recursive);
        platform::SetProgramFolder(folder);
        TheFanSelProject().NewUntitled();
        CMyList<CMyRecord> rows(false);
        TheDataMgr().Table(catalogue::SlotSelectionEntries).Select(&rows);
        for (int i = 0; i < rows.Count(); ++i)
            types.emplace_back(rows.Get(i)->GetText("usecode"), rows.Get(i)->GetText("code"));
        TheDataMgr().Table(catalogue::SlotSeriesEntries).Select(&rows);
        for (int i = 0; i < rows.Count(); ++i)
            series.emplace_back(rows.Get(i)->GetText("ccode"), rows.Get(i)->GetText("name"));
    }
    ~Setup()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Setup& Sample()
{
    static Setup setup;
    return setup;
}

constexpr std::pair<double, double> Duties[] = {{1500, 300}, {4000, 600}, {6000, 250}, {8000, 700}, {12000, 200},
                                                {20000, 900}};

// Every (use, fan type) of the catalogue at every duty: one smart run each.
void BM_SmartRunWholeCatalogue(benchmark::State& state)
{
    Setup& sample = Sample();
    platform::ScopedScriptedDialogs dialogs;
    int found = 0, runs = 0;
    for (auto _ : state) {
        found = runs = 0;
        for (const auto& [use, type] : sample.types)
            for (const auto& [flow, pressure] : Duties) {
                FanSelItem item(1, 1, flow, 0, 0, pressure, 0);
                found += item.SmartSelect(use, type);
                ++runs;
            }
    }
    state.counters["runs"] = runs;
    state.counters["found"] = found;
}
BENCHMARK(BM_SmartRunWholeCatalogue)->Unit(benchmark::kMillisecond);

// Every series at every duty: the ordinary run, then each candidate chosen once.
void BM_SelectAndChooseEverySeries(benchmark::State& state)
{
    Setup& sample = Sample();
    platform::ScopedScriptedDialogs dialogs;
    int candidates = 0;
    for (auto _ : state) {
        candidates = 0;
        for (const auto& [type, name] : sample.series)
            for (const auto& [flow, pressure] : Duties) {
                FanSelItem item(1, 1, flow, 0, 0, pressure, 0);
                item.useCode = "ptfj";
                item.fanTypeCode = type;
                auto* s = new SerieName;
                s->name = name;
                item.series.Add(s);
                if (!item.Select())
                    continue;
                for (int i = 0; i < item.results.GetCount(); ++i)
                    item.SelectResult(i);
                candidates += item.results.GetCount();
            }
    }
    state.counters["candidates"] = candidates;
}
BENCHMARK(BM_SelectAndChooseEverySeries)->Unit(benchmark::kMillisecond);

} // namespace
