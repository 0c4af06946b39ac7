// The interruption gate's readers on this machine, as a surface calls them on the main thread before it
// shows an item (target: each well under 250 ms; a check reads them at once, within its bound).

#include "reminders/BusySignals.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <unistd.h>

namespace {

using tolvenmark::BusySignals;

const BusySignals::Readers readers = BusySignals::Readers::system();

void busyReader(benchmark::State& state, const std::function<void()>& read) {
    for (auto _ : state) {
        read();
    }
}

BENCHMARK_CAPTURE(busyReader, displayAssertions, [] { benchmark::DoNotOptimize(readers.displayAssertions()); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(busyReader, microphoneUsers, [] { benchmark::DoNotOptimize(readers.microphoneUsers()); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(busyReader, cameraOn, [] { benchmark::DoNotOptimize(readers.isCameraOn()); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(busyReader, owningApp,
                  [] { benchmark::DoNotOptimize(readers.app(static_cast<std::int32_t>(::getpid()))); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(busyReader, allReasons,
                  [] {
                      BusySignals signals;
                      signals.readers = readers;
                      benchmark::DoNotOptimize(signals.reasons());
                  })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
