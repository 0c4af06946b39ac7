#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/graphics/GraphicTexts.h"
#include "reminders/Reminder.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

namespace tolvenmark {

// What the 22-pt miniature of one statistic draws beside a glance reminder, always on the dark notch.
struct MiniSignalShape {
    enum class Kind { cells, bar, dashes };

    Kind kind = Kind::bar;
    double height = 5;
    std::vector<QColor> parts; // the cells or the dashes, left to right
    double fraction = 0;       // the bar's fill
    QColor fill;               // the bar's fill colour

    bool operator==(const MiniSignalShape&) const = default;
};

// The last six slots of pressure, the swap or awake bar, or the uptime dashes. Unlike the panel's dashes,
// the miniature turns yellow only once the whole days of uptime exceed the number of dashes.
MiniSignalShape miniSignalShape(ReminderSignal signal, const std::optional<HealthSnapshot>& snapshot,
                                const HealthThresholds& thresholds, const PressureSlots& pressureDay);

class MiniSignal : public QWidget {
    Q_OBJECT

public:
    explicit MiniSignal(QWidget* parent = nullptr);

    void setContent(ReminderSignal signal, std::optional<HealthSnapshot> snapshot, HealthThresholds thresholds,
                    PressureSlots pressureDay);
    const MiniSignalShape& shape() const { return m_shape; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MiniSignalShape m_shape;
};

} // namespace tolvenmark
