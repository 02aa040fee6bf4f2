// Opening and saving a large project: 500 items with 20 candidates each (about 34 MB). Goal: both
// under 50 ms, bound by the bytes rather than by the fields.
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "project/FanSelProject.h"
#include "project/ProjectFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

struct LargeProject {
    std::string folder;
    std::string path;

    LargeProject()
    {
        TheDataMgr().Load(NORVO4_DIR "/");
        char pattern[] = "/tmp/norvo-bench-XXXXXX";
        folder = std::string(::mkdtemp(pattern)) + "/";
        platform::SetProgramFolder(folder);
        path = folder + "large.qnz";
        FanSelProject& p = TheFanSelProject();
        p.NewUntitled();
        p.projectName = "基准工程";
        for (int i = 0; i < 500; ++i) {
            auto* item = new FanSelItem;
            item->number = i + 1;
            item->tagNo = "PF-" + std::to_string(i + 1);
            item->fanTypeCode = "0101";
            item->useCode = "ptfj";
            auto* s = new SerieName;
            s->name = "KT4-72";
            item->series.Add(s);
            for (int c = 0; c < 20; ++c) {
                CResultRecord r;
                r.kind = 0;
                r.SetText(0, "KT4-72");
                r.SetText(1, "No." + std::to_string(c));
                r.SetText(8, "KT4-72");
                r.SetText(9, "KT4-72 No." + std::to_string(c) + " 风机");
                for (int v = 0; v < ResultValueCount; ++v)
                    r.values[v] = v * 1.5 + c;
                item->results.AddCopy(r);
            }
            item->selectedIndex = 0;
            item->motorType = "ptdj";
            item->motorBrand = "VORK";
            item->accessories.Add("fj", "FJ-1");
            item->RefreshDisplayMap();
            p.items.Add(item);
        }
        p.SaveToFile(path);
    }
    ~LargeProject()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

LargeProject& Large()
{
    static LargeProject large;
    return large;
}

// Encoding alone: the pieces go nowhere.
void BM_EncodeProject(benchmark::State& state)
{
    Large();
    FanSelProject& p = TheFanSelProject();
    std::size_t total = 0;
    for (auto _ : state) {
        total = 0;
        project::EncodeProjectFile(p, p.viewSettings, p.items, [&](std::string_view piece) {
            total += piece.size();
            return true;
        });
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(total));
}
BENCHMARK(BM_EncodeProject)->Unit(benchmark::kMillisecond);

// The check before every save: one more encoding pass that notes what code page 936 cannot hold.
// Goal: within twice the encoding alone.
void BM_TextsTheFileCannotHold(benchmark::State& state)
{
    Large();
    for (auto _ : state)
        benchmark::DoNotOptimize(TheFanSelProject().TextsTheFileCannotHold());
}
BENCHMARK(BM_TextsTheFileCannotHold)->Unit(benchmark::kMillisecond);

// The whole save: encoding, writing a temporary file, flushing it to the disk and renaming it.
void BM_SaveProject(benchmark::State& state)
{
    LargeProject& large = Large();
    for (auto _ : state)
        benchmark::DoNotOptimize(TheFanSelProject().SaveToFile(large.path));
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

// The recovery copy written after every change: the same bytes to another name.
void BM_WriteRecoveryCopy(benchmark::State& state)
{
    Large();
    for (auto _ : state)
        benchmark::DoNotOptimize(TheFanSelProject().WriteRecoveryCopy());
}
BENCHMARK(BM_WriteRecoveryCopy)->Unit(benchmark::kMillisecond);

// The whole open: reading the file, decoding it, taking it over and rebuilding the display texts.
void BM_OpenProject(benchmark::State& state)
{
    LargeProject& large = Large();
    platform::ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        TheFanSelProject().Reset();
        benchmark::DoNotOptimize(TheFanSelProject().LoadFromFile(large.path));
    }
    state.counters["items"] = TheFanSelProject().GetItemCount();
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

} // namespace
