#pragma once

#include "platform/proc/AppProcess.h"
#include "platform/proc/RunningApps.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

namespace tolvenmark {

class ProcessHandle;

// Tells when watched processes exit. Each is held by its pidfd, which polls readable once the process has
// exited (zombies included); a QSocketNotifier on it reports that on the main thread, with no polling. A pid
// is watched either by the name of the app it must still run (checked once, when its watch begins: a pid
// that no longer runs that app has exited as far as the caller is concerned) or through a handle the caller
// already holds. Main thread only.
class ProcessExitWatch : public QObject {
    Q_OBJECT

public:
    // A pid and the name of the app it runs, as the caller knows it.
    struct Watched {
        pid_t pid = 0;
        QString name;

        bool operator==(const Watched&) const = default;
    };

    // Whether a running process is the app of that name.
    using Matches = std::function<bool(const RunningApp& app, const QString& name)>;

    ProcessExitWatch(RunningApps apps, Matches matches, QObject* parent = nullptr);
    ~ProcessExitWatch() override;

    // Watches exactly these from now on, every earlier watch included. A pid already watched under the same
    // name keeps its watch; a new one is opened and checked, and reported soon (never from inside this
    // call) when it has exited already or runs another app now. Pids left out are dropped unreported.
    void watchOnly(const std::vector<Watched>& processes);
    // Adds a process the caller holds, in place of any watch of its pid.
    void watch(std::shared_ptr<const ProcessHandle> process);
    void unwatch(pid_t pid);

    bool isWatching(pid_t pid) const { return m_entries.contains(pid); }
    std::vector<pid_t> watched() const;

Q_SIGNALS:
    // Once per watch; the pid is no longer watched when this comes.
    void exited(pid_t pid);

private:
    struct Entry {
        QString name; // empty for a handle the caller holds
        std::shared_ptr<const ProcessHandle> handle;
        std::unique_ptr<QSocketNotifier> notifier; // destroyed before the handle closes its descriptor
        unsigned long serial = 0;
    };

    void add(pid_t pid, QString name, std::shared_ptr<const ProcessHandle> handle);
    void report(pid_t pid, unsigned long serial);
    void drop(std::map<pid_t, Entry>::iterator entry);

    RunningApps m_apps;
    Matches m_matches;
    std::map<pid_t, Entry> m_entries;
    unsigned long m_nextSerial = 1;
    bool m_unsupportedLogged = false;
};

} // namespace tolvenmark
