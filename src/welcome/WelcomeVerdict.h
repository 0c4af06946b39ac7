#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "health/MacOSVersion.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace tolvenmark {

// The one-sentence judgement at the head of the welcome window's preview.
struct WelcomeDiagnosis {
    QString headline; // the header's bold line
    QString verdict;  // the sentence under it; empty before the first reading

    bool operator==(const WelcomeDiagnosis&) const = default;
};

// What the running system is called in a known defect's reason: its macOS version when it has one, else
// `systemName` (a defect is only ever resolved for a macOS version, so this is for stand-in readings).
struct RunningSystemName {
    std::optional<MacOSVersion> macOS;
    QString systemName;

    QString text() const { return macOS ? macOS->displayName() : systemName; }
};

// Why a restart would help, in order, possibly none: critical pressure, else warning pressure held while it
// counts; swap above its threshold; a known defect's warning reached; a waiting update; uptime above its
// threshold unless the defect already spoke.
QStringList welcomeReasons(const HealthSnapshot& snapshot, const HealthThresholds& thresholds,
                           const RunningSystemName& system, const QLocale& locale);

// "Reading this Mac…" before the first reading; else the status headline and either that the machine is
// fine or that a restart would help, with at most the first two reasons.
WelcomeDiagnosis welcomeVerdict(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                                const RunningSystemName& system, const QLocale& locale);

} // namespace tolvenmark
