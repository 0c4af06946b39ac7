#pragma once

#include <QString>
#include <functional>

namespace tolvenmark::testing {

// Runs `body` as an ordinary user, so that file permissions bind it: in this process when the tests already
// run as one; as root, in a child process that hands `folder` and everything in it to uid and gid 65534 and
// then drops to them. Returns what `body` returned; false when the child could not be run or `body` threw.
// The child has a copy of the test's objects: a LogCapture of the test goes on collecting there.
bool runAsOrdinaryUser(const QString& folder, const std::function<bool()>& body);

} // namespace tolvenmark::testing
