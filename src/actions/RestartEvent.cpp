/*
 * Runs one restart request as a QObject stepped on the main thread from answer to answer.
 * RestartEvent::start creates the RestartRun, which asks the session bus for a session manager and
 * sends through it when there is one; otherwise logind's checks follow, then closeApps has the
 * windows asked to close on a worker thread and polls until none is left before logind's reboot
 * goes out. Three single-shot timers share the run: m_deadline bounds the grace period, m_nextLook
 * spaces polls and m_lookBound bounds each look. m_step turns late answers into no-ops, and end()
 * settles the run once.
 */
#include "actions/RestartEvent.h"

#include "actions/RestartRun.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/proc/RegularApps.h"
#include "platform/session/RebootAuthorization.h"
#include "support/Log.h"
#include "support/OffMain.h"

#include <QPointer>
#include <cmath>
#include <unordered_map>

namespace tolvenmark {

namespace {

// Rounds up to a whole millisecond and clamps so the int cast cannot overflow: 1.0004 s gives
// 1000.4, then 1001 ms; a negative value gives 0 and an infinite one 2,000,000,000.
int milliseconds(double seconds) {
    return static_cast<int>(std::clamp(std::ceil(seconds * 1000.0), 0.0, 2.0e9));
}

} // namespace

bool storedReopenChoice(const UserDefaults& defaults) {
    return defaults.boolValue(logoutSavesStateKey).value_or(true);
}

// Without a session manager the request goes to logind, which reopens nothing and shows no dialog.
// MATE falls through to KDE's route; a value outside the enum gets the default route, honoured
// without a dialog.
RestartRoute restartRoute(const std::optional<SessionManager>& manager) {
    using Reopening = RestartRoute::Reopening;
    if (!manager) {
        return {Reopening::never, false};
    }
    switch (*manager) {
    case SessionManager::gnome:
        // Its Reboot takes no choice and opens its own end-session dialog.
        return {Reopening::desktopDecides, true};
    case SessionManager::mate:
        // RequestReboot takes no choice either, and restarts without a dialog.
    case SessionManager::kde:
        return {Reopening::desktopDecides, false};
    case SessionManager::xfce:
        return {Reopening::honoured, false};
    }
    return {};
}

// Only windows that know both their process and its owner are matched against the apps; byOwner
// keys each app by its pid and keeps the first name given for it. Each window is then looked up by
// its owner, falling back to its window class, and a window with neither gets no name.
QStringList openAppNames(const AppControl& apps, const std::vector<X11Window>& windows) {
    std::vector<WindowedProcess> processes;
    for (const auto& window : windows) {
        if (window.pid && window.owner) {
            processes.push_back({*window.pid, *window.owner, window.windowClass.value_or(std::string())});
        }
    }
    std::unordered_map<pid_t, QString> byOwner;
    for (const auto& app : appsOfWindows(apps.apps(), processes)) {
        byOwner.try_emplace(app.pid, QString::fromStdString(app.name));
    }
    QStringList names;
    for (const auto& window : windows) {
        QString name;
        if (const auto found = window.owner ? byOwner.find(*window.owner) : byOwner.end(); found != byOwner.end()) {
            name = found->second;
        } else if (window.windowClass && !window.windowClass->empty()) {
            name = QString::fromStdString(*window.windowClass);
        }
        if (!name.isEmpty() && !names.contains(name)) {
            names.append(name);
        }
    }
    return names;
}

// Parenting to owner makes the owner's destruction take the run with it. The QPointer turns null
// once the run is deleted, so the returned function then does nothing.
std::function<void()> RestartEvent::start(bool reopenWindows, RestartReports reports) const {
    auto* run = new RestartRun(*this, reopenWindows, std::move(reports));
    if (owner) {
        run->setParent(owner);
    }
    run->start();
    return [guard = QPointer<RestartRun>(run)] {
        if (guard) {
            guard->cancel();
        }
    };
}

RestartRun::RestartRun(RestartEvent event, bool reopenWindows, RestartReports reports)
    : m_event(std::move(event)), m_reopenWindows(reopenWindows), m_reports(std::move(reports)) {
    m_deadline.setSingleShot(true);
    m_nextLook.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &RestartRun::giveUp);
    m_lookBound.setSingleShot(true);
    // A poll only reads the windows again: the close request goes out on the first look alone.
    connect(&m_nextLook, &QTimer::timeout, this, [this] { readWindows(false); });
    connect(&m_lookBound, &QTimer::timeout, this, &RestartRun::lookOverdue);
}

void RestartRun::start() {
    lookForManager();
}

void RestartRun::lookForManager() {
    ++m_lookups;
    findSessionManager(m_event.sessionBus, m_event.lookupTimeoutMs, this, [this](const SessionManagerLookup& found) {
        if (m_step != Step::looking) {
            return;
        }
        if (found) {
            managerFound(*found);
            return;
        }
        // Not knowing is not "none": logind's path would skip the dialog a desktop's manager promised and
        // close every window itself.
        lookAgainOrEnd(m_lookups, "which session manager runs", found.error(), RestartStatus::busError,
                       [this] { lookForManager(); });
    });
}

// A lookup the bus gave no answer to is tried again a while later, as long as the run is still at the same
// step; after the last try the run ends with `status`, nothing closed.
void RestartRun::lookAgainOrEnd(int looks, const char* what, const RebootRefusal& why, std::int32_t status,
                                std::function<void()> look) {
    // A setting below 1 still allows one look. With lookupAttempts 3, failures on looks 1 and 2
    // schedule another try lookupRetryMs later, and the third ends the run with `status`. The
    // retry remembers its step, so a run cancelled meanwhile does not look again.
    if (looks < std::max(1, m_event.lookupAttempts)) {
        qCWarning(logRestart, "Cannot tell %s (%s: %s): looking again", what, qUtf8Printable(why.errorName),
                  qUtf8Printable(why.message));
        QTimer::singleShot(std::max(0, m_event.lookupRetryMs), this, [this, step = m_step, look = std::move(look)] {
            if (m_step == step) {
                look();
            }
        });
        return;
    }
    qCCritical(logRestart, "Cannot tell %s after %d looks: not restarting", what, looks);
    end({status, {}, false});
}

// Cancelling works while looking, authorizing or closing; once sending, the request goes out
// regardless.
void RestartRun::cancel() {
    if (m_step == Step::sending || m_step == Step::ended) {
        return;
    }
    end({RestartStatus::cancelled, {}, false});
}

void RestartRun::managerFound(const std::optional<SessionManager>& manager) {
    if (manager) {
        sendThroughManager(*manager);
        return;
    }
    logindCanReboot(m_event.systemBus, m_event.lookupTimeoutMs, this,
                    [this](std::expected<RebootAbility, RebootRefusal> ability) { abilityKnown(ability); });
}

// The choice is recorded and `sending` told before the request goes out. Whether Xfce honours the
// choice changes only the log line here; only GNOME's route reports a dialog of its own on
// success.
void RestartRun::sendThroughManager(SessionManager manager) {
    m_step = Step::sending;
    if (m_event.recordChoice) {
        m_event.recordChoice(m_reopenWindows);
    }
    if (m_reports.sending) {
        m_reports.sending();
    }
    const bool honoured = restartRoute(manager).reopening == RestartRoute::Reopening::honoured;
    qCInfo(logRestart, "Asking the %s session manager to restart (%s)", std::string(name(manager)).c_str(),
           honoured ? (m_reopenWindows ? "saving the session" : "without saving the session")
                    : "its own settings decide what reopens");
    const bool opensDialog = restartRoute(manager).showsDialog;
    rebootThroughSessionManager(
        m_event.sessionBus, manager, m_reopenWindows, m_event.requestTimeoutMs, this,
        [this, opensDialog](std::expected<void, RebootRefusal> sent) { sentOrRefused(sent, opensDialog); });
}

void RestartRun::closeApps() {
    m_step = Step::closing;
    readWindows(true);
}

void RestartRun::readWindows(bool askToClose) {
    // A look still running on its thread blocks a new one and re-arms the poll instead, so at most
    // one reading of the windows runs at a time.
    if (m_look && !m_look->finished) {
        // A look that outlived its bound is left to end on its own; none starts beside it.
        qCDebug(logRestart, "The last look at the windows has not answered: no new one");
        m_nextLook.start(milliseconds(m_event.pollSeconds));
        return;
    }
    // Each look gets its own shared Look so the worker and the main thread agree whether it may
    // still close windows; replacing m_look makes answers of older looks be ignored.
    auto look = std::make_shared<Look>();
    m_look = look;
    m_lookAsksToClose = askToClose;
    m_lookBound.start(milliseconds(std::max(0.0, m_event.lookSeconds)));
    runOnOwnThread<WindowsSeen>(
        this,
        [apps = m_event.apps, askToClose, look]() -> WindowsSeen {
            const auto seen = [&]() -> WindowsSeen {
                auto open = apps.openAppWindows();
                if (!open) {
                    return {open.error().text(), 0, {}};
                }
                auto names = openAppNames(apps, *open);
                if (askToClose && !open->empty()) {
                    // Nothing is closed for a request that has given up on this look.
                    int expected = Look::reading;
                    // Moving from reading to closing is the worker's claim on the look: if
                    // lookOverdue or end abandoned it first, nothing is closed. An empty window
                    // list skips the close request and leaves the phase at reading.
                    if (!look->phase.compare_exchange_strong(expected, Look::closing)) {
                        return {std::string("no answer"), 0, {}};
                    }
                    if (const auto asked = apps.close(*open); !asked) {
                        return {asked.error().text(), 0, {}};
                    }
                }
                return {std::nullopt, open->size(), std::move(names)};
            }();
            look->finished = true;
            return seen;
        },
        [this, askToClose, look](std::optional<WindowsSeen> seen) {
            if (look != m_look || look->phase == Look::abandoned) {
                return;
            }
            m_lookBound.stop();
            windowsRead(askToClose, seen.value_or(WindowsSeen{std::string("no answer"), 0, {}}));
        });
}

// On success the look is reported unanswered: the first look, which asked to close, ends the run
// with windowsUnknown, while a later poll keeps the last names. m_look stays unfinished, so no new
// look starts until this worker returns.
void RestartRun::lookOverdue() {
    int expected = Look::reading;
    if (!m_look || !m_look->phase.compare_exchange_strong(expected, Look::abandoned)) {
        return; // the windows are being asked to close: the answer follows within the window manager's waits
    }
    qCInfo(logRestart, "The windows did not answer within %.0f s", m_event.lookSeconds);
    windowsRead(m_lookAsksToClose, WindowsSeen{std::string("no answer"), 0, {}});
}

// Example: the first look sees 4 windows of [A, B]: the grace deadline starts, waiting reports [A,
// B] and a poll follows after pollSeconds; a poll seeing only [B] reports [B]; one seeing no
// window sends logind's reboot. A failed first look ends the run; a failed poll just polls again.
void RestartRun::windowsRead(bool askedToClose, const WindowsSeen& seen) {
    if (m_step != Step::closing) {
        return;
    }
    if (seen.error && askedToClose) {
        qCCritical(logRestart,
                   "Apps' windows cannot be known or asked to close (%s): not restarting without "
                   "letting them save",
                   seen.error->c_str());
        end({RestartStatus::windowsUnknown, {}, false});
        return;
    }
    if (!seen.error && seen.windows == 0) {
        sendThroughLogind();
        return;
    }
    if (askedToClose) {
        qCInfo(logRestart, "Asked %zu windows to close before restarting", seen.windows);
        // Only the first look asks to close, so the grace period starts once and later polls do
        // not extend it.
        m_deadline.start(milliseconds(std::max(0.0, m_event.closeGraceSeconds)));
    }
    // A look that failed keeps the last names.
    if (!seen.error && (askedToClose || seen.names != m_stillOpen)) {
        m_stillOpen = seen.names;
        if (m_reports.waiting) {
            m_reports.waiting(m_stillOpen);
        }
    }
    m_nextLook.start(milliseconds(m_event.pollSeconds));
}

void RestartRun::giveUp() {
    if (m_step != Step::closing) {
        return;
    }
    qCInfo(logRestart, "Apps still have windows open after %.0f s: not restarting", m_event.closeGraceSeconds);
    end({RestartStatus::appsStillOpen, m_stillOpen, false});
}

// Stopping every timer keeps any deadline or poll from firing once the request is out;
// m_pastInhibitor is set only when polkit allowed overriding a hold.
void RestartRun::sendThroughLogind() {
    m_step = Step::sending;
    m_deadline.stop();
    m_nextLook.stop();
    m_lookBound.stop();
    if (m_event.recordChoice) {
        m_event.recordChoice(m_reopenWindows);
    }
    if (m_reports.sending) {
        m_reports.sending();
    }
    qCInfo(logRestart, "Asking logind to reboot%s; nothing reopens windows after it",
           m_pastInhibitor ? " past the hold" : "");
    auto answered = [this](std::expected<void, RebootRefusal> sent) { sentOrRefused(sent, false); };
    if (m_pastInhibitor) {
        logindRebootPastInhibitors(m_event.systemBus, m_event.requestTimeoutMs, this, std::move(answered));
    } else {
        logindReboot(m_event.systemBus, m_event.requestTimeoutMs, this, std::move(answered));
    }
}

void RestartRun::sentOrRefused(const std::expected<void, RebootRefusal>& sent, bool opensDialog) {
    if (sent) {
        end({RestartStatus::sent, {}, opensDialog});
    } else {
        end({statusOf(sent.error()), {}, false});
    }
}

// Later calls, from a timer or a late answer, return at once. Abandoning the current look keeps a
// worker that has not started closing from closing anything; deleteLater lets callers still on the
// stack finish first.
void RestartRun::end(RestartOutcome outcome) {
    if (m_step == Step::ended) {
        return;
    }
    m_step = Step::ended;
    m_deadline.stop();
    m_nextLook.stop();
    m_lookBound.stop();
    if (m_look) {
        int expected = Look::reading;
        m_look->phase.compare_exchange_strong(expected, Look::abandoned); // a look still under way closes nothing
    }
    if (m_authorization != nullptr) {
        m_authorization->cancel(); // a password dialog still up goes with the request
    }
    if (m_reports.finished) {
        m_reports.finished(outcome);
    }
    deleteLater();
}

} // namespace tolvenmark
