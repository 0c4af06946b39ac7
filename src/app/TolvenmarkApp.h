#pragma once

namespace tolvenmark {

// The program: one instance per user, an application that runs until quit.
int runTolvenmark(int argc, char** argv);

} // namespace tolvenmark
