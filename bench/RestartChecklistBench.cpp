// One read of the restart checklist on this machine, as the confirmation does every 3 s while it shows
// (target: well under a second).

#include "actions/RestartChecklist.h"

#include <benchmark/benchmark.h>

namespace {

void restartChecklistRead(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tolvenmark::RestartChecklist::read());
    }
}
BENCHMARK(restartChecklistRead)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
