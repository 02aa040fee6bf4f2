// Opening and saving a large project: 500 items with 20 candidates each (about 34 MB), and for the
// open also 2,000 items (about 136 MB). Goals: the 500-item open and save under 50 ms, bound by the
// bytes rather than by the fields; the open of a file without recovery copies, or with only stale
// ones of earlier runs, within 1.3 times the same open without the recovery check (one read of
// the file either way: the file is read for comparing only when a copy may be newer than it).
#include "common/catalogue/DataMgr.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "project/FanSelProject.h"
#include "project/ProjectFile.h"
#include "tests/support/CharacterRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

struct LargeProject {
    std::string folder;
    std::string path;

    explicit LargeProject(int itemCount)
    {
        TheDataMgr().Load(NORVO4_DIR "/");
        char pattern[] = "/tmp/norvo-bench-XXXXXX";
        folder = std::string(::mkdtemp(pattern)) + "/";
        platform::SetProgramFolder(folder);
        path = folder + "large.qnz";
        FanSelProject& p = TheFanSelProject();
        p.NewUntitled();
        p.projectName = "基准工程";
        for (int i = 0; i < itemCount; ++i)
            p.items.Add(NewItem(i + 1));
        p.SaveToFile(path);
    }
    ~LargeProject()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static FanSelItem* NewItem(int number)
    {
        auto* item = new FanSelItem;
        item->number = number;
        item->tagNo = "PF-" + std::to_string(number);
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
        return item;
    }

    // A copy that a run of a month ago left beside the file: other bytes, written before the save.
    void LeaveStaleCopy() const
    {
        const std::string copy = path + ".77.~tmp";
        platform::WriteFileAtomically(copy, TheFanSelProject().FileBytes() + std::string(100, '\0'));
        std::filesystem::last_write_time(copy, std::filesystem::last_write_time(path) - std::chrono::hours(24 * 30));
    }
    void RemoveCopies() const { std::filesystem::remove(path + ".77.~tmp"); }
};

// The project of a size, made the open project.
LargeProject& Large(int itemCount = 500)
{
    static std::map<int, std::unique_ptr<LargeProject>> made;
    auto& large = made[itemCount];
    const bool fresh = !large;
    if (fresh)
        large = std::make_unique<LargeProject>(itemCount);
    // A project as an open leaves it, so the first measured open does not pay for freeing the
    // built one.
    if (fresh || TheFanSelProject().fileName != large->path || TheFanSelProject().GetItemCount() != itemCount) {
        TheFanSelProject().NewUntitled();
        TheFanSelProject().ReadFromFile(large->path);
    }
    return *large;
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

// The check before every save: the writer goes through the project noting the texts code page 936
// cannot hold, without building the file. Goal: under a tenth of the save.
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

// Texts full of characters code page 936 lacks, each the text of one field: per character the
// check costs one step whatever the text holds. Kinds: 500 items with three 2,000-character Hangul
// fields; one item with 1 MB of emoji (64 kinds over and over); one item with 1 MB of distinct
// supplementary characters. Goal: the check and the save of the 500 items together under 1 s.
enum class Unstorable { Hangul500, Emoji1MB, Supplementary1MB };

// The project of that kind, made the open project; where it is saved.
std::string MakeUnstorableProject(Unstorable kind)
{
    struct Folder {
        std::string path;
        Folder()
        {
            TheDataMgr().Load(NORVO4_DIR "/");
            char pattern[] = "/tmp/norvo-bench-XXXXXX";
            path = std::string(::mkdtemp(pattern)) + "/";
            platform::SetProgramFolder(path);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    FanSelProject& p = TheFanSelProject();
    p.NewUntitled();
    if (kind == Unstorable::Hangul500) {
        for (int i = 0; i < 500; ++i) {
            FanSelItem* item = LargeProject::NewItem(i + 1);
            item->tagNo = testsupport::CharacterCycle(0xAC00, 2000, 2000);
            item->remark = testsupport::CharacterCycle(0xAC00 + 2000, 2000, 2000);
            item->designPower = testsupport::CharacterCycle(0xAC00 + 4000, 2000, 2000);
            item->RefreshDisplayMap();
            p.items.Add(item);
        }
    } else {
        FanSelItem* item = LargeProject::NewItem(1);
        item->remark = kind == Unstorable::Emoji1MB ? testsupport::CharacterCycle(0x1F600, 1 << 18, 64)
                                                   : testsupport::CharacterCycle(0x20000, 1 << 18, 1 << 18);
        item->RefreshDisplayMap();
        p.items.Add(item);
    }
    return folder.path + "unstorable.qnz";
}

void BM_CheckUnstorableTexts(benchmark::State& state)
{
    MakeUnstorableProject(static_cast<Unstorable>(state.range(0)));
    std::size_t fields = 0;
    for (auto _ : state)
        fields = TheFanSelProject().TextsTheFileCannotHold().size();
    state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_CheckUnstorableTexts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SaveUnstorableTexts(benchmark::State& state)
{
    const std::string path = MakeUnstorableProject(static_cast<Unstorable>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TheFanSelProject().SaveToFile(path));
}
BENCHMARK(BM_SaveUnstorableTexts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The whole open: the recovery check, reading the file, decoding it, taking it over and rebuilding
// the display texts. Arguments: the item count, and 1 when a stale copy of an earlier run lies
// beside the file.
void BM_OpenProject(benchmark::State& state)
{
    LargeProject& large = Large(static_cast<int>(state.range(0)));
    if (state.range(1))
        large.LeaveStaleCopy();
    platform::ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        TheFanSelProject().Reset();
        benchmark::DoNotOptimize(TheFanSelProject().LoadFromFile(large.path));
    }
    large.RemoveCopies();
    state.counters["items"] = TheFanSelProject().GetItemCount();
    state.counters["offers"] = static_cast<double>(dialogs->shown.size());
}
BENCHMARK(BM_OpenProject)->Args({500, 0})->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// The same open without the recovery check: the measure the open with it is held to.
void BM_OpenProjectWithoutRecoveryCheck(benchmark::State& state)
{
    LargeProject& large = Large(static_cast<int>(state.range(0)));
    platform::ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        TheFanSelProject().Reset();
        benchmark::DoNotOptimize(TheFanSelProject().ReadFromFile(large.path));
    }
    state.counters["items"] = TheFanSelProject().GetItemCount();
}
BENCHMARK(BM_OpenProjectWithoutRecoveryCheck)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
