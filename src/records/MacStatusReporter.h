#pragma once

#include "records/MacHealth.h"
#include "records/MacStatus.h"
#include "support/Calendar.h"
#include "support/Date.h"
#include "support/StoredFile.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tolvenmark {

class HealthMonitor;
class ReminderControl;

// Sums up the monitor's reading and the reminder scheduler's decision in one status, writes it to "Status.json"
// whenever it changed, and serves the scriptable actions. Main thread only.
class MacStatusReporter : public QObject {
    Q_OBJECT

public:
    // The clock, calendar and locale, each the user's when left as they are. The locale is asked for at every
    // use, so it follows the user's settings as the default calendar does.
    struct Dependencies {
        Clock now;
        Calendar calendar;
        std::function<QLocale()> locale;
    };

    // `health` and `reminders` must outlive the reporter. Without a file nothing is written.
    MacStatusReporter(HealthMonitor& health, ReminderControl& reminders, std::optional<QString> file,
                      Dependencies dependencies = {}, QObject* parent = nullptr);

    HealthMonitor& health() const { return *m_health; }
    ReminderControl& reminders() const { return *m_reminders; }
    std::optional<QString> file() const { return m_file ? std::optional(m_file->path()) : std::nullopt; }
    // The last status written successfully.
    const std::optional<MacStatus>& written() const { return m_written; }

    // Once: rewrites the file after every change of what the status is made of, and writes it at once.
    void start();

    // The status now; none before the monitor's first reading.
    std::optional<MacStatus> build() const;
    // Writes the status when it differs from the last one written; a failed write is tried again next time.
    void refresh();
    // Writes "Status.json"; false when there is no file or the write failed (logged).
    bool write(const MacStatus& status);

    // "Up 12 days. Memory pressure yellow, swap 5.3 GB. Restart suggested."; none when the status lacks its
    // uptime, pressure or swap.
    std::optional<QString> spokenSummary(const MacStatus& status) const;
    // Snoozes the reminders and says until when.
    QString snooze(SnoozeDuration duration);

private:
    HealthMonitor* m_health;
    ReminderControl* m_reminders;
    std::optional<StoredFile> m_file;
    Clock m_now;
    Calendar m_calendar;
    std::function<QLocale()> m_locale;
    std::optional<MacStatus> m_written;
    bool m_isStarted = false;
};

} // namespace tolvenmark
