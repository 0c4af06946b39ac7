#pragma once

namespace tolvenmark {

// The application's ID: the name of its desktop entry, its autostart file and its session bus name, and how
// the restart checklist recognises it among running apps.
inline constexpr char appId[] = "org.tolvenmark.Tolvenmark";

// What the application does, in a line: the Comment of its desktop entries (the installed one says the same).
inline constexpr char appComment[] = "Tells you when a restart or quitting one app would help";

} // namespace tolvenmark
