#pragma once
// Tap events: a touch that begins on an object and ends on it without wandering off. Taps come from the
// object's touches, so a layer that swallows touches swallows taps too; a tap listener consumes the
// touches on its object.
#include <functional>
#include <memory>

#include "platform/display/types.h"

namespace platform {
class DisplayObject;

struct TapEvent {
    double x = 0, y = 0;   // content units, where the touch ended
    std::weak_ptr<DisplayObject> target;
};
} // namespace platform

namespace platform::input {

/// The farthest a finger may move (content units) between press and release for a tap.
inline constexpr double kTapSlop = 20;

/// Calls `fn` for each tap on `obj`; remove it with obj->removeTouchListener(id).
ListenerId addTapListener(const std::shared_ptr<DisplayObject>& obj, std::function<void(const TapEvent&)> fn);

} // namespace platform::input
