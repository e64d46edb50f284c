/*
 * Adds ready-made display objects to a parent group that the caller supplies. Stacking follows the
 * order of calls, so dimLayer() goes before the panels and tiles that stand on it. tile() takes
 * its frames from an ObjectSheets that the caller builds once and passes in for each tile.
 */
#include "scenes/overlays/spritePanels.h"

#include <algorithm>

#include "config.h"
#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "platform/widgets/button.h"

namespace scenes::overlays::spritePanels {

namespace {
// True reports the touch as handled, which keeps it from objects underneath.
bool swallow(const platform::TouchEvent&) { return true; }
} // namespace

void dimLayer(platform::Group& parent) {
    const auto screen = config::screen();
    // Centred from the screen edges, since the visible area need not be centred on the design
    // area.
    auto dim = platform::newRect(&parent, (screen.screenLeft + screen.screenRight) / 2,
                                 (screen.screenTop + screen.screenBottom) / 2, screen.visibleWidth, screen.visibleHeight);
    dim->setFillColor({0, 0, 0, 0.7f});
    dim->addTouchListener(swallow);
}

std::shared_ptr<platform::Rect> panel(platform::Group& parent, double x, double y, double width, double height) {
    auto p = platform::newRect(&parent, x, y, width, height);
    p->setFillColor({1, 1, 1, 1});
    p->alpha = 0.7;
    p->addTouchListener(swallow);
    return p;
}

ObjectSheets::ObjectSheets() : sheets_{modules::imageSheets::objects(1), modules::imageSheets::objects(2)} {}

const modules::imageSheets::SheetRef& ObjectSheets::operator[](int sheet) const {
    // Sheet numbers start at 1 and the array at 0; another number gives the default-built none_
    // instead of a read outside the array.
    return sheet == 1 || sheet == 2 ? sheets_[sheet - 1] : none_;
}

std::shared_ptr<platform::Image> tile(platform::Group& parent, const ObjectSheets& sheets, int sheet,
                                      const std::string& name, double x, double y, double side) {
    auto view = sheets[sheet].frame(&parent, name);
    if (!view) {
        platform::log::warn("editor: no frame '" + name + "' on object sheet " + std::to_string(sheet));
        view = modules::imageSheets::game().frame(&parent, "queue-frame", side, side);
        if (!view) return nullptr;
    }
    view->x = x;
    view->y = y;
    const double larger = std::max(view->width(), view->height());
    // A 120 by 80 frame with side 60 gets 60 / 120 = 0.5 and shows as 60 by 40; a frame without
    // size keeps scale 1.
    view->xScale = view->yScale = larger > 0 ? side / larger : 1;
    view->name = name;
    return view;
}

std::shared_ptr<platform::Text> label(platform::Group& parent, const std::string& text, double x, double y) {
    platform::TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.font = platform::display::systemFont;
    o.fontSize = 14;
    o.align = "center";
    auto t = platform::newText(&parent, o);
    t->setFillColor({0, 0, 0, 1});
    return t;
}

void closeButton(platform::Group& parent, const std::string& text, double y, std::function<void()> onRelease) {
    const double cx = config::contentWidth / 2;
    // The plate is made first so that the button's text lies over it.
    auto plate = platform::newRoundedRect(&parent, cx, y, 240, 56, 10);
    plate->setFillColor({1, 1, 1, 1});
    plate->setStroke({0, 0, 0, 1}, 2);
    platform::widgets::ButtonOptions o;
    o.id = "close";
    o.label = text;
    o.x = cx;
    o.y = y;
    o.width = 240;
    o.height = 56;
    o.font = platform::display::systemFontBold;
    o.fontSize = 30;
    o.labelColor = {0, 0, 0, 1};
    o.labelOverColor = platform::Color{0, 0, 1, 1};
    o.onRelease = [fn = std::move(onRelease)](platform::widgets::Button&) {
        if (fn) fn();
    };
    platform::widgets::newButton(&parent, o);
}

} // namespace scenes::overlays::spritePanels
