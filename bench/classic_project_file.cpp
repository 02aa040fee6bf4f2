// Saving Norvo's projects of 100, 250, 500 and 1,000 items with 20 candidates each (about 26 KB an
// item), and projects full of texts code page 936 lacks. Goals: the check before a save (the texts
// the file cannot hold) under a tenth of the save, growing with the project as the file does; the
// check and the save of 500 items with three 2,000-character Hangul fields together under 1 s.
#include "classic/project/FanSelProject.h"
#include "classic/project/ProjectFile.h"
#include "platform/base/Dialogs.h"
#include "tests/support/CharacterRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using classic::FanSelItem;
using classic::FanSelProject;

std::string BenchFolder()
{
    struct Folder {
        std::string path;
        Folder()
        {
            char pattern[] = "/tmp/norvo-bench-XXXXXX";
            path = std::string(::mkdtemp(pattern)) + "/";
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

FanSelItem* NewItem(int number)
{
    auto* item = new FanSelItem;
    item->Index = number;
    item->EquipmentNo = "PF-" + std::to_string(number);
    item->Remark = "屋顶排风";
    item->Kind = 0;
    item->Category = "离心风机";
    item->SeriesList = "KT4-72";
    item->MotorBrand = "VORK";
    item->Parts.Add(new classic::CPartUnit{"VORK", "电机", "5.5", 1});
    for (int c = 0; c < 20; ++c) {
        CResultRecord r;
        r.kind = 0;
        r.SetText(0, "KT4-72");
        r.SetText(1, "No." + std::to_string(c));
        r.SetText(9, "KT4-72 No." + std::to_string(c) + " 风机");
        for (int v = 0; v < ResultValueCount; ++v)
            r.values[v] = v * 1.5 + c;
        item->Results.AddCopy(r);
    }
    item->Selected = 0;
    item->KeyValues.Add("MODEL", "KT4-72 No.0");
    item->KeyValues.Add("USE", "排风");
    return item;
}

// The project of that many items, made once.
FanSelProject& Project(int itemCount)
{
    static std::map<int, std::unique_ptr<FanSelProject>> made;
    auto& project = made[itemCount];
    if (!project) {
        project = std::make_unique<FanSelProject>();
        project->Name = "基准工程";
        for (int i = 0; i < itemCount; ++i)
            project->Items.Add(NewItem(i + 1));
    }
    return *project;
}

void ItemCounts(benchmark::internal::Benchmark* b)
{
    for (int n : {100, 250, 500, 1000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void BM_ClassicEncodeProject(benchmark::State& state)
{
    const FanSelProject& project = Project(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state)
        size = project.FileBytes().size();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ClassicEncodeProject)->Apply(ItemCounts);

// The check before every save.
void BM_ClassicTextsTheFileCannotHold(benchmark::State& state)
{
    const FanSelProject& project = Project(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(project.TextsTheFileCannotHold());
}
BENCHMARK(BM_ClassicTextsTheFileCannotHold)->Apply(ItemCounts);

// The whole save: the check, encoding, writing a temporary file, flushing it and renaming it.
void BM_ClassicSaveProject(benchmark::State& state)
{
    FanSelProject& project = Project(static_cast<int>(state.range(0)));
    const std::string path = BenchFolder() + "large.qnz";
    platform::ScopedScriptedDialogs dialogs;
    for (auto _ : state)
        benchmark::DoNotOptimize(project.SaveToFile(path));
    state.counters["questions"] = static_cast<double>(dialogs->shown.size());
}
BENCHMARK(BM_ClassicSaveProject)->Apply(ItemCounts);

// Texts code page 936 lacks throughout. Kinds: 500 items with three 2,000-character Hangul fields;
// one item with 1 MB of emoji (64 kinds over and over); one item with 1 MB of distinct
// supplementary characters.
enum class Unstorable { Hangul500, Emoji1MB, Supplementary1MB };

FanSelProject& UnstorableProject(Unstorable kind)
{
    static std::map<Unstorable, std::unique_ptr<FanSelProject>> made;
    auto& project = made[kind];
    if (project)
        return *project;
    project = std::make_unique<FanSelProject>();
    if (kind == Unstorable::Hangul500) {
        for (int i = 0; i < 500; ++i) {
            FanSelItem* item = NewItem(i + 1);
            item->EquipmentNo = testsupport::CharacterCycle(0xAC00, 2000, 2000);
            item->Remark = testsupport::CharacterCycle(0xAC00 + 2000, 2000, 2000);
            item->RecommendedPower = testsupport::CharacterCycle(0xAC00 + 4000, 2000, 2000);
            project->Items.Add(item);
        }
    } else {
        FanSelItem* item = NewItem(1);
        item->Remark = kind == Unstorable::Emoji1MB ? testsupport::CharacterCycle(0x1F600, 1 << 18, 64)
                                                   : testsupport::CharacterCycle(0x20000, 1 << 18, 1 << 18);
        project->Items.Add(item);
    }
    return *project;
}

void BM_ClassicCheckUnstorableTexts(benchmark::State& state)
{
    const FanSelProject& project = UnstorableProject(static_cast<Unstorable>(state.range(0)));
    std::size_t fields = 0;
    for (auto _ : state)
        fields = project.TextsTheFileCannotHold().size();
    state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_ClassicCheckUnstorableTexts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The save with Yes to the question: the check, then the file.
void BM_ClassicSaveUnstorableTexts(benchmark::State& state)
{
    FanSelProject& project = UnstorableProject(static_cast<Unstorable>(state.range(0)));
    const std::string path = BenchFolder() + "unstorable.qnz";
    platform::ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        dialogs->answers = {platform::IDYES};
        benchmark::DoNotOptimize(project.SaveToFile(path));
    }
}
BENCHMARK(BM_ClassicSaveUnstorableTexts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
