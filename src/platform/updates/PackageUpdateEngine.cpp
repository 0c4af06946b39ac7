/*
 * Implements the engine by keeping the automatic-check choice in user defaults, which counts as on
 * when it was never set. A user's check launches the desktop's updater, and the delegate hears
 * back only when the launch fails.
 */
#include "platform/updates/PackageUpdateEngine.h"

#include "platform/defaults/UserDefaults.h"
#include "support/Log.h"

namespace tolvenmark {

PackageUpdateEngine::PackageUpdateEngine(UserDefaults& defaults, UpdaterLauncher launcher)
    : m_defaults(defaults), m_launcher(std::move(launcher)) {}

bool PackageUpdateEngine::automaticallyChecks() const {
    return m_defaults.boolValue(flagKey).value_or(true);
}

void PackageUpdateEngine::setAutomaticallyChecks(bool on) {
    m_defaults.setBool(flagKey, on);
}

void PackageUpdateEngine::checkForUpdates() {
    // A delegate that refuses ends the check silently, with no failure report.
    if (m_delegate && !m_delegate->allowsUpdateCheck()) {
        return;
    }
    const UpdaterLaunch launch = m_launcher.openUpdates();
    if (launch.outcome == UpdaterLaunch::Outcome::started) {
        qCInfo(logUpdates, "Opened %s to look for updates", qUtf8Printable(launch.command.program));
        return;
    }
    if (m_delegate) {
        m_delegate->checkDidFail(launch.failure());
    }
}

} // namespace tolvenmark
