#pragma once

namespace tolvenmark {

// Whether the application opens at login. Values outside the four cases are possible from other services
// and stay as they are.
enum class LoginItemStatus : int {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2, // the desktop switched our entry off
    notFound = 3,         // our executable cannot be found
};

} // namespace tolvenmark
