#include "scenes/loadingScene.h"

#include "appState.h"
#include "config.h"
#include "modules/androidBackKeyClass.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/display/displayObject.h"
#include "platform/log.h"
#include "platform/time/timer.h"

namespace scenes {

namespace {

// Each entry's timer acts only while that entry is still the screen in front: a loading screen
// taken away early (every scene removed after an error) must not send the player on afterwards.
unsigned entry = 0;

} // namespace

void LoadingScene::create(const platform::ParamsPtr&) {
    const config::ScreenBounds screen = config::screen();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    auto backdrop = platform::newRect(&view(), cx, cy, screen.visibleWidth, screen.visibleHeight);
    backdrop->setFillColor({0, 0, 0, 1});
    platform::TextOptions t;
    t.text = modules::languages::getText("loading");
    t.x = cx;
    t.y = cy;
    t.font = appState().font;
    t.fontSize = 1.2 * appState().currentFontSize;
    t.align = "center";
    platform::newText(&view(), t);
}

void LoadingScene::enter(const platform::ParamsPtr& params) {
    const LoadingParams none;  // entered without its record: nowhere to go
    const auto* p = platform::paramsAs<LoadingParams>(params);
    const LoadingParams& lp = p ? *p : none;
    const std::string next = lp.nextScene;
    if (next != "scenes.levelSelectScene" && next != "scenes.challengeSelectScene") SOUND_CLASS.fadeMenuMusic();
    if (!lp.isReload) SOUND_CLASS.fadeLevelMusic();
    if (!lp.sceneToKill.empty()) platform::scenes().removeScene(lp.sceneToKill);

    if (next.empty()) platform::log::warn("loading screen: no nextScene to go to");
    const unsigned mine = ++entry;
    platform::timer::performWithDelay(lp.timeToUse, [next, sceneParams = lp.sceneParams, mine] {
        auto& manager = platform::scenes();
        if (mine != entry || manager.currentName() != loadingSceneName || next.empty()) return;
        manager.gotoScene(next, {platform::SceneEffect::none, 0, sceneParams});
    });
    modules::androidBackKeyClass::setCallback([] {});
}

void LoadingScene::didExit() { platform::scenes().removeScene(loadingSceneName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::loadingSceneName, scenes::LoadingScene);
