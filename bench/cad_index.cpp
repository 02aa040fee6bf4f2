// The spatial index of a drawing of many long lines, as a first view zoomed in to a tenth of it
// needs it: every entity measured, the list of boxes searched once, the tree packed (on its own
// thread) and searched once. Counter cpu_s: the CPU seconds of the whole process, the packing
// thread's included.
#include "platform/cad/DxfDrawingIndex.h"
#include "platform/cad/DxfModel.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Lines of 10 to 60 units in random directions from random points of a square of 1000 units.
cadimage::Model RandomLines(int count)
{
    cadimage::Model model;
    model.entities.reserve(static_cast<std::size_t>(count));
    std::mt19937 random(6);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        const double x = unit(random) * 1000, y = unit(random) * 1000;
        const double length = 10 + unit(random) * 50, angle = unit(random) * 2 * 3.14159265358979;
        cadimage::RawEntity e;
        e.kind = cadimage::RawEntity::Kind::Path;
        e.curve = cadimage::RawEntity::Curve::Polyline;
        e.pts = {QPointF(x, y), QPointF(x + length * std::cos(angle), y + length * std::sin(angle))};
        model.entities.push_back(std::move(e));
    }
    return model;
}

void BM_IndexRandomLines(benchmark::State& state)
{
    const cadimage::Model model = RandomLines(static_cast<int>(state.range(0)));
    const QRectF view(300, 300, 100, 100);
    double seconds = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        cadimage::DrawingIndex index(model);
        std::vector<std::uint32_t> entities;
        index.Query(-1, view, entities);
        while (!index.Packed(-1))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        index.Query(-1, view, entities);
        found = entities.size();
        seconds += ProcessSeconds() - start;
    }
    state.counters["cpu_s"] = seconds / static_cast<double>(state.iterations());
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_IndexRandomLines)->Arg(200000)->Arg(700000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
