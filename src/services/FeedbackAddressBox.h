#pragma once

namespace tolvenmark {

// A small window that says, in one line, where to write feedback when no mail program is there to write it
// in, with a button that copies the address. While one is open, asking again raises it instead.
void showFeedbackAddress();

} // namespace tolvenmark
