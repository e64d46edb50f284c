#pragma once
// Layout of the level-pack map: its sheets, the two picture layers' parallax ratios, the clouds' drift
// time and one row per pack object (its looks, resting place and the offsets of its two texts).
#include <array>
#include <optional>
#include <string>

#include "modules/imageSheets.h"

namespace configs::levelSelectConfig {

struct ObjectConfig {
    std::string onFrame;                    // sequence "on"
    std::optional<std::string> lockedFrame; // sequence "locked" (pack 1 has none)
    double x = 0, y = 0;                    // resting place in the scrolling content
    double rotation = 0;
    double textOffsetX = 0, textOffsetY = 0, textRotation = 0;
    double lockedTextOffsetX = 0, lockedTextOffsetY = 0, lockedTextRotation = 0;
};

inline constexpr std::array<double, 2> parallaxConfig{0.15, 0.4};  // "Buildings", "Houses"
inline constexpr double cloudTransTime = 300000;                    // ms of each cloud's one drift

/// Pack `pack`'s row (1 to 8).
const ObjectConfig& objectConfig(int pack);

/// The pack objects' sheet "images/level_select/objectSheet1.png".
const modules::imageSheets::SheetRef& objectSheet();
/// "images/level_select/backgroundSheet.png": "Buildings", "Houses", "Cloud-1", "Cloud-2".
const modules::imageSheets::SheetRef& backgroundSheet();
/// The menu sheet (its "star" frame).
const modules::imageSheets::SheetRef& levelSheet();
/// The button sheet (the back button).
const modules::imageSheets::SheetRef& buttonSheet();

/// Drops the loaded sheets (tests that swap the resource directory).
void resetForTest();

} // namespace configs::levelSelectConfig
