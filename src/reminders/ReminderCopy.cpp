#include "reminders/ReminderCopy.h"

#include "health/Formatters.h"
#include "health/KnownBug.h"
#include "reminders/QuitCopy.h"
#include "reminders/ReminderReason.h"
#include "reminders/ReminderRules.h"
#include "reminders/ReminderWords.h"
#include "support/Calendar.h"
#include "support/Text.h"

#include <algorithm>
#include <cmath>

namespace tolvenmark {

using namespace reminderwords;

namespace {

constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 86400;
constexpr std::uint64_t GiB = 1073741824;
// The display server's memory from which it is the reminder's subject.
constexpr std::uint64_t windowServerLimit = 2 * GiB;
// The swap rise while asleep that the after-sleep reminder mentions.
constexpr std::uint64_t swapRiseWorthSaying = GiB;
// The most days whose seconds a signed 64-bit count holds; longer durations are shown as this.
constexpr double longestDays = 106751991167300.0;

QString uptimeText(double seconds, const QLocale& locale) {
    return nonBreaking(formatUptime(seconds, locale));
}

QString runningText(double uptime, const QLocale& locale) {
    //: Reminder evidence, e.g. 9 days running.
    return localized("ReminderCopy", "%1 running.").arg(uptimeText(uptime, locale));
}

QString installCall(bool now) {
    if (now) {
        //: Reminder call to action for an update, late in the day
        return localized("ReminderCopy", "Install now?");
    }
    //: Reminder call to action for an update by day
    return localized("ReminderCopy", "Install when you’re ready?");
}

ReminderSummary pressureSummary(const QString& state) {
    //: Glance topic for memory pressure
    return {localized("ReminderCopy", "Pressure"), state};
}

ReminderSummary swapSummary(const QString& state) {
    //: Glance topic for swap
    return {localized("ReminderCopy", "Swap"), state};
}

ReminderSummary quitSummary(const QString& app) {
    //: Glance state after Quit, e.g. Safari?
    const QString state = localized("ReminderCopy", "%1?").arg(app);
    //: Glance topic when offering to quit an app
    return {localized("ReminderCopy", "Quit"), state};
}

// Scanning the warning points from the last: the first one reached decides, and only the last point itself
// is the last warning. Without points every warning is the last.
bool isLastWarning(const KnownBug& bug, double awake) {
    if (bug.warnings.empty()) {
        return true;
    }
    for (auto point = bug.warnings.rbegin(); point != bug.warnings.rend(); ++point) {
        if (awake >= *point) {
            return point == bug.warnings.rbegin();
        }
    }
    return false;
}

// The defect's limit in whole days, halves away from zero.
QString limitDays(const KnownBug& bug, const QLocale& locale) {
    const double days = std::round(bug.awakeLimit / day);
    const double held = std::isnan(days) ? 0 : std::clamp(days, -longestDays, longestDays);
    return locale.toString(static_cast<qlonglong>(held));
}

// Makes the reminder of each reason; the display-server variant is applied afterwards.
class Writer {
public:
    explicit Writer(const ReminderCopy& copy) : m_copy(copy), m_locale(copy.locale) {}

    Reminder operator()(const ReminderReason::QuitApp& reason) const {
        return quitReminder(reason.culprit,
                            reason.trouble.isPressure() ? ReminderSignal::pressure : ReminderSignal::swap);
    }

    Reminder operator()(const ReminderReason::QuitDidntHelp& reason) const {
        Reminder reminder;
        const auto& trouble = reason.trouble;
        if (trouble.is<MemoryTrouble::GrowingSwap>()) {
            //: Reminder headline
            reminder.headline = localized("ReminderCopy", "Swap still growing");
            //: Glance state after Swap
            reminder.summary = swapSummary(localized("ReminderCopy", "Still growing"));
        } else if (const auto* heavy = trouble.as<MemoryTrouble::HeavySwap>()) {
            const QString used = size(heavy->used, m_locale);
            //: Reminder headline, e.g. Swap still at 6 GB
            reminder.headline = localized("ReminderCopy", "Swap still at %1").arg(used);
            //: Glance state after Swap, e.g. Still 6 GB
            reminder.summary = swapSummary(localized("ReminderCopy", "Still %1").arg(used));
        } else if (trouble.is<MemoryTrouble::HighPressure>()) {
            //: Reminder headline
            reminder.headline = localized("ReminderCopy", "Memory pressure still yellow");
            //: Glance state after Pressure
            reminder.summary = pressureSummary(localized("ReminderCopy", "Still yellow"));
        } else {
            //: Reminder headline
            reminder.headline = localized("ReminderCopy", "Memory pressure still red");
            //: Glance state after Pressure
            reminder.summary = pressureSummary(localized("ReminderCopy", "Still red"));
        }
        //: Reminder evidence after quitting an app didn’t help, e.g. Even after quitting Safari.
        const QString evidence = localized("ReminderCopy", "Even after quitting %1.").arg(reason.app);
        reminder.line =
            evidenceThen(evidence, restartCall(m_copy.isLate || trouble.is<MemoryTrouble::CriticalPressure>()));
        reminder.signal = trouble.isPressure() ? ReminderSignal::pressure : ReminderSignal::swap;
        reminder.isAboutMemory = true;
        return reminder;
    }

    Reminder operator()(const ReminderReason::HighPressure& reason) const {
        QString evidence;
        if (m_copy.pressure.warningSince) {
            const QString lasted = sinceStart(m_copy.now.since(*m_copy.pressure.warningSince), m_locale);
            //: Reminder evidence under Memory pressure yellow, e.g. For 3 hours, 12 days running.
            evidence =
                localized("ReminderCopy", "For %1, %2 running.").arg(lasted, uptimeText(reason.uptime, m_locale));
        } else {
            evidence = runningText(reason.uptime, m_locale);
        }
        //: Glance state after Pressure
        const QString state = localized("ReminderCopy", "Yellow");
        //: Reminder headline
        return memoryReminder(localized("ReminderCopy", "Memory pressure yellow"),
                              evidenceThen(evidence, restartCall(m_copy.isLate)), pressureSummary(state),
                              ReminderSignal::pressure);
    }

    Reminder operator()(const ReminderReason::GrowingSwap& reason) const {
        //: Reminder evidence under Swap growing, e.g. Up 1.4 GB in the last hour, 5 days running.
        const QString evidence = localized("ReminderCopy", "Up %1 in the last hour, %2 running.")
                                     .arg(size(reason.growth, m_locale), uptimeText(reason.uptime, m_locale));
        //: Glance state after Swap
        const QString state = localized("ReminderCopy", "Growing");
        //: Reminder headline
        return memoryReminder(localized("ReminderCopy", "Swap growing"),
                              evidenceThen(evidence, restartCall(m_copy.isLate)), swapSummary(state),
                              ReminderSignal::swap);
    }

    Reminder operator()(const ReminderReason::HeavySwap& reason) const {
        const QString used = size(reason.used, m_locale);
        //: Reminder headline, e.g. Swap at 6 GB
        return memoryReminder(localized("ReminderCopy", "Swap at %1").arg(used),
                              evidenceThen(runningText(reason.uptime, m_locale), restartCall(m_copy.isLate)),
                              swapSummary(used), ReminderSignal::swap);
    }

    Reminder operator()(const ReminderReason::KnownBug& reason) const {
        const bool last = isLastWarning(reason.bug, reason.awake);
        const QString system = nonBreaking(m_copy.macOS ? m_copy.macOS->displayName() : m_copy.systemName);
        const QString days = limitDays(reason.bug, m_locale);
        Reminder reminder;
        //: Reminder headline when a known macOS bug is near, e.g. Awake 45 days
        reminder.headline = localized("ReminderCopy", "Awake %1").arg(uptimeText(reason.awake, m_locale));
        // Both lines have a no-break space before the dash.
        if (last) {
            //: Reminder line under Awake 48 days, at the last warning, e.g. macOS 26.3 stops opening new
            //: connections at about 50 — restart today?
            reminder.line = localized("ReminderCopy", "%1 stops opening new connections at about %2 — restart today?")
                                .arg(system, days);
            //: Glance state for a known macOS bug at its last warning, after Known bug
            reminder.summary.state = localized("ReminderCopy", "Today");
        } else {
            //: Reminder line under Awake 45 days, e.g. macOS 26.3 stops opening new connections at about 50 —
            //: restart this week?
            reminder.line =
                localized("ReminderCopy", "%1 stops opening new connections at about %2 — restart this week?")
                    .arg(system, days);
            //: Glance state for a known macOS bug, after Known bug
            reminder.summary.state = localized("ReminderCopy", "This week");
        }
        //: Glance topic for a known macOS bug
        reminder.summary.topic = localized("ReminderCopy", "Known bug");
        reminder.signal = ReminderSignal::awake;
        return reminder;
    }

    Reminder operator()(const ReminderReason::UpdateWaiting& reason) const {
        Reminder reminder;
        //: Reminder headline, e.g. macOS 27.1 waiting
        reminder.headline = localized("ReminderCopy", "%1 waiting").arg(nonBreaking(reason.update));
        reminder.line = evidenceThen(runningText(reason.uptime, m_locale), installCall(m_copy.isLate));
        //: Glance topic for a macOS update waiting
        reminder.summary = {localized("ReminderCopy", "Update"),
                            reason.update.section(QLatin1Char('('), 0, 0).trimmed()};
        reminder.signal = ReminderSignal::uptime;
        reminder.update = UpdateOffer::suggested(reason.update);
        return reminder;
    }

    Reminder operator()(const ReminderReason::PressureAfterSleep& reason) const {
        if (reason.culprit) {
            return quitReminder(*reason.culprit, ReminderSignal::pressure);
        }
        const AfterSleep& sleep = reason.afterSleep;
        QString headline;
        if (sleep.pressureAfter == MemoryPressure::critical) {
            //: Reminder headline after a long sleep
            headline = localized("ReminderCopy", "Memory pressure went red overnight");
        } else {
            //: Reminder headline after a long sleep
            headline = localized("ReminderCopy", "Memory pressure went yellow overnight");
        }
        // A no-break space before the dash.
        //: Reminder call to action after memory pressure jumped while the Mac slept
        const QString call = localized("ReminderCopy", "A restart usually clears it — tonight?");
        QString line = call;
        // Swap that shrank while asleep is no rise.
        if (sleep.swapAfter > sleep.swapBefore && sleep.swapAfter - sleep.swapBefore >= swapRiseWorthSaying) {
            //: Reminder evidence after a long sleep, e.g. Swap up 3 GB while it slept.
            const QString evidence = localized("ReminderCopy", "Swap up %1 while it slept.")
                                         .arg(size(sleep.swapAfter - sleep.swapBefore, m_locale));
            line = evidenceThen(evidence, call);
        }
        //: Glance state after Pressure, after a long sleep
        const QString state = localized("ReminderCopy", "Up overnight");
        return memoryReminder(headline, line, pressureSummary(state), ReminderSignal::pressure);
    }

    Reminder operator()(const ReminderReason::Scheduled& reason) const {
        Reminder reminder;
        //: Reminder headline for a reminder on a schedule
        reminder.headline = localized("ReminderCopy", "Scheduled restart");
        //: Reminder evidence under Scheduled restart, e.g. It’s been 10 days, as you asked.
        const QString evidence =
            localized("ReminderCopy", "It’s been %1, as you asked.").arg(uptimeText(reason.uptime, m_locale));
        QString then;
        if (reason.memoryIsFine) {
            //: Reminder line after the evidence, for a reminder on a schedule while memory is fine
            then = localized("ReminderCopy", "Memory looks fine, so this one’s optional.");
        } else {
            then = restartCall(m_copy.isLate);
        }
        reminder.line = evidenceThen(evidence, then);
        //: Glance state after Restart, on a schedule
        const QString state = localized("ReminderCopy", "Scheduled");
        //: Glance topic for a reminder on a schedule
        reminder.summary = {localized("ReminderCopy", "Restart"), state};
        reminder.signal = ReminderSignal::uptime;
        return reminder;
    }

    Reminder operator()(const ReminderReason::CriticalPressure&) const {
        QString evidence;
        if (m_copy.pressure.criticalSince) {
            const QString lasted = sinceStart(m_copy.now.since(*m_copy.pressure.criticalSince), m_locale);
            //: Reminder evidence under Memory pressure red, e.g. For 20 minutes.
            evidence = localized("ReminderCopy", "For %1.").arg(lasted);
        } else {
            //: Reminder evidence under Memory pressure red: programs lose time waiting for memory
            evidence = localized("ReminderCopy", "Programs stall waiting for memory.");
        }
        //: Glance state after Pressure
        const QString state = localized("ReminderCopy", "Red");
        //: Reminder headline
        return memoryReminder(localized("ReminderCopy", "Memory pressure red"),
                              evidenceThen(evidence, restartCall(true)), pressureSummary(state),
                              ReminderSignal::pressure);
    }

private:
    static Reminder memoryReminder(QString headline, QString line, ReminderSummary summary, ReminderSignal signal) {
        Reminder reminder;
        reminder.headline = std::move(headline);
        reminder.line = std::move(line);
        reminder.summary = std::move(summary);
        reminder.signal = signal;
        reminder.isAboutMemory = true;
        return reminder;
    }

    Reminder quitReminder(const AppCulprit& culprit, ReminderSignal signal) const {
        QuitCopy words = QuitCopy::of(culprit, m_locale);
        Reminder reminder =
            memoryReminder(std::move(words.headline), std::move(words.line), quitSummary(culprit.name), signal);
        reminder.appToQuit = culprit.target();
        return reminder;
    }

    const ReminderCopy& m_copy;
    const QLocale& m_locale;
};

bool mayBlameWindowServer(const ReminderReason& reason) {
    return reason.is<ReminderReason::HighPressure>() || reason.is<ReminderReason::GrowingSwap>() ||
           reason.is<ReminderReason::HeavySwap>() || reason.is<ReminderReason::CriticalPressure>();
}

} // namespace

Reminder ReminderCopy::reminder(const ReminderReason& reason) const {
    Reminder reminder = std::visit(Writer(*this), reason.value);
    if (mayBlameWindowServer(reason) && windowServer && *windowServer >= windowServerLimit) {
        QString server = windowServerName;
        if (server.isEmpty()) {
            //: Stands for the display server's process name when it is unknown, as in Display server at 7 GB
            server = localized("ReminderCopy", "Display server");
        }
        //: Reminder headline: the display server's process and its memory, e.g. Xorg at 7 GB
        reminder.headline = localized("ReminderCopy", "%1 at %2").arg(server, size(*windowServer, locale));
        //: Reminder evidence under Xorg at 7 GB (the display server)
        const QString evidence = localized("ReminderCopy", "It draws your screen.");
        reminder.line = evidenceThen(evidence, restartCall(isLate || reason.is<ReminderReason::CriticalPressure>()));
    }
    return reminder;
}

QString ReminderCopy::culpritEvidence(const AppCulprit& culprit, const QLocale& locale) {
    return QuitCopy::evidence(culprit, locale);
}

QString ReminderCopy::knownBugEvidence(const KnownBug& bug, const MacOSVersion& macOS, const QLocale& locale) {
    return knownBugEvidence(bug, macOS.displayName(), locale);
}

QString ReminderCopy::knownBugEvidence(const KnownBug& bug, const QString& systemName, const QLocale& locale) {
    //: Hover panel evidence for a known macOS bug, e.g. macOS 26.3 stops opening new connections at about 50 days
    //: awake.
    return localized("ReminderCopy", "%1 stops opening new connections at about %2 days awake.")
        .arg(systemName, limitDays(bug, locale));
}

QString ReminderCopy::durationText(double seconds, const QLocale& locale) {
    const double held = std::isnan(seconds) ? 0 : std::clamp(seconds, -longestDays * day, longestDays * day);
    const double magnitude = std::fabs(held);
    const double sign = held < 0 ? -1 : 1;
    long long amount = 0;
    DurationUnit unit = DurationUnit::minute;
    if (magnitude >= day) {
        amount = static_cast<long long>(sign * std::floor(magnitude / day));
        unit = DurationUnit::day;
    } else if (magnitude >= hour) {
        amount = static_cast<long long>(sign * std::floor(magnitude / hour));
        unit = DurationUnit::hour;
    } else {
        amount = static_cast<long long>(sign * std::floor(magnitude / minute));
    }
    return nonBreaking(formatDuration(amount, unit, locale));
}

bool ReminderCopy::isLateAt(Date now, const ReminderRules& rules, const Calendar& calendar) {
    const auto minutes = [](const QTime& time) { return time.isValid() ? time.hour() * 60 + time.minute() : 0; };
    const int at = minutes(calendar.timeOfDay(now));
    const int evening = minutes(rules.snoozeEvening);
    const int morning = minutes(rules.snoozeMorning);
    if (evening < morning) {
        return evening <= at && at < morning;
    }
    if (morning < evening) {
        return at >= evening || at < morning;
    }
    return false;
}

} // namespace tolvenmark
