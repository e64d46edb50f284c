#pragma once
// The play clock: elapsed play time in tenths of a second, shown as "m:ss", driving the HUD's rating by
// time. One clock for the run; the play makes its text with create() and tears it down with cleanUp().
//
// A tick every 250 ms counts the time since the last counted tick while the clock runs. There is only
// ever one tick, however often the clock is paused and started again, and time spent paused is never
// counted.
#include <memory>
#include <string>

#include "platform/display/displayObject.h"

namespace modules::gameTimer {

inline constexpr double tickMs = 250;

/// Builds the clock's group inside `parent`: the text "0:00", white, at 0.9 x the base font size,
/// its left edge at (x, y); the clock stands at 0, not running. Replaces the clock of an earlier create.
std::shared_ptr<platform::Group> create(platform::Group* parent, double x, double y);

/// Counts from now; starts the tick (or restarts the one tick that runs).
void startTimer();
/// Stops counting; the time since the last counted tick is dropped.
void pauseTimer();
/// Not running, back to 0 (the text keeps what it showed).
void resetTimer();
/// Elapsed play time in tenths of a second.
double getTotalTime();
bool isRunning();
/// Minutes and seconds of `tenths`, each cut down: 754.5 gives "1:15", 6000 gives "10:00".
std::string formatValue(double tenths);
/// One tick: counts, shows the time and rates it on the HUD once at least 100 ms have passed.
void update();
/// Fades the clock out over 500 ms.
void hideTimer();
/// Cancels the tick and the fade and lets go of the clock's group; not running afterwards.
void cleanUp();

} // namespace modules::gameTimer
