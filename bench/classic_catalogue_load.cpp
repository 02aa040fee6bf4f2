// Loading Norvo's whole catalogue (the seven files), for the staged sample and for a generated
// catalogue ten times its size, against reading the same bytes.
#include "classic/catalogue/ParaData.h"
#include "platform/base/SafeFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace classic;

namespace {

std::string SamplePath() { return std::string(NORVO_CLASSIC_DIR) + "/Kestrane.par"; }

// The sample's series repeated ten times under other codes, with the sample's motor file and tables.
const std::string& TenfoldPath()
{
    static const std::string path = [] {
        CParaData sample;
        sample.OpenAll(SamplePath());
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "norvo_bench_classic";
        std::filesystem::create_directories(folder);
        const std::string target = (folder / "Kestrane.par").string();
        for (int f = 0; f < ClassicFileCount; ++f) {
            const auto file = static_cast<ClassicFile>(f);
            std::string bytes = sample.FileBytes(file);
            if (file == ClassicFile::Fan || file == ClassicFile::Pipe || file == ClassicFile::Direct ||
                file == ClassicFile::Axial || file == ClassicFile::Base) {
                // A list file: header (tag and version, 15 bytes), count, records. Ten copies of the records.
                const std::size_t header = 4 + 7 + 4;
                std::int32_t count;
                std::memcpy(&count, bytes.data() + header, 4);
                const std::string records = bytes.substr(header + 4);
                std::string body;
                for (int copy = 0; copy < 10; ++copy)
                    body += records;
                count *= 10;
                bytes = bytes.substr(0, header) + std::string(reinterpret_cast<const char*>(&count), 4) + body;
            }
            platform::WriteFileAtomically(CatalogueFileName(target, file), bytes);
        }
        return target;
    }();
    return path;
}

std::size_t ReadAll(const std::string& path)
{
    std::size_t total = 0;
    for (int f = 0; f < ClassicFileCount; ++f) {
        std::string bytes;
        platform::ReadWholeFile(CatalogueFileName(path, static_cast<ClassicFile>(f)), bytes);
        total += bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    return total;
}

const std::string& PathOf(int which)
{
    static const std::string sample = SamplePath();
    return which == 0 ? sample : TenfoldPath();
}

void BM_ReadBytesOnly(benchmark::State& state)
{
    const std::string path = PathOf(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state)
        size = ReadAll(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ReadBytesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue(benchmark::State& state)
{
    const std::string path = PathOf(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        auto data = std::make_unique<CParaData>();
        data->OpenAll(path);
        benchmark::DoNotOptimize(data->GetFanSeries().Count());
        state.PauseTiming();  // freeing the catalogue is not part of loading it
        data.reset();
        size = ReadAll(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_LoadCatalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both side by side on the same catalogue: "ratio" is how many times the plain read a load takes.
void BM_LoadToReadRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string path = PathOf(static_cast<int>(state.range(0)));
    double read = 0, load = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ReadAll(path));
        const auto t1 = Clock::now();
        auto data = std::make_unique<CParaData>();
        data->OpenAll(path);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(data->GetAxialSeries().Count());
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
        read += std::chrono::duration<double>(t1 - t0).count();
        load += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = load / read;
    state.counters["read_ms"] = read * 1e3 / static_cast<double>(state.iterations());
    state.counters["load_ms"] = load * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadToReadRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
