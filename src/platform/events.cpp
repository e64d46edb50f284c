/*
 * Keeps the system and key listeners, calls them in registration order, and sends exceptions that
 * escape them to one handler or to the log. Both dispatchers work on a copy of their list and run
 * each listener through guarded, which passes a thrown exception to reportError. Everything lives
 * in one static State, including the id counter shared by both lists.
 */
#include "platform/events.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/log.h"
#include "platform/time/clock.h"

namespace platform::events {
namespace {

// The vector's order is the calling order. Removing an unknown id does nothing.
template <class Fn>
struct Listeners {
    std::vector<std::pair<ListenerId, Fn>> list;
    void remove(ListenerId id) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.first == id; }), list.end());
    }
    bool has(ListenerId id) const {
        return std::any_of(list.begin(), list.end(), [&](auto& p) { return p.first == id; });
    }
};

struct State {
    // Shared by both kinds of listener and not restarted by reset, so an id from before a reset
    // does not match a newer listener.
    ListenerId nextId = 1;
    Listeners<std::function<void(const SystemEvent&)>> system;
    Listeners<std::function<bool(const KeyEvent&)>> keys;
    UnhandledErrorHandler handler;
    // True while the error handler runs, so an error reported from inside it goes to the log
    // instead of calling it again.
    bool inHandler = false;
};

State& state() {
    static State s;
    return s;
}

// Rethrows to find the exception's type, since an exception_ptr cannot be inspected directly. A
// null pointer reaches the last return.
std::string describe(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s ? s : "";
    } catch (...) {
        return "unknown exception";
    }
    return "unknown exception";
}

} // namespace

std::string_view systemEventName(SystemEventType type) {
    switch (type) {
    case SystemEventType::applicationStart: return "applicationStart";
    case SystemEventType::applicationSuspend: return "applicationSuspend";
    case SystemEventType::applicationResume: return "applicationResume";
    case SystemEventType::applicationExit: return "applicationExit";
    // Leaves the switch for the final return, so every path gives a name.
    case SystemEventType::applicationOpen: break;
    }
    return "applicationOpen";
}

std::string_view keyPhaseName(KeyPhase phase) { return phase == KeyPhase::down ? "down" : "up"; }

ListenerId addSystemListener(std::function<void(const SystemEvent&)> fn) {
    ListenerId id = state().nextId++;
    state().system.list.emplace_back(id, std::move(fn));
    return id;
}

void removeSystemListener(ListenerId id) { state().system.remove(id); }

void dispatchSystem(const SystemEvent& e) {
    // Listeners may add or remove others while running, which would invalidate iteration over the
    // live list. One added now first hears the next event.
    auto snapshot = state().system.list;
    for (auto& [id, fn] : snapshot) {
        if (!state().system.has(id)) continue;  // removed by an earlier listener
        guarded("system event listener (" + std::string(systemEventName(e.type)) + ")", [&] { fn(e); });
    }
}

ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn) {
    ListenerId id = state().nextId++;
    state().keys.list.emplace_back(id, std::move(fn));
    return id;
}

void removeKeyListener(ListenerId id) { state().keys.remove(id); }

bool dispatchKey(const KeyEvent& e) {
    auto snapshot = state().keys.list;
    for (auto& [id, fn] : snapshot) {
        if (!state().keys.has(id)) continue;
        // Stays false if the listener throws, so the key goes on to the next one.
        bool consumed = false;
        guarded("key listener (" + e.keyName + " " + std::string(keyPhaseName(e.phase)) + ")", [&] { consumed = fn(e); });
        if (consumed) return true;
    }
    return false;
}

void setUnhandledErrorHandler(UnhandledErrorHandler fn) { state().handler = std::move(fn); }

void reportError(std::exception_ptr error, std::string_view where) {
    std::string message = describe(error);
    char when[96];
    std::snprintf(when, sizeof when, " at frame %llu (%.0f ms since launch)",
                  static_cast<unsigned long long>(clock::frameCount()), clock::now());
    std::string trace = "in " + std::string(where) + when;
    bool handled = false;
    State& s = state();
    if (s.handler && !s.inHandler) {
        s.inHandler = true;
        // A copy, so the handler may replace or clear itself while it is running.
        auto handler = s.handler;
        try {
            handled = handler(message, trace);
        } catch (...) {
            // `handled` is still false here, so the original error is logged below as well.
            log::warn("the unhandled-error handler failed: " + describe(std::current_exception()));
        }
        s.inHandler = false;
    }
    if (!handled) log::warn("unhandled error: " + message + " (" + trace + ")");
}

// When called from a listener, it also stops the rest of that dispatch, because the remaining ids
// are no longer found.
void reset() {
    State& s = state();
    s.system.list.clear();
    s.keys.list.clear();
    s.handler = nullptr;
    s.inHandler = false;
}

} // namespace platform::events
