#pragma once

#include <functional>

namespace tolvenmark {

// Readies postToMainThread for the running application. Call on the main thread before handing work to another
// thread; calls after the first cost a lock.
void openMainThreadPost();

// Queues `call` for the main thread, from any thread. Once the application object has begun to end, or where
// none was opened, `call` is dropped without being released: what it holds may belong to a main thread that is
// tearing down, and the process is ending. Returns whether it was queued.
bool postToMainThread(std::function<void()> call);

} // namespace tolvenmark
