#pragma once
// Touch input: SDL mouse and finger events (or injected ones) become touch events in content units.
// An event without focus goes front to back to the objects under its point: the hit object's listeners,
// then its ancestors', then whatever lies behind, until a listener returns true. An object is hit while it
// and every ancestor are visible with alpha above 0, or are marked isHitTestable.
// Focus sends one touch id's later events to one object only, wherever the finger goes, marked isFocused;
// it is freed when the object is removed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
class DisplayObject;
class Group;

enum class TouchPhase { began, moved, ended, cancelled };

/// "began", "moved", "ended" or "cancelled"; nullopt for any other text.
std::optional<TouchPhase> touchPhaseFromName(std::string_view name);
std::string_view touchPhaseName(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::began;
    std::int64_t id = 0;                   // touch id (the mouse is one id, each finger its own)
    double x = 0, y = 0;                   // content units; may lie outside 0..640 x 0..960
    double xStart = 0, yStart = 0;         // where this touch began
    double time = 0;                       // engine ms since launch
    bool isFocused = false;                // delivered through focus
    std::weak_ptr<DisplayObject> target;   // the object the event is delivered to
};
} // namespace platform

namespace platform::input {

/// Delivers one touch now. xStart/yStart are filled in from the touch's start when left at 0.
/// Returns true when a listener consumed it.
bool dispatch(TouchEvent e);
/// Queues a touch for the input phase of the next frame (tests, touch scripts).
void inject(TouchEvent e);
void inject(TouchPhase phase, std::int64_t id, double x, double y);
/// Runs the queued touches (called by the app loop's input phase).
void dispatchQueued();
/// Ends every touch still down as cancelled (window focus lost, finger left the window).
void cancelAll();
/// Ids of touches that have begun and not ended.
std::vector<std::int64_t> activeTouches();

/// The objects a point hits, front to back (leaves only, before bubbling).
std::vector<std::shared_ptr<DisplayObject>> hitObjects(double x, double y);

/// Stage focus: this id's later events go to `obj`'s own touch listeners only. nullptr releases it.
void setFocus(const std::shared_ptr<DisplayObject>& obj, std::int64_t id);
void setFocus(std::nullptr_t, std::int64_t id);
/// The object holding the focus of `id`, if any.
std::shared_ptr<DisplayObject> focusOf(std::int64_t id);

/// Drops touches, focus and registrations (tests).
void reset();

} // namespace platform::input

/// The multi-touch focus manager: a registered object gets every touch that begins on it (through its
/// handler, or its own touch listeners when it has none); giving it the focus of a touch id sends that
/// touch's later events to it, marked isFocused, until the focus is released.
namespace platform::input::multitouch {

using Handler = std::function<bool(const TouchEvent&)>;

/// Registers `obj` (again: replaces its handler). Without a handler its own touch listeners are used.
void add(const std::shared_ptr<DisplayObject>& obj, Handler handler = nullptr);
/// Unregisters and frees every touch id it holds; harmless for an object never registered.
void remove(const std::shared_ptr<DisplayObject>& obj);
bool isRegistered(const std::shared_ptr<DisplayObject>& obj);
/// Gives the focus of `id` to `obj` (which is registered first when it is not).
void setFocus(const std::shared_ptr<DisplayObject>& obj, std::int64_t id);
/// Takes back the focus of `id`, whoever holds it.
void releaseFocus(std::int64_t id);

} // namespace platform::input::multitouch
