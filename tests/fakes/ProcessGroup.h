#pragma once

class QProcess;

namespace tolvenmark::testing {

// Makes `process` start in a process group of its own that dies with the test (even when the test crashes),
// so that ending it reaches every child it made. Call before QProcess::start.
void runInOwnProcessGroup(QProcess& process);

// Ends the group of a process started that way: SIGTERM, then SIGKILL if it has not gone within a bound.
void endProcessGroup(QProcess& process);

} // namespace tolvenmark::testing
