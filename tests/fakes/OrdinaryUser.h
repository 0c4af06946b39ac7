#pragma once

#include <QString>
#include <functional>

namespace tolvenmark::testing {

// Runs `body` as an ordinary user, so that file permissions bind it. When the tests already run as one, it just
// runs. As root, it hands `folder` and everything in it to uid and gid 65534, runs `body` in this process with
// those as the effective ids (which also drops root's capabilities) and then returns to root, whose ids stay
// saved. Returns what `body` returned; false when the ids could not be changed or `body` threw.
bool runAsOrdinaryUser(const QString& folder, const std::function<bool()>& body);

} // namespace tolvenmark::testing
