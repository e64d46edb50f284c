/*
 * Builds the editor's menus inside a group the caller supplies. The frame goes in first and the
 * buttons after it, so the buttons lie above the panel and get their touches before it can swallow
 * them.
 */
#include "scenes/overlays/editorMenu.h"

#include "config.h"
#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/native/textField.h"
#include "platform/widgets/button.h"

namespace scenes::overlays::editorMenu {

std::shared_ptr<platform::Rect> frame(platform::Group& view, double width, double height, float alpha) {
    const auto screen = config::screen();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    // Returning true for every phase keeps touches from whatever lies behind; the keyboard is
    // dismissed only as a touch begins.
    auto swallow = [](const platform::TouchEvent& e) {
        if (e.phase == platform::TouchPhase::began) platform::native::dismissKeyboard();
        return true;
    };
    auto dim = platform::newRect(&view, cx, cy, screen.visibleWidth, screen.visibleHeight);
    dim->setFillColor({0, 0, 0, 0.7f});
    dim->addTouchListener(swallow);
    auto panel = platform::newRect(&view, cx, cy, width, height);
    panel->setFillColor({1, 1, 1, alpha});
    panel->addTouchListener(swallow);
    return panel;
}

void build(platform::Group& view, double width, double height, const std::vector<Entry>& entries) {
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    frame(view, width, height);
    const double step = 70;
    // Centres run from 50 below the panel's top in steps of 70: at height 400 the first two lie
    // 150 and 80 above the middle. Nothing here limits the column, so n entries need a height of
    // about 70n + 30.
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
