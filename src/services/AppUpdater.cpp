/*
 * Adapts an update engine to the application. It registers as the engine's delegate and mirrors
 * the engine's automatic-check flag, pushing changes back through setChecksAutomatically. It turns
 * the engine's delegate calls into a waiting version, which emits waitingVersionChanged only when
 * it actually changes.
 */
#include "services/AppUpdater.h"

#include "platform/updates/PackageUpdateEngine.h"
#include "support/Log.h"
#include "support/Observable.h"

namespace tolvenmark {

AppUpdater::AppUpdater(std::unique_ptr<UpdateEngine> engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)) {
    m_engine->setDelegate(this);
    // The member starts true, so an engine that checks automatically causes no signal. One that
    // does not flips the flag, emits, and gets the same false written back to it.
    setChecksAutomatically(m_engine->automaticallyChecks());
}

AppUpdater::AppUpdater(UserDefaults& defaults, QObject* parent)
    : AppUpdater(std::make_unique<PackageUpdateEngine>(defaults), parent) {}

AppUpdater::~AppUpdater() {
    // Cleared here because the engine member is destroyed only after this body has run.
    m_engine->setDelegate(nullptr);
}

void AppUpdater::setChecksAutomatically(bool on) {
    if (assignIfChanged(m_checksAutomatically, on, this, &AppUpdater::checksAutomaticallyChanged)) {
        m_engine->setAutomaticallyChecks(on);
    }
}

void AppUpdater::checkDidFail(const QString& description) {
    qCCritical(logUpdates, "Update check failed: %s", qUtf8Printable(description));
}

void AppUpdater::willShowUpdate(const UpdateAnnouncement& update) {
    // An update the engine shows itself is left to the engine; only the others wait in the menu.
    if (update.shownByEngine) {
        return;
    }
    qCInfo(logUpdates, "Update %s waits in the menu", qUtf8Printable(update.displayVersion));
    setWaitingVersion(update.displayVersion);
}

void AppUpdater::userAttendedToUpdate() {
    setWaitingVersion(std::nullopt);
}

void AppUpdater::updateSessionEnds() {
    setWaitingVersion(std::nullopt);
}

void AppUpdater::setWaitingVersion(std::optional<QString> version) {
    assignIfChanged(m_waitingVersion, std::move(version), this, &AppUpdater::waitingVersionChanged);
}

} // namespace tolvenmark
