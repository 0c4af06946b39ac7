#pragma once

#include "AppHistoryBuilder.h"
#include "reminders/ReminderEngine.h"

#include <QTimeZone>
#include <string>

namespace tolvenmark::testing {

inline constexpr double minute = 60;
inline constexpr double hour = 3600;
inline constexpr double day = 86400;

// 2024-01-15 14:00 in Berlin (13:00 UTC).
inline constexpr Date t0{727016400};

inline const std::string bootA = "6a1f0d3c-2b4e-4c8a-9f7e-0d1c2b3a4e5f";
inline const std::string bootB = "0b9c8d7e-6f5a-4b3c-8d2e-1f0a9b8c7d6e";

// The readings the engine decides from, built up by each test; at t0 nothing is wrong, the machine has been
// up ten days (past every uptime rule) and the engine's state belongs to this boot.
struct EngineInputs {
    ReminderEngine engine;
    Date bootedAt = t0 - 10 * day;
    HealthSnapshot snapshot;
    SwapHistory swap;
    PressureHistory pressure;
    AppMemoryHistory apps;
    std::optional<AfterSleep> afterSleep;

    EngineInputs() {
        engine.rules.physicalMemory = 16 * GiB;
        engine.calendar = Calendar(QTimeZone("Europe/Berlin"));
        engine.state.bootedAt = bootedAt;
        engine.state.bootID = bootA;
    }

    ReminderDecision decideAt(Date now, const std::optional<std::string>& bootID = bootA) {
        snapshot.sampledAt = now;
        snapshot.uptime = now.since(bootedAt);
        return engine.decide(snapshot, swap, pressure, apps, afterSleep, now, bootID);
    }

    void uptimeAtT0(double uptime) {
        bootedAt = t0 - uptime;
        engine.state.bootedAt = bootedAt;
    }
    void criticalFor(double lasted) {
        snapshot.memoryPressure = MemoryPressure::critical;
        pressure = PressureHistory{t0 - lasted, t0 - lasted};
    }
    void warningFor(double lasted) {
        snapshot.memoryPressure = MemoryPressure::warning;
        pressure = PressureHistory{t0 - lasted, std::nullopt};
    }
    void heavySwap(std::uint64_t used) { snapshot.swapUsed = used; }
    // Swap that grew by `growth` over the whole growth span, ending at t0.
    void growingSwap(std::uint64_t growth) {
        swap.samples = {SwapHistory::Sample{t0 - 2700, GiB}, SwapHistory::Sample{t0, GiB + growth}};
    }
    // One quittable app that grew 2 GiB in the last hour to a quarter of all app memory.
    void growingApp() {
        apps = historyOf(
            {trackedApp(QStringLiteral("Browser"), 200,
                        {At{t0.seconds - hour, 2 * GiB}, At{t0.seconds - hour / 2, 3 * GiB}, At{t0.seconds, 4 * GiB}})},
            16 * GiB);
    }
    // One quittable app of 6 GiB that does not grow: large on a 16 GiB machine.
    void largeApp() {
        apps = historyOf(
            {trackedApp(QStringLiteral("Editor"), 300, {At{t0.seconds - hour, 6 * GiB}, At{t0.seconds, 6 * GiB}})},
            12 * GiB);
    }
};

// The culprit growingApp() gives.
inline AppCulprit grownBrowser() {
    return AppCulprit{
        QStringLiteral("Browser"), 200, 4 * GiB, 0.25, AppCulprit::Growth{2 * GiB, 3600, std::nullopt}, false, false};
}

} // namespace tolvenmark::testing
