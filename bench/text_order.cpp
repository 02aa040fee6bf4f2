// Ordering and converting texts as the programs do with item tags, series names and map keys: a
// sort by code page 936 order, a text-keyed map filled and searched, and the conversion of the
// texts of a project file.
#include "common/MyList.h"
#include "platform/base/Encoding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Tags and names as a duty list holds them: ASCII tags, Chinese names, and both mixed.
std::vector<std::string> Texts(std::size_t count)
{
    static const char* const words[] = {"风机", "排烟", "送风", "空调", "屋顶", "管道", "离心", "轴流"};
    std::mt19937 rng(5);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned n = static_cast<unsigned>(rng() % 1000);
        switch (i % 3) {
        case 0: texts.push_back("PF-" + std::to_string(n)); break;
        case 1: texts.push_back(std::string(words[rng() % 8]) + words[rng() % 8] + std::to_string(n)); break;
        default: texts.push_back("KT4-72 " + std::string(words[rng() % 8]) + " No." + std::to_string(n)); break;
        }
    }
    return texts;
}

void BM_SortTexts(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> sorted = texts;
        state.ResumeTiming();
        std::sort(sorted.begin(), sorted.end(), platform::Cp936Less());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortTexts)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TextMapFillAndFind(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        CMyMap<std::string, std::string> map;
        for (const std::string& text : texts)
            map.Add(text, text);
        std::size_t found = 0;
        for (const std::string& text : texts)
            found += map.Get(text).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextMapFillAndFind)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ConvertTexts(benchmark::State& state)
{
    const std::vector<std::string> texts = Texts(20000);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& text : texts)
            bytes += platform::Utf8ToCp936(text).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ConvertTexts)->Unit(benchmark::kMillisecond);

} // namespace
