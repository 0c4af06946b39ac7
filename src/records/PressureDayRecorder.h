#pragma once

#include "records/PressureDay.h"
#include "support/AppFiles.h"
#include "support/Date.h"

#include <QObject>
#include <QString>
#include <optional>

namespace tolvenmark {

class HealthMonitor;

// Keeps the one live pressure day: records the monitor's pressure after every new snapshot and saves
// "Pressure History.json" whenever a half-hour slot changed. Main thread only.
class PressureDayRecorder : public QObject {
    Q_OBJECT

public:
    static inline const QString fileName = QStringLiteral("Pressure History.json");
    // A gap between two readings up to the poll interval plus this still counts as one stretch.
    static constexpr double gapAllowance = 300;

    // Loads `file` unless a day is given. `health` must outlive the recorder. Without a file nothing is read or
    // written.
    PressureDayRecorder(HealthMonitor& health, std::optional<QString> file, std::optional<PressureDay> day,
                        Clock now = systemNow, QObject* parent = nullptr);

    // "Pressure History.json" beside the restart history; none when there is no folder for the app's files.
    static std::optional<QString> defaultFile(const AppFiles& files = AppFiles());

    // Notifies only when it changed, which is at every reading (the latest reading moves).
    const PressureDay& day() const { return m_day; }
    std::optional<QString> file() const { return m_file ? std::optional(m_file->path()) : std::nullopt; }

    // Once: records after every change of the monitor's snapshot, and at once.
    void start();

    // Records the monitor's current pressure; saves when a slot changed. Nothing without a snapshot.
    void record();

    // The 48 cells the day would have with `current` recorded now; stores nothing. Depends on the day and, with a
    // `current`, on the monitor's interval.
    PressureDay::Timeline timeline(std::optional<MemoryPressure> current) const;

    void load();
    // Writes the day whole; false when there is no file or the write failed (logged).
    bool save();

Q_SIGNALS:
    void dayChanged();

private:
    double maxGap() const;

    PressureDay m_day;
    HealthMonitor* m_health;
    std::optional<StoredFile> m_file;
    Clock m_now;
    bool m_isStarted = false;
};

} // namespace tolvenmark
