#pragma once

namespace tolvenmark {

// The program: one copy per user, running until quit. A second start hands over to the running copy, which
// opens its settings window.
int runTolvenmark(int argc, char** argv);

} // namespace tolvenmark
