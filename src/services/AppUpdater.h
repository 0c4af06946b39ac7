#pragma once

#include "platform/updates/UpdateEngine.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tolvenmark {

class UserDefaults;

// The thin layer between the update engine and the rest of the application: mirrors the engine's daily-check
// flag for the settings window, and keeps an update that a scheduled check found waiting quietly in the app
// menu instead of in the engine's own window. Main thread only.
class AppUpdater : public QObject, public UpdateEngineDelegate {
    Q_OBJECT

public:
    // The engine is created, not started; its stored flag becomes checksAutomatically.
    explicit AppUpdater(std::unique_ptr<UpdateEngine> engine, QObject* parent = nullptr);
    // With the engine that stands in for a feed: the system's packages (PackageUpdateEngine).
    explicit AppUpdater(UserDefaults& defaults, QObject* parent = nullptr);
    ~AppUpdater() override;

    // The display version of an update that waits in the menu.
    const std::optional<QString>& waitingVersion() const { return m_waitingVersion; }

    bool checksAutomatically() const { return m_checksAutomatically; }
    // A change is pushed to the engine; the same value leaves the engine alone.
    void setChecksAutomatically(bool on);

    // Started once at launch; asked to check now by the app menus.
    UpdateEngine& controller() { return *m_engine; }

    // Whether updates can be looked for on a schedule at all, so the views can hide the daily toggle.
    bool isAvailable() const { return m_engine->hasFeed(); }
    // Whether the app menus offer a check: the engine can carry one out now.
    bool canCheckForUpdates() const { return m_engine->canCheckNow(); }
    // Whom a check asks, named in the settings window.
    QString feedHost() const { return m_engine->feedHost(); }

    bool allowsUpdateCheck() override { return true; }
    void checkDidFail(const QString& description) override;
    bool wantsScheduledReminders() override { return true; }
    bool frameworkShowsScheduledUpdate() override { return false; }
    void willShowUpdate(const UpdateAnnouncement& update) override;
    void userAttendedToUpdate() override;
    void updateSessionEnds() override;

Q_SIGNALS:
    void waitingVersionChanged();
    void checksAutomaticallyChanged();

private:
    void setWaitingVersion(std::optional<QString> version);

    std::optional<QString> m_waitingVersion;
    bool m_checksAutomatically = true;
    std::unique_ptr<UpdateEngine> m_engine;
};

} // namespace tolvenmark
