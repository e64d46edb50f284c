#pragma once
// System events, key events and the unhandled-error boundary.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace platform::events {

using ListenerId = std::uint64_t;

enum class SystemEventType { applicationStart, applicationSuspend, applicationResume, applicationExit, applicationOpen };
/// The type's name as written in code ("applicationStart", ...), for logs and tests.
std::string_view systemEventName(SystemEventType type);

struct SystemEvent {
    SystemEventType type = SystemEventType::applicationStart;
    std::string url;    // applicationOpen: what the app was opened with (a dropped file's path on desktop)
};

enum class KeyPhase { down, up };
/// "down" or "up".
std::string_view keyPhaseName(KeyPhase phase);

/// keyName: "back" for the hardware back key and Escape, else SDL's key name in lower case ("s", "space").
struct KeyEvent {
    std::string keyName;
    KeyPhase phase = KeyPhase::down;
};

ListenerId addSystemListener(std::function<void(const SystemEvent&)> fn);
void removeSystemListener(ListenerId id);
/// Every system listener, in registration order.
void dispatchSystem(const SystemEvent& e);

/// A listener returns true to consume the key: later listeners do not see it.
ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn);
void removeKeyListener(ListenerId id);
/// True when a listener consumed the key.
bool dispatchKey(const KeyEvent& e);

/// The one handler for errors that escape a listener, timer, transition or scene handler. It gets the
/// message and a description of where the error came from, and returns true when it handled the error.
/// Without a handler (or when it returns false) the error is logged and the game goes on.
using UnhandledErrorHandler = std::function<bool(const std::string& message, const std::string& stackTrace)>;
void setUnhandledErrorHandler(UnhandledErrorHandler fn);

/// Hands an escaped exception to the handler; `where` names the boundary ("timer callback", ...).
void reportError(std::exception_ptr error, std::string_view where);

/// Runs `fn` inside an error boundary; false when it threw (the error has been reported).
template <class F>
bool guarded(std::string_view where, F&& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception(), where);
        return false;
    }
}

/// Drops every listener and the handler (tests).
void reset();

} // namespace platform::events
