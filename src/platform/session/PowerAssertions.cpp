/*
 * Turns logind and GNOME session inhibitors into PowerAssertion entries grouped by holder pid,
 * appending to whatever the map already holds. Each entry leaves its level unset, which counts as
 * held.
 */
#include "platform/session/PowerAssertions.h"

#include <QStringList>

namespace tolvenmark {

namespace {

PowerAssertion held(const char16_t* type, const QString& name, const QString& processName) {
    return PowerAssertion{QString::fromUtf16(type), name, std::nullopt, processName};
}

} // namespace

void addLogindInhibitors(AssertionsByProcess& assertions, const std::vector<LogindInhibitor>& inhibitors,
                         const std::function<std::optional<std::string>(std::int32_t)>& commandName) {
    for (const auto& inhibitor : inhibitors) {
        // Exact match, so "delay" and any other mode are skipped.
        if (inhibitor.mode != u"block") {
            continue;
        }
        // "sleep:idle:handle-lid-switch" yields both kinds; a lock of only "shutdown" is skipped.
        const QStringList what = inhibitor.what.split(QLatin1Char(':'));
        const bool idle = what.contains(QStringLiteral("idle"));
        const bool sleep = what.contains(QStringLiteral("sleep"));
        if (!idle && !sleep) {
            continue;
        }
        // A pid beyond the signed range names no process we could ask about.
        const auto pid = inhibitor.pid <= 0x7FFFFFFFU ? static_cast<std::int32_t>(inhibitor.pid) : 0;
        // Pid 0, whether reported as such or out of range, skips the lookup. That case, an empty
        // lookup or a gone process falls back to the lock's who.
        const auto command = pid > 0 && commandName ? commandName(pid) : std::nullopt;
        const QString processName = command ? QString::fromStdString(*command) : inhibitor.who;
        // Out-of-range pids join the pid 0 list.
        auto& list = assertions[pid];
        // A lock of both kinds gives two entries, the display one first.
        if (idle) {
            list.push_back(held(PowerAssertion::preventDisplaySleep, inhibitor.why, processName));
        }
        if (sleep) {
            list.push_back(held(PowerAssertion::preventSystemSleep, inhibitor.why, processName));
        }
    }
}

void addSessionInhibitors(AssertionsByProcess& assertions, const std::vector<SessionInhibitor>& inhibitors) {
    for (const auto& inhibitor : inhibitors) {
        // Only the idle bit counts: flags 12 gives one display entry, flags 4 none.
        if ((inhibitor.flags & SessionInhibitor::idleFlag) != 0) {
            assertions[0].push_back(held(PowerAssertion::preventDisplaySleep, inhibitor.reason, inhibitor.appId));
        }
    }
}

} // namespace tolvenmark
