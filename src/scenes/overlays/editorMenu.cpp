#include "scenes/overlays/editorMenu.h"

#include "config.h"
#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/widgets/button.h"

namespace scenes::overlays::editorMenu {

void build(platform::Group& view, double width, double height, const std::vector<Entry>& entries) {
    const auto screen = config::screen();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    auto dim = platform::newRect(&view, cx, cy, screen.visibleWidth, screen.visibleHeight);
    dim->setFillColor({0, 0, 0, 0.7f});
    dim->addTouchListener([](const platform::TouchEvent&) { return true; });
    auto panel = platform::newRect(&view, cx, cy, width, height);
    panel->setFillColor({1, 1, 1, 1});
    panel->addTouchListener([](const platform::TouchEvent&) { return true; });
    const double step = 70;
    double y = cy - height / 2 + 50;
    for (const Entry& e : entries) {
        platform::widgets::ButtonOptions o;
        o.id = e.label;
        o.label = e.label;
        o.x = cx;
        o.y = y;
        o.width = width - 100;
        o.height = 60;
        o.font = platform::display::systemFontBold;
        o.fontSize = 30;
        o.labelColor = {0, 0, 0, 1};
        o.labelOverColor = platform::Color{0, 0, 1, 1};
        o.onRelease = [fn = e.onRelease](platform::widgets::Button&) {
            if (fn) fn();
        };
        platform::widgets::newButton(&view, o);
        y += step;
    }
}

} // namespace scenes::overlays::editorMenu
