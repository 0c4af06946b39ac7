#pragma once

#include "health/MacOSVersion.h"
#include "support/Calendar.h"
#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QString>
#include <optional>

namespace tolvenmark {

// What the panel views read of the world besides their inputs: the time and calendar, the timers they set,
// and the running system's names for texts that state facts about it. Surfaces pass `running()`; tests pass
// fixed ones.
struct PanelEnvironment {
    Clock now = systemNow;
    Calendar calendar; // the user's, following the system's zone
    // Empty: each view sets its own main-thread timers.
    TaskScheduling scheduling;
    // The operating system's name ("Debian GNU/Linux"), for "… is freeing memory to keep up." and the like.
    QString systemName = QStringLiteral("Linux");
    // The running macOS version, which a known defect is told against; none on Linux.
    std::optional<MacOSVersion> macOS;

    // The real clock, the user's calendar, main-thread timers and this machine's names (os-release).
    static PanelEnvironment running();
};

} // namespace tolvenmark
