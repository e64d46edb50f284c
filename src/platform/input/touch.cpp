/*
 * Routes touch events to display objects. dispatch completes an event with its time and start
 * point, then gives it to the focus owner of its id or, without one, offers it to the hit objects
 * and their ancestors until one consumes it. Both routes end in deliver, which chooses between a
 * registered handler and the object's own listeners. Touches, focus, registrations and the queue
 * share one State, which refers to objects weakly and is cleaned by a hook when an object is
 * removed.
 */
#include "platform/input/touch.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/time/clock.h"

namespace platform {

std::optional<TouchPhase> touchPhaseFromName(std::string_view name) {
    if (name == "began") return TouchPhase::began;
    if (name == "moved") return TouchPhase::moved;
    if (name == "ended") return TouchPhase::ended;
    if (name == "cancelled") return TouchPhase::cancelled;
    return std::nullopt;
}

std::string_view touchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::ended: return "ended";
    // Leaves the switch for the final return, so a value outside the enum also gets a name instead
    // of running off the end.
    case TouchPhase::cancelled: break;
    }
    return "cancelled";
}

} // namespace platform

namespace platform::input {
namespace {

using Weak = std::weak_ptr<DisplayObject>;

// The start point fills in later events of the touch; the latest point is where cancelAll reports
// the cancellation.
struct ActiveTouch {
    double xStart = 0, yStart = 0;
    double x = 0, y = 0;
};

struct Focus {
    Weak owner;
    bool managed = false;  // given through the multi-touch focus manager
};

struct State {
    std::map<std::int64_t, ActiveTouch> active;
    std::map<std::int64_t, Focus> focus;
    // owner_less compares the shared ownership and not the pointer, so a key keeps its place in
    // the map even after its object has expired.
    std::map<Weak, multitouch::Handler, std::owner_less<Weak>> registered;
    std::vector<TouchEvent> queued;
    std::unordered_set<std::uint64_t> watched;  // objects whose removal hook is installed
};

State& state() {
    static State s;
    return s;
}


// Frees everything an object holds once it is removed.
void forget(const Weak& obj) {
    State& s = state();
    for (auto it = s.focus.begin(); it != s.focus.end();) {
        // Same owner when neither orders before the other. This still works on expired pointers,
        // where comparing lock() results would make all of them look equal.
        bool same = !it->second.owner.owner_before(obj) && !obj.owner_before(it->second.owner);
        it = same ? s.focus.erase(it) : std::next(it);
    }
    s.registered.erase(obj);
}

void watchRemoval(const std::shared_ptr<DisplayObject>& obj) {
    // One hook per object id: insert reports false when the id is already there, so repeated focus
    // or registration adds no further hooks.
    if (!state().watched.insert(obj->id()).second) return;
    Weak weak = obj;
    obj->addRemoveHook([weak, id = obj->id()] {
        forget(weak);
        state().watched.erase(id);
    });
}

// A registered handler is asked first. If it declines, the object's own listeners get the event,
// except under managed focus, where the handler's answer is final. Without a handler the listeners
// are used either way.
bool deliver(const std::shared_ptr<DisplayObject>& obj, TouchEvent& e, bool viaManager) {
    e.target = obj;
    bool consumed = false;
    multitouch::Handler handler;
    // Copied out of the map, because the handler may unregister its own object while it runs and
    // so destroy the stored function.
    if (auto it = state().registered.find(obj); it != state().registered.end()) handler = it->second;
    events::guarded("touch listener (" + std::string(touchPhaseName(e.phase)) + ")", [&] {
        if (handler) consumed = handler(e);
        if (!consumed && (!viaManager || !handler)) consumed = obj->dispatchTouch(e);
    });
    return consumed;
}

bool usable(const std::shared_ptr<DisplayObject>& obj) { return obj && !obj->isRemoved(); }

} // namespace

bool dispatch(TouchEvent e) {
    State& s = state();
    e.time = clock::now();
    e.isFocused = false;
    const bool ends = e.phase == TouchPhase::ended || e.phase == TouchPhase::cancelled;
    if (e.phase == TouchPhase::began) {
        s.active[e.id] = ActiveTouch{e.x, e.y, e.x, e.y};
    } else if (auto it = s.active.find(e.id); it != s.active.end()) {
        it->second.x = e.x;
        it->second.y = e.y;
    }
    // A touch whose beginning was seen overrides the start the caller passed. Otherwise a start of
    // (0, 0) counts as unset and becomes the event's own point.
    if (auto it = s.active.find(e.id); it != s.active.end()) {
        e.xStart = it->second.xStart;
        e.yStart = it->second.yStart;
    } else if (e.xStart == 0 && e.yStart == 0) {
        e.xStart = e.x;
        e.yStart = e.y;
    }
    // Erased before delivery, so a listener that asks for activeTouches no longer finds the touch
    // that is ending.
    if (ends) s.active.erase(e.id);

    // A usable owner gets the event wherever it lies, and its answer is final: nothing under the
    // point is tried. The end of a touch does not clear the entry; it stays until it is released
    // or its owner goes.
    if (auto f = s.focus.find(e.id); f != s.focus.end()) {
        auto owner = f->second.owner.lock();
        bool managed = f->second.managed;
        if (usable(owner)) {
            e.isFocused = true;
            return deliver(owner, e, managed);
        }
        // The owner is gone, so the entry is dropped and this same event goes on to hit testing.
        s.focus.erase(f);
    }

    // Front to back in draw order: each hit object, then those of its ancestors that hold no further hit
    // object. A group lies behind its children, so it is offered a touch only after every hit object it
    // holds (a shape under a frame or a halo in the same group gets the touch before the group does).
    const auto leaves = display::hitTest({e.x, e.y});
    // For each hit object, its parents from the nearest up to the root.
    std::vector<std::vector<std::shared_ptr<DisplayObject>>> ancestors(leaves.size());
    for (size_t i = 0; i < leaves.size(); ++i)
        for (Group* p = leaves[i]->parent(); p; p = p->parent())
            ancestors[i].push_back(std::static_pointer_cast<DisplayObject>(p->shared_from_this()));
    std::vector<std::shared_ptr<DisplayObject>> chain;
    std::unordered_set<const DisplayObject*> seen;
    for (size_t i = 0; i < leaves.size(); ++i) {
        if (seen.insert(leaves[i].get()).second) chain.push_back(leaves[i]);
        for (auto& a : ancestors[i]) {
            // With A in front of B in group G, A's walk stops at G because B is in G too; B's walk
            // then adds it, giving A, B, G. Stopping is enough, since everything above a shared
            // ancestor is shared as well.
            const bool holdsNext = i + 1 < leaves.size() &&
                                   std::find(ancestors[i + 1].begin(), ancestors[i + 1].end(), a) != ancestors[i + 1].end();
            if (holdsNext) break;
            if (seen.insert(a.get()).second) chain.push_back(a);
        }
    }
    for (auto& obj : chain) {
        // Checked at each step, because a listener earlier in the chain may have removed this
        // object. The chain's shared pointers keep it valid to ask.
        if (!usable(obj)) continue;
        bool isRegistered = s.registered.count(obj) > 0;
        if (!obj->hasTouchListeners() && !isRegistered) continue;
        if (deliver(obj, e, false)) return true;
    }
    return false;
}

void inject(TouchEvent e) { state().queued.push_back(std::move(e)); }

void inject(TouchPhase phase, std::int64_t id, double x, double y) {
    TouchEvent e;
    e.phase = phase;
    e.id = id;
    e.x = x;
    e.y = y;
    inject(std::move(e));
}

void dispatchQueued() {
    std::vector<TouchEvent> now;
    // Swapped out first, so touches injected by a listener wait for the next call instead of
    // growing the list being walked.
    now.swap(state().queued);
    for (auto& e : now) dispatch(std::move(e));
}

void cancelAll() {
    // A copy, since dispatch erases each cancelled touch from the original.
    auto active = state().active;
    for (auto& [id, t] : active) {
        TouchEvent e;
        e.phase = TouchPhase::cancelled;
        e.id = id;
        e.x = t.x;
        e.y = t.y;
        dispatch(std::move(e));
    }
}

std::vector<std::int64_t> activeTouches() {
    std::vector<std::int64_t> ids;
    for (auto& [id, t] : state().active) ids.push_back(id);
    return ids;
}

std::vector<std::shared_ptr<DisplayObject>> hitObjects(double x, double y) { return display::hitTest({x, y}); }

void setFocus(const std::shared_ptr<DisplayObject>& obj, std::int64_t id) {
    if (!usable(obj)) {
        state().focus.erase(id);
        return;
    }
    watchRemoval(obj);
    // Replaces any earlier holder of the id. As the focus is not managed, the object's own
    // listeners still get what a registered handler declines.
    state().focus[id] = Focus{obj, false};
}

void setFocus(std::nullptr_t, std::int64_t id) { state().focus.erase(id); }

std::shared_ptr<DisplayObject> focusOf(std::int64_t id) {
    auto it = state().focus.find(id);
    if (it == state().focus.end()) return nullptr;
    auto owner = it->second.owner.lock();
    // An owner that was removed but is still referenced elsewhere counts as none.
    return usable(owner) ? owner : nullptr;
}

void reset() {
    State& s = state();
    s.active.clear();
    s.focus.clear();
    s.registered.clear();
    s.queued.clear();
    s.watched.clear();  // a hook installed again later is harmless
}

} // namespace platform::input

namespace platform::input::multitouch {

void add(const std::shared_ptr<DisplayObject>& obj, Handler handler) {
    if (!usable(obj)) return;
    watchRemoval(obj);
    state().registered[obj] = std::move(handler);
}

void remove(const std::shared_ptr<DisplayObject>& obj) {
    if (!obj) return;
    // Frees focus given by either setFocus, as entries are matched by owner only. The removal hook
    // stays installed and its id stays in watched, so adding the object again installs no second
    // one.
    forget(obj);
}

bool isRegistered(const std::shared_ptr<DisplayObject>& obj) { return obj && state().registered.count(obj) > 0; }

void setFocus(const std::shared_ptr<DisplayObject>& obj, std::int64_t id) {
    if (!usable(obj)) return;
    // Only when missing: add without a handler would replace the existing one with an empty one.
    if (!isRegistered(obj)) add(obj);
    state().focus[id] = Focus{obj, true};
}

void releaseFocus(std::int64_t id) { state().focus.erase(id); }

} // namespace platform::input::multitouch
