#pragma once
// Easing curves: progress t in 0..1 to eased progress (which may overshoot for back curves).
#include <functional>

namespace platform::easing {

using Easing = std::function<double(double t)>;

double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double outBounce(double t);
/// There and back: 0 -> 1 at half time -> 0 at the end, linearly (loops that return to their start).
double continuousLoop(double t);

} // namespace platform::easing
