// The interruption gate's readers on this machine, as a surface calls them on the main thread before it
// shows an item (target: each well under 250 ms, and all four together too).

#include "reminders/BusySignals.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <unistd.h>

namespace {

using tolvenmark::BusySignals;

const BusySignals::Readers readers = BusySignals::Readers::system();

void displayAssertions(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readers.displayAssertions());
    }
}
BENCHMARK(displayAssertions)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void microphoneUsers(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readers.microphoneUsers());
    }
}
BENCHMARK(microphoneUsers)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void cameraOn(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readers.isCameraOn());
    }
}
BENCHMARK(cameraOn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void owningApp(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readers.app(static_cast<std::int32_t>(::getpid())));
    }
}
BENCHMARK(owningApp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void busyReasons(benchmark::State& state) {
    BusySignals signals;
    signals.readers = readers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(signals.reasons());
    }
}
BENCHMARK(busyReasons)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
