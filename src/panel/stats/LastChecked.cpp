#include "panel/stats/LastChecked.h"

#include "panel/kit/AccessibleElement.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"
#include "support/Text.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr double fontSize = 11;
constexpr double minute = 60;

} // namespace

LastChecked::LastChecked(Surface& surface, Clock now, TaskScheduling scheduling, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_now(std::move(now)),
      m_scheduling(scheduling.afterThroughSuspend ? std::move(scheduling) : TaskScheduling::mainThread(this)) {
    repaintOnChange(surface, this);
    makeAccessibleElement(this);
    updateAccessibleName();
}

LastChecked::~LastChecked() {
    m_redraw.cancel();
}

QString LastChecked::text(Date date, Date now, const QLocale& locale) {
    const double elapsed = now.since(date);
    if (!(elapsed >= minute)) {
        //: Hover panel footer, under a minute after a reading
        return localized("LastChecked", "Checked just now");
    }
    const QString ago = formatDurationUnits(elapsed, {DurationUnit::day, DurationUnit::hour, DurationUnit::minute},
                                            UnitWidth::shortForm, locale, 1);
    //: Hover panel footer, e.g. Checked 2 min ago
    return localized("LastChecked", "Checked %1 ago").arg(ago);
}

void LastChecked::setDate(Date date) {
    if (date == m_date) {
        return;
    }
    m_date = date;
    update();
    updateAccessibleName();
    if (isVisible()) {
        scheduleRedraw();
    }
}

QString LastChecked::currentText() const {
    return text(m_date, m_now(), QLocale());
}

void LastChecked::scheduleRedraw() {
    m_redraw.cancel();
    // The next whole minute after the reading that is still ahead.
    const double elapsed = std::max(m_now().since(m_date), 0.0);
    const double next = (std::floor(elapsed / minute) + 1) * minute;
    m_redraw = m_scheduling.afterThroughSuspend(next - elapsed, [this] {
        update();
        updateAccessibleName();
        scheduleRedraw();
    });
}

void LastChecked::updateAccessibleName() {
    // Painted text has no name of its own: this one reads as drawn.
    if (const QString text = currentText(); text != accessibleName()) {
        setAccessibleName(text);
    }
}

QSize LastChecked::sizeHint() const {
    const QFontMetrics metrics(panelFont(fontSize));
    return {metrics.horizontalAdvance(currentText()), metrics.height()};
}

void LastChecked::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(panelFont(fontSize));
    painter.setPen(m_surface.ink(0.4));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, currentText());
}

void LastChecked::showEvent(QShowEvent* event) {
    updateAccessibleName();
    scheduleRedraw();
    QWidget::showEvent(event);
}

void LastChecked::hideEvent(QHideEvent* event) {
    // Nothing is redrawn while hidden; showing again reads the clock anew.
    m_redraw.cancel();
    QWidget::hideEvent(event);
}

} // namespace tolvenmark
