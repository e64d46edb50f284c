#pragma once
// Timers on engine time. Each timer is checked once per frame, in the timer phase, so it fires at most
// once per frame: a 10 ms repeat ticks every frame, a 40 ms delay lands on the third frame after.
// Callbacks that throw are handed to the unhandled-error handler; the timer carries on.
#include <cstdint>
#include <functional>

namespace platform::timer {

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TimerHandle&) const = default;
};

struct TimerEvent {
    int count = 0;          // firings so far, this one included (1 for the first)
    TimerHandle source;     // the timer itself, e.g. to cancel it from its own callback
};

/// Calls `fn` after `delayMs`, `iterations` times in all (0 = forever), `delayMs` apart.
/// A timer made during the timer phase is first checked in the next frame.
TimerHandle performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1);
TimerHandle performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1);
TimerHandle performWithDelay(double delayMs, std::function<void(int count)> fn, int iterations = 1);

/// Stops the timer for good; false when it had already ended or was cancelled.
bool cancel(TimerHandle h);
/// Freezes the time left; resume() goes on from there. False when the timer is not running / not paused.
bool pause(TimerHandle h);
bool resume(TimerHandle h);
/// True while the timer may still fire (paused timers included).
bool isActive(TimerHandle h);
/// Time left before the next firing, in ms (0 when due or gone).
double remaining(TimerHandle h);

/// The timer phase of a frame: fires every due, unpaused timer once, in due order, then creation order.
void update(double nowMs);
/// Cancels every timer (tests).
void cancelAll();

} // namespace platform::timer
