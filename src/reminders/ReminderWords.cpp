#include "reminders/ReminderWords.h"

#include "health/Formatters.h"
#include "reminders/ReminderCopy.h"
#include "support/Text.h"

namespace tolvenmark::reminderwords {

QString size(std::uint64_t bytes, const QLocale& locale) {
    return nonBreaking(formatMemoryBytes(bytes, locale));
}

QString sinceStart(double seconds, const QLocale& locale) {
    constexpr double minute = 60;
    return ReminderCopy::durationText(seconds >= minute ? seconds : minute, locale);
}

QString restartCall(bool now) {
    if (now) {
        //: Reminder call to action, late in the day or when critical
        return localized("ReminderCopy", "Restart now?");
    }
    //: Reminder call to action during the day
    return localized("ReminderCopy", "Restart when you’re ready?");
}

QString evidenceThen(const QString& evidence, const QString& call) {
    //: Reminder line under the headline: the evidence, then what to do, e.g. 9 days running. Restart now?
    return localized("ReminderCopy", "%1 %2").arg(evidence, call);
}

} // namespace tolvenmark::reminderwords
