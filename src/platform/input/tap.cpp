/*
 * Builds taps from an object's touch events: a listener remembers where each touch id began,
 * forgets it once it strays, and calls back if it ends while still remembered.
 */
#include "platform/input/tap.h"

#include <cmath>
#include <map>

#include "platform/display/displayObject.h"
#include "platform/input/touch.h"

namespace platform::input {

ListenerId addTapListener(const std::shared_ptr<DisplayObject>& obj, std::function<void(const TapEvent&)> fn) {
    if (!obj) return 0;
    // Touch ids pressed on the object and still near where they began.
    auto pressed = std::make_shared<std::map<std::int64_t, Point>>();
    std::weak_ptr<DisplayObject> weak = obj;
    return obj->addTouchListener([pressed, weak, fn = std::move(fn)](const TouchEvent& e) {
        if (e.phase == TouchPhase::began) {
            (*pressed)[e.id] = {e.x, e.y};
            return true;
        }
        auto it = pressed->find(e.id);
        if (it == pressed->end()) return true;
        const bool near = std::hypot(e.x - it->second.x, e.y - it->second.y) <= kTapSlop;
        if (e.phase == TouchPhase::moved) {
            // Forgotten for good, so returning does not revive the tap. From (100, 100), a move to
            // (112, 116) is exactly 20 away and still counts.
            if (!near) pressed->erase(it);
            return true;
        }
        pressed->erase(it);
        if (e.phase == TouchPhase::ended && near && fn) fn(TapEvent{e.x, e.y, weak});
        return true;
    });
}

} // namespace platform::input
