#pragma once
// Constants of each level pack: the stars that open it, its ground height, its background layer sizes.
#include <array>
#include <string>

namespace modules::levelStats {

struct Layer {
    double width = 0, height = 0;  // display size in content units
};

struct Pack {
    int starsToUnlock = 0;  // total best stars at which the pack opens
    double groundHeight = 0;
    std::array<Layer, 4> layers{};  // far (1) to near (4); use layer(i)
    int totalStars = 3;
    int challenges = 30;

    /// Background layer i, 1 (farthest) to 4.
    const Layer& layer(int i) const { return layers.at(static_cast<size_t>(i - 1)); }
};

inline constexpr int packCount = 8;

/// The table for a given star multiplier (pure; used once by level() and by tests).
std::array<Pack, packCount> compute(double starMultipler);

/// Pack `pack` (1 to 8), from the table computed on first use from appState().starMultipler.
const Pack& level(int pack);

/// The image of background layer i of a pack: "lvl3/1.jpg" for the farthest, "lvl3/2.png" and so on.
std::string layerImage(int pack, int i);

} // namespace modules::levelStats
