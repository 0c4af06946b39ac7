#pragma once

namespace tolvenmark {

// A second start while a copy runs: asks the running copy to open its settings window, as opening the
// application again from a launcher does, handing on the launcher's startup id (DESKTOP_STARTUP_ID), and says so. Needs
// no display. Returns the exit status: 0 when the running copy answered, 1 when it could not be reached (no session
// bus, or it did not answer).
int handOverToRunningCopy(int argc, char** argv);

} // namespace tolvenmark
