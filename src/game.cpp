// The game's start-up. For now a small built-in scene stands in so the window shows something; the real
// start-up sequence replaces this file's contents.
#include "game.h"

#include "config.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"

namespace {

class StartScene final : public platform::Scene {
public:
    void create(platform::Params&) override {
        auto bg = platform::newRect(&view(), config::contentWidth / 2, config::contentHeight / 2,
                                    config::contentWidth, config::contentHeight);
        bg->setFillColor({0.12f, 0.2f, 0.32f, 1});
        auto stone = platform::newRoundedRect(&view(), 320, 560, 220, 90, 24);
        stone->setFillColor({0.62f, 0.6f, 0.55f, 1});
        auto top = platform::newRoundedRect(&view(), 320, 470, 150, 80, 24);
        top->setFillColor({0.72f, 0.7f, 0.64f, 1});
        platform::TextOptions title;
        title.text = "Cairnfall";
        title.x = 320;
        title.y = 300;
        title.fontSize = 72;
        title.align = "center";
        platform::newText(&view(), title);
    }
};

} // namespace

CAIRNFALL_SCENE("scenes.startScene", StartScene);

void startGame() {
    platform::display::setDefaultAnchor(0.5, 0.5);
    platform::scenes().gotoScene("scenes.startScene");
}
