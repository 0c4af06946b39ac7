#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

class QDBusPendingCallWatcher;

namespace tolvenmark {

// Whether the session bus has a StatusNotifierWatcher (org.kde.StatusNotifierWatcher) and whether it says a
// host is registered, that is, a panel that shows StatusNotifierItems. Follows the watcher's name and its
// host signals; no call waits longer than 250 ms. Main thread only.
class StatusNotifierWatch : public QObject {
    Q_OBJECT

public:
    explicit StatusNotifierWatch(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~StatusNotifierWatch() override;

    // Asks the bus now and waits for the answers, as the toolkit does when it picks its tray.
    void readNow();

    bool hasWatcher() const { return m_hasWatcher; }
    bool hasHost() const { return m_hasHost; }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void hostsChanged();

private:
    void ownerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void readHost();
    void hostRead(QDBusPendingCallWatcher* call);
    void set(bool hasWatcher, bool hasHost);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    bool m_hasWatcher = false;
    bool m_hasHost = false;
    unsigned m_read = 0; // which answer counts: a later read supersedes an earlier one
};

} // namespace tolvenmark
