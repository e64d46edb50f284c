#pragma once
// The special items of object sheet 2: three special shapes (they become bodies, then stick or float)
// and three power-ups (never bodies; they start an effect when handed to the play scene).
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace modules::specialItemsData {

struct SpecialItem {
    bool isShape = false;
    std::string whichSpecial;            // "cactus", "unicorn", "gravity", "eliminate", "gumwad", "nail"
    std::optional<std::string> myrequire; // the power-up module that serves it
};

using Table = std::map<std::string, SpecialItem, std::less<>>;

/// The table by sprite name ("99-1" .. "99-6").
const Table& data();
/// The item of a sprite name, or nullptr for an ordinary sprite.
const SpecialItem* find(std::string_view spriteName);

} // namespace modules::specialItemsData
