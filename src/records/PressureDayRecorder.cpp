/*
 * Keeps a PressureDay in step with the health monitor. Each snapshot change records the snapshot's
 * memory pressure, at the clock's time, into a copy of the day. The copy then replaces the stored
 * day through assignIfChanged, which emits dayChanged. The file is rewritten only when the slot
 * map differs. timeline works on its own copy, so previewing a pressure never alters the stored
 * day or the file.
 */
#include "records/PressureDayRecorder.h"

#include "health/HealthMonitor.h"
#include "records/RecordFile.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"
#include "support/Observable.h"

namespace tolvenmark {

// A null clock falls back to systemNow, so m_now can always be called.
PressureDayRecorder::PressureDayRecorder(HealthMonitor& health, std::optional<QString> file,
                                         std::optional<PressureDay> day, Clock now, QObject* parent)
    : QObject(parent), m_health(&health), m_file(std::move(file)), m_now(now ? std::move(now) : systemNow) {
    // A given day is used instead of the file, and the file is not read then, though later saves
    // still write to it when one is set.
    if (day) {
        m_day = std::move(*day);
    } else {
        load();
    }
}

std::optional<QString> PressureDayRecorder::defaultFile(const AppFiles& files) {
    return appFileLocation(fileName, files);
}

void PressureDayRecorder::start() {
    // The guard keeps a second start from adding a second watcher and a second initial reading.
    if (m_isStarted) {
        return;
    }
    m_isStarted = true;
    observe(this, [this] { record(); }).watch(m_health, &HealthMonitor::snapshotChanged);
    record();
}

// Example: with a 60-second monitor interval, readings up to 360 seconds apart fill the half hours
// between them.
double PressureDayRecorder::maxGap() const {
    return m_health->interval() + gapAllowance;
}

void PressureDayRecorder::record() {
    const auto& snapshot = m_health->snapshot();
    if (!snapshot) {
        return;
    }
    // Recording into a copy keeps the old slots for the comparison that decides whether to save.
    PressureDay day = m_day;
    day.record(snapshot->memoryPressure, m_now(), maxGap());
    const bool slotsChanged = day.slots != m_day.slots;
    assignIfChanged(m_day, std::move(day), this, &PressureDayRecorder::dayChanged);
    // A reading that only moves the latest one is not written: the file changes at most once a half hour.
    if (slotsChanged) {
        save();
    }
}

// Uses the same clock reading for both recording and building the timeline, so the preview's last
// cell is the half hour `current` was put in.
PressureDay::Timeline PressureDayRecorder::timeline(std::optional<MemoryPressure> current) const {
    PressureDay day = m_day;
    const Date now = m_now();
    if (current) {
        day.record(*current, now, maxGap());
    }
    return day.timeline(now);
}

void PressureDayRecorder::load() {
    if (!m_file) {
        return;
    }
    auto loaded =
        loadJsonFile<PressureDay>(*m_file, decodePressureDay, logHistory(), "Couldn't read the pressure history");
    if (loaded) {
        assignIfChanged(m_day, std::move(*loaded), this, &PressureDayRecorder::dayChanged);
    }
}

bool PressureDayRecorder::save() {
    if (!m_file) {
        return false;
    }
    return saveTextFile(
        *m_file, [this] { return json::encodeText(encodePressureDay(m_day)); }, logHistory(),
        "Couldn't save the pressure history");
}

} // namespace tolvenmark
