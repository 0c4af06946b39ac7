/*
 * Derives, for each case of ReminderReason, its health level, whether it is critical, the app it
 * names, a log text and the localized reason the restart history stores. Each method tests the
 * alternatives one by one with as/is and ends in a default, so a new alternative that a method
 * does not test takes that method's default. Quit reasons defer to their MemoryTrouble for level,
 * criticality and history text. Most other cases reuse a HealthReason headline; the after-sleep
 * and scheduled cases use fixed localized text.
 */
#include "reminders/ReminderReason.h"

#include "health/HealthReason.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

// In the order of the variant's alternatives.
constexpr std::string_view reasonNames[] = {"quitApp",   "quitDidntHelp",   "highPressure",  "growingSwap",
                                            "heavySwap", "knownBug",        "updateWaiting", "pressureAfterSleep",
                                            "scheduled", "criticalPressure"};

// Pressure trouble, warning or critical, ranks red; any other memory trouble, such as swap, ranks
// yellow.
HealthLevel troubleLevel(const MemoryTrouble& trouble) {
    return trouble.isPressure() ? HealthLevel::red : HealthLevel::yellow;
}

// Up to 15 significant digits with no trailing zeros, so an uptime of 259200 logs as "259200" and
// 1.5 as "1.5".
std::string number(double value) {
    return QString::number(value, 'g', 15).toStdString();
}

// Builds "name(pid: 42, footprint: 123)", which text() places after the case name.
std::string culpritText(const AppCulprit& culprit) {
    return culprit.name.toStdString() + "(pid: " + std::to_string(culprit.pid) +
           ", footprint: " + std::to_string(culprit.footprint) + ")";
}

} // namespace

// Quit reasons take their trouble's level. After sleep is red only when pressure after waking was
// critical. High and critical pressure are red, Scheduled is green, and swap, known bug and update
// fall through to yellow.
HealthLevel ReminderReason::level() const {
    if (const auto* quit = as<QuitApp>()) {
        return troubleLevel(quit->trouble);
    }
    if (const auto* quit = as<QuitDidntHelp>()) {
        return troubleLevel(quit->trouble);
    }
    if (const auto* afterSleep = as<PressureAfterSleep>()) {
        return afterSleep->afterSleep.pressureAfter == MemoryPressure::critical ? HealthLevel::red
                                                                                : HealthLevel::yellow;
    }
    if (is<HighPressure>() || is<CriticalPressure>()) {
        return HealthLevel::red;
    }
    if (is<Scheduled>()) {
        return HealthLevel::green;
    }
    return HealthLevel::yellow;
}

// The quit reasons are critical only when their trouble is critical pressure; every other case
// except CriticalPressure returns false.
bool ReminderReason::isCritical() const {
    if (const auto* quit = as<QuitApp>()) {
        return quit->trouble.is<MemoryTrouble::CriticalPressure>();
    }
    if (const auto* quit = as<QuitDidntHelp>()) {
        return quit->trouble.is<MemoryTrouble::CriticalPressure>();
    }
    return is<CriticalPressure>();
}

// The pointer is into this reason, so it is valid only while the reason lives unchanged. It is
// null for every case but QuitApp and an after-sleep reminder that has a culprit.
const AppCulprit* ReminderReason::culprit() const {
    if (const auto* quit = as<QuitApp>()) {
        return &quit->culprit;
    }
    if (const auto* afterSleep = as<PressureAfterSleep>()) {
        return afterSleep->culprit ? &*afterSleep->culprit : nullptr;
    }
    return nullptr;
}

// The variant index selects the name, so each alternative needs a name at the same position in
// reasonNames. Without one, a new alternative would index past the array's end.
std::string_view ReminderReason::name() const {
    return reasonNames[value.index()];
}

// Cases without payload, here only CriticalPressure, log just their name.
std::string ReminderReason::text() const {
    if (const auto* quit = as<QuitApp>()) {
        return "quitApp(" + culpritText(quit->culprit) + ", trouble: " + quit->trouble.text() + ")";
    }
    if (const auto* quit = as<QuitDidntHelp>()) {
        return "quitDidntHelp(app: " + quit->app.toStdString() + ", trouble: " + quit->trouble.text() + ")";
    }
    if (const auto* high = as<HighPressure>()) {
        return "highPressure(uptime: " + number(high->uptime) + ")";
    }
    if (const auto* growing = as<GrowingSwap>()) {
        return "growingSwap(growth: " + std::to_string(growing->growth) + ", uptime: " + number(growing->uptime) + ")";
    }
    if (const auto* heavy = as<HeavySwap>()) {
        return "heavySwap(used: " + std::to_string(heavy->used) + ", uptime: " + number(heavy->uptime) + ")";
    }
    if (const auto* bug = as<KnownBug>()) {
        return "knownBug(" + std::string(tolvenmark::name(bug->bug.id)) + ", awake: " + number(bug->awake) + ")";
    }
    if (const auto* update = as<UpdateWaiting>()) {
        return "updateWaiting(update: " + update->update.toStdString() + ", uptime: " + number(update->uptime) + ")";
    }
    if (const auto* afterSleep = as<PressureAfterSleep>()) {
        const AfterSleep& record = afterSleep->afterSleep;
        return "pressureAfterSleep(sleptAt: " + number(record.sleptAt.seconds) +
               ", wokeAt: " + number(record.wokeAt.seconds) +
               ", pressureAfter: " + std::string(tolvenmark::name(record.pressureAfter)) +
               ", culprit: " + (afterSleep->culprit ? culpritText(*afterSleep->culprit) : std::string("none")) + ")";
    }
    if (const auto* scheduled = as<Scheduled>()) {
        return "scheduled(due: " + number(scheduled->due) + ", uptime: " + number(scheduled->uptime) +
               ", memoryIsFine: " + (scheduled->memoryIsFine ? "true" : "false") + ")";
    }
    return std::string(name());
}

// GrowingSwap builds a MemoryTrouble without its growth figure, so the stored reason names no
// amount.
QString ReminderReason::historyReason(const QLocale& locale) const {
    if (const auto* quit = as<QuitApp>()) {
        return quit->trouble.historyReason(locale);
    }
    if (const auto* quit = as<QuitDidntHelp>()) {
        return quit->trouble.historyReason(locale);
    }
    if (is<HighPressure>()) {
        return HealthReason{HealthReason::HighPressure{}}.headline(locale);
    }
    if (is<GrowingSwap>()) {
        return MemoryTrouble{MemoryTrouble::GrowingSwap{}}.historyReason(locale);
    }
    if (const auto* heavy = as<HeavySwap>()) {
        return HealthReason{HealthReason::HeavySwap{heavy->used}}.headline(locale);
    }
    if (const auto* bug = as<KnownBug>()) {
        return HealthReason{HealthReason::KnownBug{bug->bug, bug->awake}}.headline(locale);
    }
    if (const auto* update = as<UpdateWaiting>()) {
        return HealthReason{HealthReason::UpdateWaiting{update->update}}.headline(locale);
    }
    if (is<PressureAfterSleep>()) {
        //: Restart history: why a restart was suggested
        return localized("RestartHistory", "Pressure up overnight");
    }
    if (is<Scheduled>()) {
        //: Restart history: why a restart was suggested
        return localized("RestartHistory", "Scheduled restart");
    }
    // Only CriticalPressure reaches this line, since every other alternative returned above.
    return HealthReason{HealthReason::CriticalPressure{}}.headline(locale);
}

} // namespace tolvenmark
