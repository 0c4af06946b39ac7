/*
 * Starts xcompmgr on the given display, in its own process group with its output discarded, and
 * counts it as running only once the process runs and the _NET_WM_CM_S0 selection has an owner.
 * Each selection check opens its own X connection. stop() ends the process group and then waits
 * until the selection is free, so the code that runs after it finds no compositor.
 */
#include "fakes/CompositingManager.h"

#include "fakes/ProcessGroup.h"
#include "fakes/XcbRequests.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <xcb/xcb.h>

namespace tolvenmark::testing {

namespace {

// One limit serves waitForStarted and each of the polls below.
constexpr int startupLimitMs = 15000;

// Polls without the event loop: the test's own windows are not to see events while the fake starts.
bool pollUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(startupLimitMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

} // namespace

CompositingManager::CompositingManager(const std::string& display) : m_display(display) {
    const QString xcompmgr = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    // Without xcompmgr, m_process stays null: isRunning() is false and stop() does nothing.
    if (xcompmgr.isEmpty()) {
        return;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    runInOwnProcessGroup(*m_process);
    m_process->start(xcompmgr, {QStringLiteral("-d"), QString::fromStdString(display)});
    // If the process fails to start, && skips the polling entirely.
    m_running = m_process->waitForStarted(startupLimitMs) &&
                pollUntil([this] { return m_process->state() == QProcess::Running && selectionOwned(); });
}

CompositingManager::~CompositingManager() {
    stop();
}

void CompositingManager::stop() {
    if (!m_process) {
        return;
    }
    endProcessGroup(*m_process);
    // The result of this poll is ignored, so stop() returns within the limit even while the
    // selection is still owned.
    m_process.reset();
    pollUntil([this] { return !selectionOwned(); });
    m_running = false;
}

bool CompositingManager::selectionOwned() const {
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // passed to xcb_disconnect.
    xcb_connection_t* c = xcb_connect(m_display.c_str(), nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
        const std::uint32_t selection = internAtom(c, "_NET_WM_CM_S0");
        auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        // A failed request gives a null reply, which counts as no owner.
        owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
    }
    xcb_disconnect(c);
    return owned;
}

} // namespace tolvenmark::testing
