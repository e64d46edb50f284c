#pragma once
// Transitions (tweens) of numeric properties on engine time. Each property runs from its value when the
// transition starts (after its delay) to the given value. A transition whose target is gone (removed or
// destroyed) ends quietly, without onComplete. Callbacks that throw go to the unhandled-error handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/time/easing.h"

namespace platform {
class DisplayObject;
}

namespace platform::transition {

struct TransitionHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TransitionHandle&) const = default;
};

/// Target values by property name, e.g. {{"x", 10}, {"alpha", 0}}.
using Properties = std::vector<std::pair<std::string, double>>;

struct TransitionOptions {
    double time = 500;                         // ms per iteration
    double delay = 0;                          // ms before the start
    easing::Easing easing = easing::linear;
    std::function<void()> onStart;             // when the delay has passed
    std::function<void()> onComplete;          // after the last iteration's final values are set
    std::function<void()> onRepeat;            // at the end of each iteration but the last
    int iterations = 1;                        // 0 or less = forever; each iteration restarts from the start values
    std::string tag;
};

/// Anything with numeric properties by name: a display object, or a test probe.
struct Target {
    std::function<bool()> alive;                                        // false = the target is gone
    std::function<std::optional<double>(std::string_view)> get;
    std::function<bool(std::string_view, double)> set;
};

/// Tweens a display object's numeric properties ("x", "y", "rotation", "xScale", "yScale", "alpha",
/// "width", "height", "exposure", "radius", ...). Unknown properties are skipped with a debug log.
TransitionHandle to(std::weak_ptr<DisplayObject> target, Properties props, TransitionOptions options = {});
TransitionHandle to(Target target, Properties props, TransitionOptions options = {});

bool cancel(TransitionHandle h);
/// Cancels every transition with this tag; returns how many.
int cancelTag(std::string_view tag);
bool pause(TransitionHandle h);
bool resume(TransitionHandle h);
/// The transitions one pause call stopped, to resume exactly those later.
struct PausedSet {
    std::vector<TransitionHandle> handles;
};
/// Pauses every running transition (the scene manager's own effects excepted); ones already paused are
/// left out of the set, so resume(set) does not restart what was paused for another reason.
PausedSet pauseAll();
/// Pauses / resumes the running (paused) transitions with this tag; returns how many.
int pauseTag(std::string_view tag);
int resumeTag(std::string_view tag);
/// Resumes the set's transitions that are still paused (ended and cancelled ones are skipped).
int resume(const PausedSet& set);
/// Resumes every paused transition, whoever paused it.
void resumeAll();
bool isActive(TransitionHandle h);

/// The transition phase of a frame.
void update(double nowMs);
/// Cancels every transition, internal ones included (tests).
void cancelAll();

namespace internal {
/// A transition that pauseAll() leaves running (scene changes and overlay fades always finish).
TransitionHandle toExempt(std::weak_ptr<DisplayObject> target, Properties props, TransitionOptions options);
TransitionHandle toExempt(Target target, Properties props, TransitionOptions options);
} // namespace internal

} // namespace platform::transition
