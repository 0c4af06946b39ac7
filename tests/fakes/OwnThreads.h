#pragma once

namespace tolvenmark::testing {

// The threads of this process that no Qt pool or connection made, which keep the process's name, as a thread of
// its own for a read does; and how many of them are blocked opening a file, as a read of a stalled FIFO is.
struct OwnThreads {
    int all = 0;
    int inOpen = 0;
    bool operator==(const OwnThreads&) const = default;
};

OwnThreads ownThreads();

} // namespace tolvenmark::testing
