#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/graphics/GraphicTexts.h"
#include "reminders/Reminder.h"

#include <QFont>
#include <QSizeF>
#include <QWidget>
#include <optional>

namespace tolvenmark {

class MiniSignal;

// The width a text takes at 13 pt in the panel font at `weight`, rounded up to a whole point.
double measuredTextWidth(const QString& text, QFont::Weight weight);

// Each side of the notch in the glance: room for the topic with its signal, or for the state (cut at 130),
// whichever is wider, rounded up.
double glanceSideWidth(double topicWidth, double stateWidth);

// A reminder as one line of text without buttons: its topic with the miniature of its signal, then its
// state. On a notch screen the two sit left and right of the notch (`notchSize`), each side as wide as the
// wider one needs; in the pill they follow each other. Read as one element, the reminder's label.
class ReminderGlance : public QWidget {
    Q_OBJECT

public:
    static constexpr double maxStateWidth = 130;

    ReminderGlance(Reminder reminder, std::optional<HealthSnapshot> snapshot, HealthThresholds thresholds,
                   PressureSlots pressureDay, std::optional<QSizeF> notchSize, QWidget* parent = nullptr);

    const Reminder& reminder() const { return m_reminder; }
    void setReadings(std::optional<HealthSnapshot> snapshot, HealthThresholds thresholds, PressureSlots pressureDay);

    // The side width on a notch; none in the pill.
    std::optional<double> sideWidth() const;
    // The state as drawn: cut in the middle when wider than 130.
    QString shownState() const;
    QRectF topicRect() const;
    QRectF stateRect() const;
    MiniSignal& signal() const { return *m_signal; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout;
    Layout layout() const;

    Reminder m_reminder;
    std::optional<QSizeF> m_notchSize;
    MiniSignal* m_signal;
};

} // namespace tolvenmark
