#include "records/MacStatus.h"

#include "records/RecordFile.h"
#include "support/Calendar.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

QString appOrUnknown(const std::optional<QString>& app) {
    if (app) {
        return *app;
    }
    //: Mac status, when the app's name isn't known
    return localized("MacStatus", "an app");
}

} // namespace

std::string_view rawValue(MacStatus::Verdict verdict) {
    switch (verdict) {
    case MacStatus::Verdict::allGood:
        return "allGood";
    case MacStatus::Verdict::quit:
        return "quit";
    case MacStatus::Verdict::restart:
        return "restart";
    case MacStatus::Verdict::snoozed:
        return "snoozed";
    case MacStatus::Verdict::watching:
        return "watching";
    }
    return "unknown";
}

std::string_view rawValue(MacStatus::Level level) {
    switch (level) {
    case MacStatus::Level::green:
        return "green";
    case MacStatus::Level::yellow:
        return "yellow";
    case MacStatus::Level::red:
        return "red";
    }
    return "unknown";
}

std::string_view rawValue(MacStatus::Pressure pressure) {
    switch (pressure) {
    case MacStatus::Pressure::normal:
        return "normal";
    case MacStatus::Pressure::warning:
        return "warning";
    case MacStatus::Pressure::critical:
        return "critical";
    }
    return "unknown";
}

QString summaryPhrase(MacStatus::Pressure pressure) {
    switch (pressure) {
    case MacStatus::Pressure::normal:
        //: Mac status in Shortcuts and the command line
        return localized("MacStatus", "memory pressure green");
    case MacStatus::Pressure::warning:
        //: Mac status in Shortcuts and the command line
        return localized("MacStatus", "memory pressure yellow");
    case MacStatus::Pressure::critical:
        //: Mac status in Shortcuts and the command line
        return localized("MacStatus", "memory pressure red");
    }
    return {};
}

QString sentencePhrase(MacStatus::Pressure pressure) {
    switch (pressure) {
    case MacStatus::Pressure::normal:
        //: Mac status in Shortcuts, starting a sentence
        return localized("MacStatus", "Memory pressure green");
    case MacStatus::Pressure::warning:
        //: Mac status in Shortcuts, starting a sentence
        return localized("MacStatus", "Memory pressure yellow");
    case MacStatus::Pressure::critical:
        //: Mac status in Shortcuts, starting a sentence
        return localized("MacStatus", "Memory pressure red");
    }
    return {};
}

QString snoozePhrase(const Snooze& snooze, Date now, const Calendar& calendar, const QLocale& locale) {
    if (snooze.isTonight()) {
        //: VoiceOver, while the Tonight snooze waits for a break on the charger
        return localized("MacStatus", "Snoozed for tonight, when you’re away");
    }
    const QString time = snoozeTimeText(snooze.until, calendar, locale);
    // Only the next calendar day is "tomorrow": after a long sleep the end of a snooze can lie on an earlier day.
    if (calendar.day(snooze.until) == calendar.day(now).addDays(1)) {
        //: VoiceOver, e.g. Snoozed until 8 PM tomorrow
        return localized("MacStatus", "Snoozed until %1 tomorrow").arg(time);
    }
    //: VoiceOver, e.g. Snoozed until 8 PM
    return localized("MacStatus", "Snoozed until %1").arg(time);
}

std::optional<QString> MacStatus::fileURL(const AppFiles& files) {
    return appFileLocation(fileName, files);
}

QString MacStatus::verdictPhrase(const std::optional<Snooze>& snooze, Date now, const Calendar& calendar,
                                 const QLocale& locale) const {
    switch (verdict) {
    case Verdict::allGood:
        //: Mac status verdict in Shortcuts and the command line
        return localized("MacStatus", "All good");
    case Verdict::quit:
        //: Mac status verdict in Shortcuts and the command line, e.g. Quit Safari suggested
        return localized("MacStatus", "Quit %1 suggested").arg(appOrUnknown(quitApp));
    case Verdict::restart:
        //: Mac status verdict in Shortcuts and the command line
        return localized("MacStatus", "Restart suggested");
    case Verdict::watching:
        //: Mac status verdict in Shortcuts and the command line, e.g. Waiting to see if quitting Safari helped
        return localized("MacStatus", "Waiting to see if quitting %1 helped").arg(appOrUnknown(quitApp));
    case Verdict::snoozed:
        break;
    }
    if (snooze) {
        return snoozePhrase(*snooze, now, calendar, locale);
    }
    if (snoozedUntil) {
        return snoozePhrase(Snooze{now, *snoozedUntil, std::nullopt}, now, calendar, locale);
    }
    //: Mac status verdict in Shortcuts and the command line
    return localized("MacStatus", "Snoozed");
}

} // namespace tolvenmark
