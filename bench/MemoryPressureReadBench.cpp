// One memory-pressure reading of this machine's kernel, as the monitor takes it once per kernel period (30 a
// minute, at rest too): /proc/pressure/memory and /proc/meminfo read, parsed and classified. "cpu" is the processor time of one reading (target: well under 100 us).

#include "health/MemoryPressureReader.h"

#include <benchmark/benchmark.h>

namespace {

using tolvenmark::MemoryPressure;
using tolvenmark::MemoryPressureReader;

void memoryPressureReading(benchmark::State& state) {
    MemoryPressureReader reader;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.read(MemoryPressure::normal));
    }
}

BENCHMARK(memoryPressureReading)->Unit(benchmark::kMicrosecond);

} // namespace
