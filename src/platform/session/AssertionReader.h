#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/session/PowerAssertions.h"
#include "support/Timeout.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>

namespace tolvenmark {

struct AssertionSources {
    QDBusConnection systemBus = QDBusConnection::systemBus();   // logind
    QDBusConnection sessionBus = QDBusConnection::sessionBus(); // the desktop's session manager
    FileSystemRoot root;                                        // where the holders' command names are read
    Timeout<250> timeout;                                       // for each call
};

// What keeps the machine or its display awake, by holder: logind's block inhibitors and, where the desktop
// keeps its own list (GNOME's session manager), its idle inhibitors. A source that is missing, refuses or
// does not answer in time adds nothing. Blocks for at most two rounds of calls, each bounded by the
// timeout; safe on any thread, and the calls of one round run at once.
AssertionsByProcess readAssertionsByProcess(const AssertionSources& sources = {});

// The entries of logind's answer to ListInhibitors; none when it is not one.
std::vector<LogindInhibitor> logindInhibitorsIn(const QDBusMessage& reply);

} // namespace tolvenmark
