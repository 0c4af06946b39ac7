#pragma once

#include "health/MemoryPressure.h"
#include "records/RestartRecord.h"
#include "support/Calendar.h"

#include <QLocale>
#include <QWidget>
#include <optional>

class QLabel;

namespace tolvenmark {

// The pressure before a restart and, once read, after it: a dot in the level's colour and its name, for each.
// Read as one sentence of colour words.
class PressureCells : public QWidget {
    Q_OBJECT

public:
    PressureCells(MemoryPressure before, std::optional<MemoryPressure> after, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_before;
    std::optional<QString> m_after;
    MemoryPressure m_beforeLevel;
    std::optional<MemoryPressure> m_afterLevel;
};

// One restart in the History tab: when and how, the uptime before it, the stored reason, the readings
// before and after compared, and why an after reading is missing.
class RestartRow : public QWidget {
    Q_OBJECT

public:
    RestartRow(const RestartRecord& record, const Calendar& calendar, const QLocale& locale, QWidget* parent = nullptr);

    const std::string& id() const { return m_id; }
    QLabel& kindLabel() const { return *m_kind; }
    QLabel& uptimeLabel() const { return *m_uptime; }
    QLabel* reasonLabel() const { return m_reason; }
    QLabel* afterNote() const { return m_afterNote; }

private:
    std::string m_id;
    QLabel* m_kind;
    QLabel* m_uptime;
    QLabel* m_reason = nullptr;
    QLabel* m_afterNote = nullptr;
};

} // namespace tolvenmark
