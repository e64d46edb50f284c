/*
 * Builds a notice in one pass from the two star counts it is given. Its single button only hides
 * the overlay; the scene then removes itself, so the next showing runs the build again with new
 * counts.
 */
#include "scenes/overlays/levelLockedOverlay.h"

#include "appState.h"
#include "config.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/widgets/button.h"

namespace scenes {

void LevelLockedOverlay::create(const platform::ParamsPtr& params) {
    // Stands in when the parameters are absent or of another type; the card then reads "0 / 0".
    const LevelLockedParams none;
    const auto* p = platform::paramsAs<LevelLockedParams>(params);
    const LevelLockedParams& lp = p ? *p : none;
    const auto screen = config::screen();
    const AppState& s = appState();
    const platform::Color darkGrey{0.25f, 0.25f, 0.25f, 1};
    const auto menu = modules::imageSheets::menu();

    auto shade = platform::newRect(&view(), 320, 480, screen.visibleWidth, screen.visibleHeight);
    shade->setFillColor({0, 0, 0, 0.5f});
    // Taking every touch keeps the map beneath from reacting while the notice is up.
    shade->addTouchListener([](const platform::TouchEvent&) { return true; });
    if (auto card = platform::newImage(&view(), "images/menuBG.png", platform::Dir::resource, 450, 400)) {
        card->x = 320;
        card->y = 480;
    }
    if (auto lock = menu.frame(&view(), "lock", 200, 266)) {
        lock->x = 320;
        lock->y = 480;
        // Nearly transparent and added before the texts, so it lies behind them as a faint
        // backdrop.
        lock->alpha = 0.12;
    }

    platform::TextOptions t;
    t.text = modules::languages::getText("levelLocked");
    t.x = 320;
    t.y = 320;
    t.font = s.font;
    t.fontSize = 1.25 * s.currentFontSize;
    t.align = "center";
    auto title = platform::newText(&view(), t);
    title->setFillColor(darkGrey);

    // The star and its text, centred on x 320 as one piece.
    constexpr double starSize = 80, textGap = 120;
    // The title's options are reused: font and position carry over, and the position is corrected
    // once the text's width is known.
    t.text = std::to_string(lp.myStars) + " / " + std::to_string(lp.starsReq);
    t.fontSize = s.baseFontSize;
    t.align = "left";
    auto stars = platform::newText(&view(), t);
    stars->name = "stars";
    stars->setFillColor(darkGrey);
    stars->anchorX = 0;
    // The piece is 120 plus the text's width. For a text 80 wide it starts at 220: the star covers
    // 220 to 300 and the text 340 to 420, evenly about 320.
    const double left = 320 - (textGap + stars->width()) / 2;
    stars->x = left + textGap;
    stars->y = 400;
    if (auto star = menu.frame(&view(), "star", starSize, starSize)) {
        star->x = left + starSize / 2;
        star->y = 400;
    }

    platform::widgets::ButtonOptions b;
    b.id = "noThanks";
    b.x = 320;
    // 50 below the star's lower edge, which gives y 490.
    b.y = 400 + starSize / 2 + 50;
    b.width = 200;
    b.height = 50;
    b.label = modules::languages::getText("noThanks");
    b.font = s.font;
    b.fontSize = 0.8 * s.currentFontSize;
    b.labelColor = darkGrey;
    b.embossed = true;
    b.onPress = [](platform::widgets::Button&) { SOUND_CLASS.playSfx("button"); };
    b.onRelease = [](platform::widgets::Button&) { platform::scenes().hideOverlay({platform::SceneEffect::fade, 250}); };
    platform::widgets::newButton(&view(), b);
}

// Runs after the fade, so the card stays whole while it disappears.
void LevelLockedOverlay::didExit() { platform::scenes().removeScene(levelLockedOverlayName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::levelLockedOverlayName, scenes::LevelLockedOverlay);
