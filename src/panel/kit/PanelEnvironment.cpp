/*
 * Starts from the struct's defaults and replaces the system name only when os-release is read and
 * has a non-empty name; the macOS version is filled in as well.
 */
#include "panel/kit/PanelEnvironment.h"

#include "health/RunningSystem.h"
#include "platform/kernel/OsRelease.h"

namespace tolvenmark {

PanelEnvironment PanelEnvironment::running() {
    PanelEnvironment environment;
    if (const auto release = readOsRelease(); release && !release->name.empty()) {
        environment.systemName = QString::fromStdString(release->name);
    }
    environment.macOS = runningMacOSVersion();
    return environment;
}

} // namespace tolvenmark
