#include "actions/RestartEvent.h"

#include "platform/defaults/UserDefaults.h"
#include "support/Log.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <thread>

namespace tolvenmark {

namespace {

std::int32_t statusOf(const RebootRefusal& refusal) {
    switch (refusal.kind) {
    case RebootRefusal::Kind::notPermitted:
        qCInfo(logRestart, "Restart refused: %s", qUtf8Printable(refusal.errorName));
        return RestartStatus::notPermitted;
    case RebootRefusal::Kind::unavailable:
        qCCritical(logRestart, "Nothing can restart the machine: %s %s", qUtf8Printable(refusal.errorName),
                   qUtf8Printable(refusal.message));
        return RestartStatus::noRebootService;
    case RebootRefusal::Kind::busError:
        break;
    }
    qCCritical(logRestart, "Restart request failed: %s: %s", qUtf8Printable(refusal.errorName),
               qUtf8Printable(refusal.message));
    return RestartStatus::busError;
}

} // namespace

bool storedReopenChoice(const UserDefaults& defaults) {
    return defaults.boolValue(logoutSavesStateKey).value_or(true);
}

std::function<void(bool)> reopenChoiceRecorder(QObject* context, UserDefaults* defaults) {
    return [guard = QPointer<QObject>(context), defaults](bool reopenWindows) {
        if (!guard) {
            return;
        }
        const auto store = [defaults, reopenWindows] { defaults->setBool(logoutSavesStateKey, reopenWindows); };
        if (QThread::currentThread() == guard->thread()) {
            store();
        } else {
            QMetaObject::invokeMethod(guard.data(), store, Qt::BlockingQueuedConnection);
        }
    };
}

std::int32_t RestartEvent::send(bool reopenWindows) const {
    if (const auto manager = findSessionManager(sessionBus, lookupTimeoutMs)) {
        if (recordChoice) {
            recordChoice(reopenWindows);
        }
        qCInfo(logRestart, "Asking the %s session manager to restart", std::string(name(*manager)).c_str());
        const auto sent = rebootThroughSessionManager(sessionBus, *manager, reopenWindows, requestTimeoutMs);
        return sent ? RestartStatus::sent : statusOf(sent.error());
    }
    const auto ability = logindCanReboot(systemBus, lookupTimeoutMs);
    if (!ability) {
        return statusOf(ability.error());
    }
    if (*ability == RebootAbility::no) {
        qCInfo(logRestart, "Restart refused: logind says this user may not restart the machine");
        return RestartStatus::notPermitted;
    }
    if (*ability == RebootAbility::na) {
        qCCritical(logRestart, "Nothing can restart the machine: logind cannot reboot it");
        return RestartStatus::noRebootService;
    }
    if (recordChoice) {
        recordChoice(reopenWindows);
    }
    if (!closeAppsFirst()) {
        return RestartStatus::appsStillOpen;
    }
    qCInfo(logRestart, "Asking logind to restart");
    const auto sent = logindReboot(systemBus, requestTimeoutMs);
    return sent ? RestartStatus::sent : statusOf(sent.error());
}

bool RestartEvent::closeAppsFirst() const {
    const auto open = apps.openAppWindows();
    if (!open) {
        qCCritical(logRestart, "Apps' windows cannot be known (%s): not restarting without letting them save",
                   open.error().text().c_str());
        return false;
    }
    if (open->empty()) {
        return true;
    }
    if (const auto asked = apps.close(*open); !asked) {
        qCCritical(logRestart, "Apps' windows cannot be asked to close (%s): not restarting",
                   asked.error().text().c_str());
        return false;
    }
    qCInfo(logRestart, "Asked %zu windows to close before restarting", open->size());
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, closeGraceSeconds));
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        if (const auto left = apps.openAppWindows(); left && left->empty()) {
            return true;
        }
    }
    qCInfo(logRestart, "Apps still have windows open after %.0f s: not restarting", closeGraceSeconds);
    return false;
}

} // namespace tolvenmark
