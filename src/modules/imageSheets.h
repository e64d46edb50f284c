#pragma once
// The image sheets the play's modules draw frames from, looked up by frame name.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/display/displayObject.h"

namespace modules::imageSheets {

struct SheetRef {
    std::shared_ptr<platform::ImageSheet> sheet;
    std::function<std::optional<int>(std::string_view)> frameIndex;

    /// The named frame in `parent` (its own size when w, h are 0); nullptr (logged) for a missing
    /// sheet or an unknown name.
    std::shared_ptr<platform::Image> frame(platform::Group* parent, std::string_view name, double w = 0,
                                           double h = 0) const;
};

/// The game's own sheet "images/game.png" (queue frames and doors, crosshair, nails, button parts).
SheetRef game();
/// The menu sheet "images/menu.png" (stars, icons, the menu buttons).
SheetRef menu();
/// The button sheet "images/buttons/buttonSheet.png" (HUD, card and zoom buttons).
SheetRef buttons();
/// Object sheet 1 ("images/objects.png") or 2 ("images/objects2.png"); an empty ref for another number.
SheetRef objects(int number);

} // namespace modules::imageSheets
