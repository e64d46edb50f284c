#pragma once
// The menu tune and the level tracks: small generated compositions rendered as seamless loops.
#include <optional>
#include <string>
#include <vector>

#include "dsp.h"

namespace soundgen {

/// Every track name: "menu", then "1" .. "5".
const std::vector<std::string>& musicNames();

/// RMS every track is scaled to over its whole loop, and the peak ceiling, in dBFS.
inline constexpr double kMusicRmsDb = -18;
inline constexpr double kMusicCeilingDb = -1.5;

/// The finished track as interleaved stereo whose end runs straight into its start; no value for
/// an unknown name.
std::optional<Buffer> renderMusic(const std::string& name);

} // namespace soundgen
