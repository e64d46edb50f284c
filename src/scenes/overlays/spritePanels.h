#pragma once
// The pieces shared by the editor's sprite panels (the sprite catalogue and the shape palette): the dim
// layer, the see-through white panels, sprite tiles fitted to a square, and the close button.
#include <functional>
#include <memory>
#include <string>

#include "modules/imageSheets.h"
#include "platform/display/displayObject.h"

namespace scenes::overlays::spritePanels {

/// A full-screen black layer at 0.7 that swallows every touch.
void dimLayer(platform::Group& parent);
/// A white panel at 0.7, centred at (x, y), that swallows the touches that reach it.
std::shared_ptr<platform::Rect> panel(platform::Group& parent, double x, double y, double width, double height);
/// Both object sheets, loaded once for a panel's many tiles.
class ObjectSheets {
public:
    ObjectSheets();
    /// Object sheet 1 or 2; an empty sheet for another number.
    const modules::imageSheets::SheetRef& operator[](int sheet) const;

private:
    modules::imageSheets::SheetRef sheets_[2], none_;
};

/// The sprite `name` of object sheet `sheet`, centred at (x, y) and scaled so its longer side is `side`;
/// a queue frame stands in for a name the sheet lacks (logged).
std::shared_ptr<platform::Image> tile(platform::Group& parent, const ObjectSheets& sheets, int sheet,
                                      const std::string& name, double x, double y, double side);
/// A small frame-name label centred at (x, y).
std::shared_ptr<platform::Text> label(platform::Group& parent, const std::string& text, double x, double y);
/// A text button on a white plate, centred on the design area's width at `y`, acting on release.
void closeButton(platform::Group& parent, const std::string& text, double y, std::function<void()> onRelease);

} // namespace scenes::overlays::spritePanels
