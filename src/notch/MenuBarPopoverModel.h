#pragma once

#include "notch/Hello.h"
#include "records/RestartPayoff.h"
#include "reminders/Reminder.h"

#include <QObject>
#include <optional>

namespace tolvenmark {

// What the menu-bar popover shows: a reminder, the after-restart banner or the hello when one is up, else the
// hover panel; whether it is open; and its generation, raised each time it opens, so that its card starts
// afresh. Each setter notifies only on a change. Main thread only.
class MenuBarPopoverModel : public QObject {
    Q_OBJECT

public:
    explicit MenuBarPopoverModel(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<Reminder>& reminder() const { return m_reminder; }
    void setReminder(std::optional<Reminder> reminder);
    const std::optional<RestartPayoff>& payoff() const { return m_payoff; }
    void setPayoff(std::optional<RestartPayoff> payoff);
    const std::optional<Hello>& hello() const { return m_hello; }
    void setHello(std::optional<Hello> hello);
    bool isShown() const { return m_isShown; }
    void setShown(bool shown);
    int generation() const { return m_generation; }
    void raiseGeneration();

Q_SIGNALS:
    void reminderChanged();
    void payoffChanged();
    void helloChanged();
    void isShownChanged();
    void generationChanged();

private:
    std::optional<Reminder> m_reminder;
    std::optional<RestartPayoff> m_payoff;
    std::optional<Hello> m_hello;
    bool m_isShown = false;
    int m_generation = 0;
};

} // namespace tolvenmark
