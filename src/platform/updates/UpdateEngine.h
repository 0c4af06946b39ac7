#pragma once

#include <QString>

namespace tolvenmark {

// An update that an engine is about to present.
struct UpdateAnnouncement {
    QString displayVersion; // "2.0"
    bool shownByEngine;     // false: the engine leaves it to the application (a scheduled check's find)
};

// What an update engine asks of the application and tells it. Called on the main thread.
class UpdateEngineDelegate {
public:
    virtual ~UpdateEngineDelegate() = default;

    virtual bool allowsUpdateCheck() = 0; // may a check run now?
    virtual void checkDidFail(const QString& description) = 0;
    virtual bool wantsScheduledReminders() = 0;       // gentle reminders of scheduled finds
    virtual bool frameworkShowsScheduledUpdate() = 0; // should the engine show a scheduled find itself?
    virtual void willShowUpdate(const UpdateAnnouncement& update) = 0;
    virtual void userAttendedToUpdate() = 0;
    virtual void updateSessionEnds() = 0; // the engine is done with an update and closes its windows
};

// An engine that looks for newer versions of the application: its own schedule, its own windows.
class UpdateEngine {
public:
    virtual ~UpdateEngine() = default;

    // Not owned; outlives the engine's use of it.
    virtual void setDelegate(UpdateEngineDelegate* delegate) = 0;

    // The stored choice of checking on the engine's daily schedule.
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;

    // Whether the engine has a source of updates of its own, so that checking on a schedule means anything.
    virtual bool hasFeed() const = 0;
    // The host name of the site the feed comes from, for telling the user whom the application asks; empty
    // without a feed.
    virtual QString feedHost() const { return {}; }

    virtual void start() = 0;
    // A check the user asked for: shown in the engine's own interface.
    virtual void checkForUpdates() = 0;
    // Whether checkForUpdates can do anything now; when it cannot, it is not offered.
    virtual bool canCheckNow() const { return true; }
};

} // namespace tolvenmark
