#pragma once
// Engine time: milliseconds since launch, read as the time of the current frame. Headless runs use a
// virtual clock that advances exactly one frame (1000/60 ms) per frame; a window follows the real clock.
#include <cstdint>

namespace platform::clock {

inline constexpr double kFramesPerSecond = 60.0;
inline constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

/// The current frame's time in ms since launch (constant for the whole frame).
double now();
/// Frames started so far (0 before the first frame).
std::uint64_t frameCount();

/// Set by the app loop at the start of each frame.
void beginFrame(double nowMs);
/// Back to time 0, frame 0 (tests).
void reset();

} // namespace platform::clock
