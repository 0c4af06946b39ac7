#include "health/HealthMonitor.h"
#include "reminders/ReminderCopy.h"
#include "reminders/ReminderScheduler.h"
#include "support/Log.h"
#include "support/OffMain.h"

#include <QLocale>
#include <QPointer>
#include <string>

namespace tolvenmark {

bool ReminderScheduler::isReadyToPresent(const ReminderReason& reason) {
    return !waitsForTypingLull(reason) && !waitsForWindowServer(reason);
}

// A reminder never asks the user to quit the app they are typing in.
bool ReminderScheduler::waitsForTypingLull(const ReminderReason& reason) {
    const AppCulprit* culprit = reason.culprit();
    if (!culprit || m_frontmostApp() != std::optional<pid_t>(culprit->pid)) {
        return false;
    }
    const double needed = typingLull - m_sinceLastKeyPress();
    if (!(needed > 0)) {
        return false;
    }
    if (!m_lullCheck.isActive()) {
        qCInfo(logReminders, "The reminder to quit the app in front waits until typing stops: %.0f s", needed);
    }
    m_lullCheck.cancel();
    m_lullCheck = m_scheduling.afterThroughSuspend(needed, [scheduler = QPointer(this)] {
        if (scheduler) {
            scheduler->evaluate();
        }
    });
    return true;
}

bool ReminderScheduler::quotesWindowServer(const ReminderReason& reason) const {
    const bool aboutMemory = reason.is<ReminderReason::HighPressure>() || reason.is<ReminderReason::GrowingSwap>() ||
                             reason.is<ReminderReason::HeavySwap>() || reason.is<ReminderReason::CriticalPressure>();
    return aboutMemory && m_engine.rules.suggestsQuitting && m_readWindowServer;
}

// A reading (failed ones too) serves for an hour; meanwhile at most one read runs, and one that has not
// answered within its deadline counts as failed, so no memory reminder waits on it for good.
bool ReminderScheduler::waitsForWindowServer(const ReminderReason& reason) {
    if (!quotesWindowServer(reason)) {
        return false;
    }
    if (m_windowServer && m_now().since(m_windowServer->readAt) < windowServerMaxAge) {
        return false;
    }
    if (m_isReadingWindowServer) {
        return true;
    }
    if (m_readerRuns) {
        // The last read never came back: another would only hang beside it.
        storeWindowServer({});
        return false;
    }
    m_isReadingWindowServer = true;
    m_readerRuns = true;
    const unsigned long read = ++m_windowServerRead;
    // A thread of its own, which quitting does not wait for: the display server's /proc may stall.
    runOnOwnThread<WindowServerMemory>(this, m_readWindowServer,
                                       [this, read](std::optional<WindowServerMemory> memory) {
                                           m_readerRuns = false;
                                           windowServerRead(read, memory.value_or(WindowServerMemory{}));
                                       });
    m_windowServerDeadline = m_scheduling.after(windowServerDeadline, [scheduler = QPointer(this), read] {
        if (scheduler) {
            scheduler->windowServerRead(read, {});
        }
    });
    return true;
}

void ReminderScheduler::windowServerRead(unsigned long read, WindowServerMemory memory) {
    if (read != m_windowServerRead || !m_isReadingWindowServer) {
        return; // the deadline came first, or the read it gave up on came back late
    }
    m_isReadingWindowServer = false;
    m_windowServerDeadline.cancel();
    storeWindowServer(std::move(memory));
    evaluate();
}

void ReminderScheduler::storeWindowServer(WindowServerMemory memory) {
    const std::string bytes = memory.bytes ? std::to_string(*memory.bytes) : std::string("unknown");
    m_windowServer = WindowServerReading{std::move(memory), m_now()};
    qCInfo(logReminders, "Display server at %s bytes", bytes.c_str());
}

void ReminderScheduler::presentReminder(const ReminderReason& reason, const HealthSnapshot& snapshot,
                                        const PressureHistory& pressure, Date now) {
    ReminderCopy copy;
    copy.pressure = pressure;
    if (quotesWindowServer(reason) && m_windowServer) {
        copy.windowServer = m_windowServer->memory.bytes;
        copy.windowServerName = m_windowServer->memory.name;
    }
    copy.macOS = m_macOS;
    copy.systemName = m_systemName;
    copy.isLate = ReminderCopy::isLateAt(now, m_engine.rules, m_calendar());
    copy.now = now;
    copy.locale = QLocale();
    Reminder reminder = copy.reminder(reason);
    if (!reminder.update && !reminder.appToQuit && snapshot.pendingUpdate) {
        reminder.update = UpdateOffer::instead(*snapshot.pendingUpdate);
    }
    // Set first: a surface that may interrupt reports the reminder shown before present returns.
    m_pending = Pending{reminder, reason};
    if (present) {
        present(reminder);
    }
}

} // namespace tolvenmark
