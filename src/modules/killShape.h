#pragma once
// Destroys a player's shape or a world object 40 ms after it was condemned (a kill wall, a deadly object,
// an eliminate power-up, a button turning an object deadly).
#include <memory>

namespace platform {
class Group;
}

namespace modules::killShape {

inline constexpr double killDelay = 40; // ms

/// Marks `object` (`kill` true) and removes it 40 ms later; nothing when it is already marked.
void kill(const std::shared_ptr<platform::Group>& object);

} // namespace modules::killShape
