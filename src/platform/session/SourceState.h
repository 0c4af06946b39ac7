#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QString>
#include <string_view>

class QDBusError;

namespace tolvenmark {

// Whether a session event source can deliver its events. Until its service answered, a source is
// `checking`; a source that is `unavailable` never emits and costs nothing.
enum class SourceState { checking, available, unavailable };

std::string_view name(SourceState state);

// True when an error says that the service (or the object or method asked for) is not there at all, as
// opposed to a service that is there but refused or was slow.
bool meansServiceAbsent(const QDBusError& error);

// "name: message", for the unavailable log line.
QString describe(const QDBusError& error);

// Follows `service` appearing and leaving on `bus`: `onOwnerChanged` runs with (name, old owner, new owner).
template <class Receiver, class Slot>
void watchOwner(QDBusServiceWatcher& watcher, const QDBusConnection& bus, const QString& service, Receiver* receiver,
                Slot onOwnerChanged) {
    watcher.setConnection(bus);
    watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher.addWatchedService(service);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, receiver, onOwnerChanged);
}

} // namespace tolvenmark
