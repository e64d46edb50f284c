#pragma once
// The game's sound effects, one recipe per id.
#include <optional>
#include <string>
#include <vector>

#include "dsp.h"

namespace soundgen {

/// Every effect id, in the order the game loads them.
const std::vector<std::string>& effectIds();

/// The effect's raw mono sound (not yet normalised); no value for an unknown id.
std::optional<Buffer> makeEffect(const std::string& id);

/// Loudness every effect is scaled to (RMS of its loudest 50 ms) and the peak ceiling, in dBFS.
inline constexpr double kEffectRmsDb = -16;
inline constexpr double kEffectCeilingDb = -1.5;

/// The finished effect: the recipe, normalised, with click-free ends.
std::optional<Buffer> renderEffect(const std::string& id);

} // namespace soundgen
