#pragma once
// Work handed from other threads (audio completion, HTTP transfers) to the game's one thread.
#include <functional>

namespace platform::mainQueue {
/// Thread-safe: queues `fn` to run on the game thread at the start of the next frame.
void post(std::function<void()> fn);
/// Runs everything queued so far, in order; called once per frame by the app loop (and by tests).
void drain();
} // namespace platform::mainQueue
