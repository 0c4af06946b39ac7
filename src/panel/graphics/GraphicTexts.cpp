#include "panel/graphics/GraphicTexts.h"

#include "health/Formatters.h"
#include "support/ListFormat.h"
#include "support/Text.h"

#include <QStringList>
#include <algorithm>

namespace tolvenmark {

namespace {

QString halfHoursText(int halfHours, UnitWidth width, const QLocale& locale) {
    return formatDurationUnits(halfHours * stripSlotSeconds, {DurationUnit::hour, DurationUnit::minute}, width, locale);
}

} // namespace

QString pressureStripTimeAgo(int halfHours, const QLocale& locale) {
    //: Time before now on the pressure strip, e.g. 3 hr ago
    return localized("PressureStrip", "%1 ago").arg(halfHoursText(halfHours, UnitWidth::shortForm, locale));
}

QString pressureStripNow() {
    //: Under the right end of the hover panel's 24-hour pressure strip
    return localized("PressureStrip", "now");
}

QString pressureStripSummary(const PressureSlots& slots, std::optional<MemoryPressure> current, const QLocale& locale) {
    QStringList parts;
    for (const MemoryPressure level : {MemoryPressure::warning, MemoryPressure::critical}) {
        const auto count = static_cast<int>(std::count(slots.begin(), slots.end(), level));
        if (count == 0) {
            continue;
        }
        const QString duration = halfHoursText(count, UnitWidth::wide, locale);
        if (level == MemoryPressure::warning) {
            //: VoiceOver, part of the pressure strip's summary
            parts << localized("PressureStrip", "warning for %1").arg(duration);
        } else {
            //: VoiceOver, part of the pressure strip's summary
            parts << localized("PressureStrip", "critical for %1").arg(duration);
        }
    }
    QString list = formatList(parts, ListKind::conjunction, locale);
    if (parts.isEmpty()) {
        //: VoiceOver, the pressure strip's summary with no warnings
        list = localized("PressureStrip", "no warnings");
    }
    if (!current) {
        //: VoiceOver summary of the pressure strip before a reading
        return localized("PressureStrip", "Memory pressure, last 24 hours: %1").arg(list);
    }
    //: VoiceOver summary of the pressure strip, e.g. …: warning for 2 hours, now normal
    return localized("PressureStrip", "Memory pressure, last 24 hours: %1, now %2")
        .arg(list, locale.toLower(localizedName(*current)));
}

QString swapBarSummary(std::uint64_t used, std::uint64_t threshold, const QLocale& locale) {
    //: VoiceOver summary of the swap bar
    return localized("SwapBar", "Swap used %1. A restart helps above %2.")
        .arg(formatMemoryBytes(used, locale), formatMemoryBytes(threshold, locale));
}

QString uptimeDashesSummary(double uptime, double threshold, const QLocale& locale) {
    //: VoiceOver summary of the uptime dashes
    return localized("UptimeDashes", "Running %1. A restart is suggested after %2.")
        .arg(formatUptime(uptime, locale), formatUptime(threshold, locale));
}

QString awakeBarSummary(double awake, double limit, const QLocale& locale) {
    //: VoiceOver summary of the awake bar
    return localized("AwakeBar", "Awake %1. The bug starts at about %2.")
        .arg(formatUptime(awake, locale), formatUptime(limit, locale));
}

QString pressureStripReadout(const PressureSlots& slots, int index, const QLocale& locale) {
    const int count = static_cast<int>(slots.size());
    QString when = pressureStripTimeAgo(count - 1 - index, locale);
    if (index == count - 1) {
        //: Hover read-out for the current half hour of the pressure strip
        when = localized("PressureStrip", "Now");
    }
    const std::optional<MemoryPressure> slot =
        index >= 0 && index < count ? slots[static_cast<std::size_t>(index)] : std::nullopt;
    QString label;
    if (slot) {
        label = localizedName(*slot);
    } else {
        //: Hover read-out for a half hour Tolvenmark has no reading for
        label = localized("PressureStrip", "No reading");
    }
    //: Hover read-out of a pressure segment, e.g. 3 hr ago · Warning
    return localized("PressureStrip", "%1 · %2").arg(when, label);
}

QString swapBarReadout(std::uint64_t used, std::uint64_t threshold, const QLocale& locale) {
    //: Hover read-out of the swap bar, e.g. Swap 5.3 GB · a restart helps above 4 GB
    return localized("SwapBar", "Swap %1 · a restart helps above %2")
        .arg(formatMemoryBytes(used, locale), formatMemoryBytes(threshold, locale));
}

QString uptimeDashesReadout(double uptime, int dashCount, const QLocale& locale) {
    //: Hover read-out of the uptime dashes, e.g. Running 6 days · restart suggested after 7
    return localized("UptimeDashes", "Running %1 · restart suggested after %2")
        .arg(formatUptime(uptime, locale), locale.toString(dashCount));
}

QString awakeBarReadout(double awake, double limit, const QLocale& locale) {
    //: Hover read-out of the awake bar, e.g. Awake 45 days · the bug starts at about 50 days
    return localized("AwakeBar", "Awake %1 · the bug starts at about %2")
        .arg(formatUptime(awake, locale), formatUptime(limit, locale));
}

} // namespace tolvenmark
