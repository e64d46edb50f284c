#pragma once
// The win trigger: counts the covered target zones, shows the count on the HUD with a rising target
// sound, and runs the win countdown while every zone is covered and nothing is held. The countdown is
// two things started and stopped together: the display (the per-play table's `countDown`) and a win
// timer of five sweeps (4375 ms). When the win timer fires, touch is disabled, the clock and physics
// pause and `gameOver` follows 1000 ms later; from then on nothing starts a second countdown.
//
// One trigger for the run. initParams() takes the current per-play table (its `targetCount`,
// `targetTime`, `countDown`, `disableTouch` and `gameOver`); cleanup() at the play's exit cancels
// every timer it started.
namespace modules::targetClass {

inline constexpr double gameOverDelayMs = 1000;

/// Per-play set-up: no zone covered, the HUD shows 0 of `targetCount`.
void initParams();
/// `delta`: +1 a zone became covered, -1 one became free, 0 a re-check. `touches`: some live object is
/// held; the timers are then left alone (the play stops them itself when a hold begins).
/// Nothing before initParams(), after cleanup() or once the per-play table has gone.
void checkTargets(int delta, bool touches);
/// Cancels the win timer while it counts (not once it has fired).
void stopTimer();
/// Cancels every timer and lets go of the per-play table.
void cleanup();
/// Pause and resume the win timer, or the `gameOver` delay after it (pause card, test-play Pause).
void pauseCountdownTimer();
void resumeCountdownTimer();

int activeTargets();
/// The win timer runs.
bool isCounting();
/// The win timer has fired in this play.
bool hasWon();

} // namespace modules::targetClass
