/*
 * Shows the maker's logo and then fades to the menu, either when the timer started in enter fires
 * or when the white background is tapped, whichever comes first. Both routes end in toMenu, and
 * timer_ is what they share: a tap goes on only if it can still cancel the timer, so the menu is
 * asked for once. The logo must stay the last child that create adds, because enter grows the last
 * child of the view.
 */
#include "scenes/splashScene.h"

#include "appState.h"
#include "config.h"
#include "modules/imageSheets.h"
#include "platform/input/tap.h"
#include "platform/time/transition.h"

namespace scenes {

namespace {

// The maker's logo: its sheet frame when the menu sheet has one, else drawn here (a ring of three
// stacked stones and the maker's name).
std::shared_ptr<platform::DisplayObject> makerLogo(platform::Group* parent) {
    if (auto frame = modules::imageSheets::menu().frame(parent, "lumenfold-logo")) return frame;
    auto logo = platform::newGroup(parent);
    auto ring = platform::newCircle(logo.get(), 0, -60, 90);
    ring->setFillColor({0.98f, 0.85f, 0.35f, 1});
    ring->setStroke({0.35f, 0.25f, 0.15f, 1}, 6);
    const double stones[3][3] = {{0, -20, 70}, {0, -62, 52}, {0, -98, 34}};  // x, y, width
    for (const auto& st : stones) {
        auto stone = platform::newRoundedRect(logo.get(), st[0], st[1], st[2], 30, 14);
        stone->setFillColor({0.45f, 0.42f, 0.4f, 1});
    }
    platform::TextOptions t;
    t.text = "Lumenfold";
    t.y = 80;
    t.font = appState().font;
    t.fontSize = 64;
    t.align = "center";
    auto name = platform::newText(logo.get(), t);
    name->setFillColor({0.35f, 0.25f, 0.15f, 1});
    return logo;
}

void toMenu(double fadeMs) { platform::scenes().gotoScene("scenes.menuScene", {platform::SceneEffect::fade, fadeMs}); }

} // namespace

void SplashScene::create(const platform::ParamsPtr&) {
    const auto screen = config::screen();
    auto white = platform::newRect(&view(), 320, 480, screen.visibleWidth, screen.visibleHeight);
    white->name = "splashBackground";
    platform::input::addTapListener(white, [weak = weak_from_this()](const platform::TapEvent&) {
        auto self = std::static_pointer_cast<SplashScene>(weak.lock());
        // Cancelling gives false once the timer has fired, so a tap during the 250 ms fade does
        // not start a second change of scene.
        if (!self || !platform::timer::cancel(self->timer_)) return;  // already on the way
        self->timer_ = {};
        toMenu(150);
    });
    auto logo = makerLogo(&view());
    logo->x = 320;
    logo->y = 480;
    logo->name = "makerLogo";
}

void SplashScene::enter(const platform::ParamsPtr&) {
    timer_ = platform::timer::performWithDelay(1500, [] { toMenu(250); });
    platform::transition::TransitionOptions o;
    o.time = 1500;
    // The index counts from zero, so this is the logo, added after the background.
    if (auto logo = view().child(view().numChildren() - 1))
        platform::transition::to(logo, {{"xScale", 1.05}, {"yScale", 1.05}}, o);
}

// Stops a timer still pending on leaving, which would otherwise pull the game to the menu later.
void SplashScene::exit() { platform::timer::cancel(timer_); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::splashSceneName, scenes::SplashScene);
