#pragma once
// The image sheets the play's modules draw frames from, looked up by frame name.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/widgets/button.h"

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

/// A labelled button that stands in when the buttons sheet or its frame is missing.
struct ButtonStandIn {
    std::string label;
    double width = 0, height = 0;
};
/// Button options drawn with frames `normal` and `pressed` (nullptr: none) of the buttons sheet; with
/// `standIn`, a missing sheet or frame gives that labelled button instead.
platform::widgets::ButtonOptions sheetButton(std::string id, std::string_view normal, const char* pressed,
                                             std::optional<ButtonStandIn> standIn = std::nullopt);
/// Object sheet 1 ("images/objects.png") or 2 ("images/objects2.png"); an empty ref for another number.
SheetRef objects(int number);

/// The frame names a sheet holds, walked group by group: in each group "<g>-1", "<g>-2", ... up to the
/// first name `has` lacks, `group(k)` giving the k-th group (k from 0). Two missing names in a row (a
/// group's end and an empty next group, or two empty groups) end the walk.
std::vector<std::string> walkGroups(const std::function<bool(std::string_view)>& has,
                                    const std::function<int(int)>& group);

struct ObjectFrame {
    int sheet = 1;     // object sheet 1 or 2
    std::string name;  // "<group>-<frame>"
};

/// Every sprite of both object sheets, as the editor lists them: sheet 1 from group 1 (group
/// `firstGroup` first, when one is given), then sheet 2 from group 99.
std::vector<ObjectFrame> objectFrames(int firstGroup = 0);

} // namespace modules::imageSheets
