#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

class QProcess;

namespace tolvenmark::testing {

// Makes `process` start in a process group of its own that dies with the test (even when the test crashes),
// so that ending it reaches every child it made. Call before QProcess::start.
void runInOwnProcessGroup(QProcess& process);

// The first line a started process writes on its standard output, without its line break; none when it
// wrote no whole line within the bound (a bound for a broken test only).
std::optional<QByteArray> firstLineOf(QProcess& process, int limitMs = 15000);

// The first line of its standard output that `matches`; the lines before it are dropped.
std::optional<QByteArray> lineOf(QProcess& process, const std::function<bool(const QByteArray&)>& matches,
                                 int limitMs = 15000);

// Ends the group of a process started that way: SIGTERM, then SIGKILL if it has not gone within a bound.
void endProcessGroup(QProcess& process);

} // namespace tolvenmark::testing
