/*
 * Builds two corner pieces and places them from the screen bounds read at the moment of the call,
 * so a later change of the bounds does not move them. The caller names the parent group and gets
 * back just the part it needs: the text to fill in, or the finished button.
 */
#include "scenes/menuPieces.h"

#include "appState.h"
#include "config.h"
#include "modules/imageSheets.h"
#include "modules/soundClass.h"
#include "platform/widgets/button.h"

namespace scenes::menuPieces {

std::shared_ptr<platform::Text> newStarTotal(platform::Group* parent) {
    const auto screen = config::screen();
    constexpr double w = 230, h = 76;
    auto box = platform::newGroup(parent);
    box->x = screen.screenRight - 10 - w / 2;
    box->y = screen.screenTop + 10 + h / 2;
    auto back = platform::newRoundedRect(box.get(), 0, 0, w, h, 14);
    back->setFillColor({0, 0, 0, 0.5f});
    back->setStroke({1, 1, 1, 1}, 3);
    modules::imageSheets::menu().frame(box.get(), "star", 60, 60);
    // The star is reached as the box's newest child, so nothing may be added between the frame
    // call and this line.
    if (auto star = box->child(box->numChildren() - 1)) star->x = -w / 2 + 40;
    platform::TextOptions t;
    t.x = -w / 2 + 80;
    t.font = appState().font;
    t.fontSize = appState().baseFontSize;
    auto text = platform::newText(box.get(), t);
    // Anchored on its left edge, a longer number grows to the right, away from the star.
    text->anchorX = 0;
    return text;
}

std::shared_ptr<platform::DisplayObject> newBackButton(platform::Group* parent, std::function<void()> onRelease) {
    const auto screen = config::screen();
    auto o = modules::imageSheets::sheetButton("back", "btn_back", "btn_back_ON");
    o.x = screen.screenLeft + 70;
    o.y = screen.screenTop + 70;
    o.onPress = [](platform::widgets::Button&) { SOUND_CLASS.playSfx("button"); };
    // Called without a check, so the function passed in must not be empty.
    o.onRelease = [fn = std::move(onRelease)](platform::widgets::Button&) { fn(); };
    return platform::widgets::newButton(parent, o);
}

} // namespace scenes::menuPieces
