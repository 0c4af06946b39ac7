#pragma once

namespace tolvenmark {

// The application's ID: the name of its desktop entry, its autostart file and its session bus name, and how
// the restart checklist recognises it among running apps.
inline constexpr char appId[] = "org.tolvenmark.Tolvenmark";

} // namespace tolvenmark
