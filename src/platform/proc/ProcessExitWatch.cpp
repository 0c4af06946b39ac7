/*
 * Keeps a map from pid to a watch entry, which holds a serial, an optional pidfd handle and a
 * socket notifier on that descriptor. watchOnly and watch both end in add. add either arms a
 * notifier or, when there is no handle, schedules a report for the next event-loop turn. report
 * removes the entry and emits exited only while the serial still matches, so a pid that was
 * rewatched or dropped in between gets no stale report. drop retires the notifier and runs before
 * each erase.
 */
#include "platform/proc/ProcessExitWatch.h"

#include "platform/proc/ProcessHandle.h"
#include "support/Log.h"
#include "support/MainThreadTask.h"

#include <QSocketNotifier>
#include <algorithm>

namespace tolvenmark {

ProcessExitWatch::ProcessExitWatch(RunningApps apps, Matches matches, QObject* parent)
    : QObject(parent), m_apps(std::move(apps)), m_matches(std::move(matches)) {}

ProcessExitWatch::~ProcessExitWatch() = default;

std::vector<pid_t> ProcessExitWatch::watched() const {
    std::vector<pid_t> pids;
    pids.reserve(m_entries.size());
    for (const auto& [pid, entry] : m_entries) {
        pids.push_back(pid);
    }
    return pids;
}

void ProcessExitWatch::watchOnly(const std::vector<Watched>& processes) {
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        // An entry is kept only when both pid and name match; the same pid under another name is
        // dropped here and opened anew below.
        const auto kept = std::ranges::find_if(processes, [&](const Watched& watched) {
            return watched.pid == entry->first && watched.name == entry->second.name;
        });
        // drop runs before erase because it needs the live iterator to reach the notifier.
        entry = kept == processes.end() ? (drop(entry), m_entries.erase(entry)) : std::next(entry);
    }
    for (const auto& process : processes) {
        if (m_entries.contains(process.pid)) {
            continue;
        }
        auto opened = openAppProcess(m_apps, process.pid,
                                     [&](const RunningApp& app) { return !m_matches || m_matches(app, process.name); });
        // An unsupported kernel is logged once, and such pids get no entry at all; any other
        // failure adds an entry without a handle, which is then reported as exited on the next
        // turn.
        if (!opened && opened.error().kind == ProcessError::Kind::unsupported) {
            if (!m_unsupportedLogged) {
                m_unsupportedLogged = true;
                qCWarning(logApp, "Process exits cannot be watched: %s", opened.error().text().c_str());
            }
            continue;
        }
        add(process.pid, process.name, opened ? opened->handle : nullptr);
    }
}

void ProcessExitWatch::watch(std::shared_ptr<const ProcessHandle> process) {
    if (!process) {
        return;
    }
    const pid_t pid = process->pid();
    // Unwatching first retires any earlier notifier for this pid, before add replaces the entry.
    unwatch(pid);
    add(pid, QString(), std::move(process));
}

void ProcessExitWatch::unwatch(pid_t pid) {
    if (const auto entry = m_entries.find(pid); entry != m_entries.end()) {
        drop(entry);
        m_entries.erase(entry);
    }
}

void ProcessExitWatch::add(pid_t pid, QString name, std::shared_ptr<const ProcessHandle> handle) {
    Entry entry;
    entry.name = std::move(name);
    // Serials only grow, so a report still queued for a replaced entry sees a different serial and
    // is ignored.
    entry.serial = m_nextSerial++;
    const unsigned long serial = entry.serial;
    if (handle) {
        entry.notifier = std::make_unique<QSocketNotifier>(handle->descriptor(), QSocketNotifier::Read);
        // The lambda captures the serial rather than the entry, so report can tell whether this
        // watch is still the current one.
        connect(entry.notifier.get(), &QSocketNotifier::activated, this, [this, pid, serial] { report(pid, serial); });
        entry.handle = std::move(handle);
    } else {
        // Gone already: told on the next turn of the event loop, like any other exit.
        runSoon(this, [this, pid, serial] { report(pid, serial); });
    }
    // insert_or_assign overwrites an existing entry; each caller drops the old entry first so its
    // notifier is retired.
    m_entries.insert_or_assign(pid, std::move(entry));
}

void ProcessExitWatch::report(pid_t pid, unsigned long serial) {
    const auto entry = m_entries.find(pid);
    if (entry == m_entries.end() || entry->second.serial != serial) {
        return; // replaced or dropped meanwhile
    }
    drop(entry);
    m_entries.erase(entry);
    Q_EMIT exited(pid);
}

void ProcessExitWatch::drop(std::map<pid_t, Entry>::iterator entry) {
    // The notifier may be the one whose signal is being delivered: it is deleted once that returns. Disabled,
    // it no longer looks at its descriptor, which closes with the handle.
    if (auto* notifier = entry->second.notifier.release()) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
}

} // namespace tolvenmark
