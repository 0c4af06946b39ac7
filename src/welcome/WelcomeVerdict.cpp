#include "welcome/WelcomeVerdict.h"

#include "health/Formatters.h"
#include "health/StatusHeadline.h"
#include "support/ListFormat.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

constexpr qsizetype reasonsShown = 2;

} // namespace

QStringList welcomeReasons(const HealthSnapshot& snapshot, const HealthThresholds& thresholds,
                           const RunningSystemName& system, const QLocale& locale) {
    QStringList reasons;
    if (snapshot.memoryPressure == MemoryPressure::critical) {
        //: Welcome window verdict, a reason
        reasons << localized("WelcomeVerdict", "memory pressure at critical");
    } else if (snapshot.memoryPressure == MemoryPressure::warning && thresholds.countsHighPressure &&
               snapshot.highPressureHeld) {
        //: Welcome window verdict, a reason
        reasons << localized("WelcomeVerdict", "memory pressure at warning");
    }
    if (snapshot.swapUsed > thresholds.swapUsed) {
        //: Welcome window verdict, a reason, e.g. 4.1 GB of swap
        reasons << localized("WelcomeVerdict", "%1 of swap").arg(formatMemoryBytes(snapshot.swapUsed, locale));
    }
    const bool nearKnownBug = snapshot.knownBugWarning().has_value();
    if (nearKnownBug) {
        //: Welcome window verdict, a reason, e.g. 45 days awake, near a known macOS 26.3 bug
        reasons << localized("WelcomeVerdict", "%1 awake, near a known %2 bug")
                       .arg(formatUptime(snapshot.awake, locale), system.text());
    }
    if (snapshot.pendingUpdate) {
        //: Welcome window verdict, a reason, e.g. macOS 27.1 waiting to install
        reasons << localized("WelcomeVerdict", "%1 waiting to install").arg(*snapshot.pendingUpdate);
    }
    if (!nearKnownBug && snapshot.uptime > thresholds.uptime) {
        //: Welcome window verdict, a reason, e.g. 12 days up
        reasons << localized("WelcomeVerdict", "%1 up").arg(formatUptime(snapshot.uptime, locale));
    }
    return reasons;
}

WelcomeDiagnosis welcomeVerdict(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                                const RunningSystemName& system, const QLocale& locale) {
    if (!snapshot) {
        //: Welcome window, before the first reading
        return {localized("WelcomeVerdict", "Reading this computer…"), QString()};
    }
    const QString headline = statusHeadline(snapshot, snapshot->reason(thresholds), locale);
    const QStringList reasons = welcomeReasons(*snapshot, thresholds, system, locale);
    if (reasons.isEmpty()) {
        //: Welcome window verdict on a healthy Mac
        return {headline, localized("WelcomeVerdict", "Right now, your computer is fine. Tolvenmark will say when that "
                                                      "changes.")};
    }
    const QString listed = formatList(reasons.mid(0, reasonsShown), ListKind::conjunction, locale);
    //: Welcome window verdict, e.g. Right now, a restart would help: 4.1 GB of swap and 12 days up.
    return {headline, localized("WelcomeVerdict", "Right now, a restart would help: %1.").arg(listed)};
}

} // namespace tolvenmark
