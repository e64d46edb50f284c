#pragma once
// The flags of a play object. The contact rules, target zones, power-ups and the play judge a body by
// the flags of its display object (a userShape group, a world object's group and its body-carrying
// child, a queue frame, a crosshair's probe, a barrier), never by its kind.
//
//   modules::flagsFor(*shape).isAlive = true;        // gives the object its flags on first use
//   if (modules::flagsOf(*other).isFriendly) ...     // an object without flags reads the defaults
#include <optional>
#include <string>
#include <variant>

#include "platform/display/types.h"
#include "platform/time/timer.h"

namespace platform {
class DisplayObject;
}

namespace modules {

/// `myID`: the int key in the play's object map, or a name ("container", "barrier", "sticky").
using MyID = std::variant<int, std::string>;

struct ObjectFlags final : platform::ObjectTag {
    bool isFriendly = false;
    // Set on shapes and world objects only; other bodies (barriers, the ground, buttons) leave them
    // unset and count as neither true nor false.
    std::optional<bool> isTarget;
    std::optional<bool> isIndestructable;
    std::optional<bool> kill;                 // its destruction has begun
    platform::timer::TimerHandle killTimer;   // the pending destruction
    bool isWorld = false;
    bool isUser = false;      // a player's shape
    bool isAlive = false;     // out of its box (a shape) or built (a world object)
    bool isTouched = false;   // held by a finger
    bool leftBox = false;
    bool isCrosshair = false;
    std::optional<int> myIndex;  // key in the play's object map
    std::optional<MyID> myID;
    std::string myName;          // "base" for an object button's base
    int sheet = 0;               // object sheet of its sprite
    bool isSpecial = false;      // a special item (specialItemsData)
    std::string whichSpecial;
    bool isShape = false;        // a special item that is a shape rather than a power-up
};

/// The object's flags, or defaults when it has none.
const ObjectFlags& flagsOf(const platform::DisplayObject& o);
/// The object's flags, given to it on first use.
ObjectFlags& flagsFor(platform::DisplayObject& o);

/// True only when the flag is set and false.
inline bool isFalse(const std::optional<bool>& flag) { return flag.has_value() && !*flag; }
/// True only when the flag is set and true.
inline bool isTrue(const std::optional<bool>& flag) { return flag.value_or(false); }

} // namespace modules
