#pragma once
// The game's three particle types: sparks and smoke of an explosion, and the lightning along unfriendly
// objects.
#include <vector>

#include "platform/particles/definition.h"

namespace configs::particleDefs {

/// Numbers of the definitions in `list()`, counted from 1.
enum Number { sparks = 1, lightning = 2, smoke = 3 };

/// The three definitions, in the order of `Number`. Their draw area is the visible screen widened by 50 on
/// every side.
std::vector<platform::particles::Definition> list();
/// The same for a given visible screen (content coordinates).
std::vector<platform::particles::Definition> list(const platform::particles::Area& visibleScreen);
/// One of them by number.
platform::particles::Definition get(Number n);

} // namespace configs::particleDefs
