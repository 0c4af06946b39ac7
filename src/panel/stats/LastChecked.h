#pragma once

#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QLocale>
#include <QWidget>

namespace tolvenmark {

class Surface;

// When the reading was taken: "Checked just now" for a minute, then "Checked 2 min ago" in one unit, rounded
// down. The text is redrawn on the whole minutes after the reading, on a timer that keeps time through a
// suspend, so after waking it is right at once.
class LastChecked : public QWidget {
    Q_OBJECT

public:
    LastChecked(Surface& surface, Clock now = systemNow, TaskScheduling scheduling = {}, QWidget* parent = nullptr);
    ~LastChecked() override;

    static QString text(Date date, Date now, const QLocale& locale);

    Date date() const { return m_date; }
    void setDate(Date date);
    // The text as drawn now.
    QString currentText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRedraw();
    void updateAccessibleName();

    Surface& m_surface;
    Clock m_now;
    TaskScheduling m_scheduling;
    Date m_date;
    TaskHandle m_redraw;
};

} // namespace tolvenmark
