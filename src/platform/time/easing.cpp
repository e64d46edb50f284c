/*
 * Computes eased progress from linear progress with stateless closed formulas. The halves of a
 * curve split at t = 0.5 meet there, so the motion does not jump midway. Inputs outside 0..1 are
 * not clamped, save where the exponential curves pin an end, so callers keep t in range.
 */
#include "platform/time/easing.h"

#include <cmath>
#include <numbers>

namespace platform::easing {
namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;  // about 10 % overshoot
} // namespace

double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return t * (2 - t); }
double inOutQuad(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
double inSine(double t) { return 1 - std::cos(t * kPi / 2); }
double outSine(double t) { return std::sin(t * kPi / 2); }
double inOutSine(double t) { return -(std::cos(kPi * t) - 1) / 2; }
// The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to an exact 0.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
double inOutExpo(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
double inBack(double t) { return t * t * ((kBack + 1) * t - kBack); }
double outBack(double t) {
    double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double inOutBack(double t) {
    const double s = kBack * 1.525;
    if (t < 0.5) {
        double u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
    }
    double u = 2 * t - 2;
    return (u * u * ((s + 1) * u + s) + 2) / 2;
}
double outBounce(double t) {
    // n is d squared, which makes neighbouring parabolas meet at 1: at t = 1 / 2.75 the first
    // gives 7.5625 * t * t = 1 and the second gives 0.25 + 0.75 = 1.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double continuousLoop(double t) { return t < 0.5 ? 2 * t : 2 - 2 * t; }

} // namespace platform::easing
