// Loading and indexing a large belt-driven model table, against reading the same bytes, and keyed
// look-ups on it.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/MyTable.h"
#include "platform/base/SafeFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

using namespace catalogue;

namespace {

// The three key parts multiply to 250 x 4 x 100 = 100,000 rows, and each row gets a distinct
// Series, SubType and ModelName combination, so a full-key look-up matches exactly one row.
constexpr int kSeries = 250, kSubTypes = 4, kModels = 100; // 100 000 rows
constexpr int kCurve = 10;
// Each of these six names becomes a field of kCurve doubles, added after the ten scalar fields, so
// every row carries 60 random curve values.
const char* const kCurves[] = {"TPRS_FLOW", "SPRS_FLOW", "TEFF_FLOW", "SEFF_FLOW", "SDBA_FLOW", "POWER_FLOW"};

// For example, SeriesName(17) is "KT4-72-117", SubTypeName(2) is "C" and ModelName(0) is "No2C";
// each is distinct within its range.
std::string SeriesName(int s) { return "KT4-72-" + std::to_string(100 + s); }
std::string SubTypeName(int t) { return std::string(1, static_cast<char>('A' + t)); }
std::string ModelName(int m) { return "No" + std::to_string(2 + m) + "C"; }

const std::string& CataloguePath()
{
    // The lambda runs once per process, on the first call, so every benchmark reads the same file
    // and only the first call pays for building and writing it.
    static const std::string path = [] {
        TableSpec t;
        t.fields = {{"Series", CT_TEXT, 1, CT_TEXT},     {"SubType", CT_TEXT, 1, CT_TEXT},
                    {"ModelName", CT_TEXT, 1, CT_TEXT},  {"Speed", CT_DOUBLE, 1, CT_DOUBLE},
                    {"MinFlow", CT_DOUBLE, 1, CT_DOUBLE}, {"MaxFlow", CT_DOUBLE, 1, CT_DOUBLE},
                    {"Diameter", CT_INT, 1, CT_INT},     {"OutWindArea", CT_DOUBLE, 1, CT_DOUBLE},
                    {"Weight", CT_FLOAT, 1, CT_FLOAT},   {"CurveN", CT_INT, 1, CT_INT}};
        for (const char* c : kCurves)
            t.fields.push_back({c, CT_DOUBLE, kCurve, CT_DOUBLE});
        // A fixed seed makes the curve values, and so the file's bytes, the same on every run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int s = 0; s < kSeries; ++s)
            for (int st = 0; st < kSubTypes; ++st)
                for (int m = 0; m < kModels; ++m) {
                    // Values must follow the order of t.fields: three texts, then the seven
                    // scalars, then the curves appended below.
                    std::vector<ValueSpec> row = {{{SeriesName(s)}, {}}, {{SubTypeName(st)}, {}},
                                                  {{ModelName(m)}, {}},  {{}, {1450.0 + m}},
                                                  {{}, {500.0 * (m + 1)}}, {{}, {5000.0 * (m + 1)}},
                                                  {{}, {200.0 + 10 * m}}, {{}, {0.05 * (m + 1)}},
                                                  {{}, {30.5f + m}},     {{}, {kCurve}}};
                    for (std::size_t c = 0; c < std::size(kCurves); ++c) {
                        ValueSpec curve;
                        for (int i = 0; i < kCurve; ++i)
                            curve.numbers.push_back(u(rng));
                        row.push_back(std::move(curve));
                    }
                    t.records.push_back(std::move(row));
                }
        platform::ByteWriter w;
        WriteTable(w, t);
        const std::string file = (std::filesystem::temp_directory_path() / "norvo_bench_catalogue.para").string();
        // Failing to write is fatal here, since every benchmark needs the file.
        if (!platform::WriteFileAtomically(file, w.Bytes()))
            throw std::runtime_error("cannot write " + file);
        return file;
    }();
    return path;
}

// Reading the raw bytes sets a floor to compare BM_LoadAndIndex against.
void BM_ReadBytesOnly(benchmark::State& state)
{
    const std::string& path = CataloguePath();
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        platform::ReadWholeFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    // bytes.size() comes from the last iteration, which read the whole file, so the rate is file
    // size times iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadBytesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadAndIndex(benchmark::State& state)
{
    const std::string& path = CataloguePath();
    std::size_t size = 0;
    double readSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        // As the data manager loads a file.
        const auto t0 = std::chrono::steady_clock::now();
        // t0 to t1 times only the file's opening, and t1 to t2 times the parse and index build;
        // the two sums feed read_ms and parse_ms.
        platform::FileBytes file;
        file.Open(path);
        size = file.Bytes().size();
        const auto t1 = std::chrono::steady_clock::now();
        auto table = std::make_unique<CMyTable>();
        platform::ByteReader reader(file.Bytes());
        // The key names the three text fields, in the order the look-ups below pass their values.
        table->Load(reader, "Series;SubType;ModelName");
        file.Close();
        const auto t2 = std::chrono::steady_clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        parseSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(table->RecordCount());
        state.PauseTiming(); // the table's destruction is not part of loading
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
    // The two phases of a load: reading the file, and building the table with its index.
    state.counters["read_ms"] = readSeconds * 1e3 / static_cast<double>(state.iterations());
    // Both phase counters are means per iteration in milliseconds.
    state.counters["parse_ms"] = parseSeconds * 1e3 / static_cast<double>(state.iterations());
}

// The bytes are read and the table is built once, with an extra index on Series named "series" for
// BM_SelectSeries.
struct Loaded {
    std::string bytes;
    CMyTable table;
    Loaded()
    {
        platform::ReadWholeFile(CataloguePath(), bytes);
        platform::ByteReader reader(bytes);
        table.Load(reader, "Series;SubType;ModelName");
        table.AddIndex("series", "Series");
    }
};

Loaded& Table()
{
    // Built on first use, before any look-up benchmark's timed loop starts, so loading is never
    // part of a look-up's time.
    static Loaded loaded;
    return loaded;
}

void BM_SelectFullKey(benchmark::State& state)
{
    CMyTable& table = Table().table;
    std::mt19937 rng(11);
    // The 4096 keys are built ahead of time so that no string building falls inside the timed
    // loop.
    std::vector<std::array<std::string, 3>> keys;
    for (int i = 0; i < 4096; ++i)
        keys.push_back({SeriesName(rng() % kSeries), SubTypeName(rng() % kSubTypes), ModelName(rng() % kModels)});
    CMyList<CMyRecord> out(false);
    std::size_t i = 0;
    for (auto _ : state) {
        // Masking with 4095 cycles i through 0 to 4095, reusing the keys in order.
        const auto& k = keys[i++ & 4095];
        benchmark::DoNotOptimize(table.Select(&out, k[0], k[1], k[2]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectFullKey);

void BM_SelectFullKeyAndReadCurve(benchmark::State& state)
{
    CMyTable& table = Table().table;
    CMyList<CMyRecord> out(false);
    int m = 0;
    // Series "KT4-72-117" with SubType "C" and the cycled model names always name an existing row,
    // so out.Get(0) finds a record.
    const std::string series = SeriesName(17), sub = SubTypeName(2);
    std::vector<std::string> models;
    for (int i = 0; i < kModels; ++i)
        models.push_back(ModelName(i));
    double sum = 0;
    for (auto _ : state) {
        table.Select(&out, series, sub, models[m++ % kModels]);
        const CMyRecord* r = out.Get(0);
        // Index 3 is the fourth of the ten TPRS_FLOW values.
        sum += r->GetDouble("MinFlow") + r->GetValuePtr("TPRS_FLOW").Doubles()[3];
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SelectFullKeyAndReadCurve);

// Every model of one series (400 rows) through the named index.
void BM_SelectSeries(benchmark::State& state)
{
    CMyTable& table = Table().table;
    CMyList<CMyRecord> out(false);
    const std::string series = SeriesName(42);
    // One series holds 4 subtypes x 100 models, so each select returns 400 rows.
    for (auto _ : state)
        benchmark::DoNotOptimize(table.SelectByIndex("series", &out, series));
    // The count comes from the last select's output.
    state.counters["rows"] = out.Count();
}
BENCHMARK(BM_SelectSeries);

} // namespace

BENCHMARK(BM_LoadAndIndex)->Unit(benchmark::kMillisecond);
