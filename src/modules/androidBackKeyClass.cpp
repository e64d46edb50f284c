/*
 * Routes releases of the back key to the one installed action, which start() and setCallback() set
 * up independently and in either order.
 */
#include "modules/androidBackKeyClass.h"

#include <optional>

#include "modules/soundClass.h"
#include "platform/events.h"

namespace modules::androidBackKeyClass {

namespace {

// No value means that no action was installed, which differs from an installed action that does
// nothing.
std::optional<std::function<void()>> callback;
platform::events::ListenerId listener = 0;

bool onKey(const platform::events::KeyEvent& e) {
    if (e.keyName != "back" || e.phase != platform::events::KeyPhase::up) return false;
    if (callback) {
        SOUND_CLASS.playSfx("button");
        // A copy: the action may install the next screen's action while it runs.
        const auto action = *callback;
        if (action) action();
    }
    return true;
}

} // namespace

void start() {
    // Without this, a second start() would leave two listeners behind.
    if (listener) platform::events::removeKeyListener(listener);
    listener = platform::events::addKeyListener(onKey);
}

// An empty function becomes an empty lambda.
void setCallback(std::function<void()> fn) { callback = fn ? std::move(fn) : [] {}; }

bool hasCallback() { return callback.has_value(); }

void resetForTest() {
    if (listener) platform::events::removeKeyListener(listener);
    listener = 0;
    callback.reset();
}

} // namespace modules::androidBackKeyClass
