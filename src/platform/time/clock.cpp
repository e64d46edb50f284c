/*
 * Holds the frame time and count, which change only in beginFrame and reset, so reads between them
 * agree.
 */
#include "platform/time/clock.h"

namespace platform::clock {
namespace {
double frameTime = 0;
std::uint64_t frames = 0;
} // namespace

double now() { return frameTime; }
std::uint64_t frameCount() { return frames; }

void beginFrame(double nowMs) {
    frameTime = nowMs;
    ++frames;
}

void reset() {
    frameTime = 0;
    frames = 0;
}

} // namespace platform::clock
