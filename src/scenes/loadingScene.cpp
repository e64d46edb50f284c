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

std::string text(const platform::Params& params, const char* key) {
    auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

void LoadingScene::create(platform::Params&) {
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

void LoadingScene::enter(platform::Params& params) {
    const std::string next = text(params, "nextScene");
    if (next != "scenes.levelSelectScene" && next != "scenes.challengeSelectScene") SOUND_CLASS.fadeMenuMusic();
    if (!(params.contains("isReload") && params["isReload"].is_boolean() && params["isReload"].get<bool>()))
        SOUND_CLASS.fadeLevelMusic();
    if (const std::string kill = text(params, "sceneToKill"); !kill.empty()) platform::scenes().removeScene(kill);

    const double timeToUse = params.contains("timeToUse") && params["timeToUse"].is_number()
                                 ? params["timeToUse"].get<double>()
                                 : 500.0;
    platform::Params sceneParams = params.contains("sceneParams") && params["sceneParams"].is_object()
                                       ? params["sceneParams"]
                                       : platform::Params::object();
    if (next.empty()) platform::log::warn("loading screen: no nextScene to go to");
    const unsigned mine = ++entry;
    platform::timer::performWithDelay(timeToUse, [next, sceneParams, mine] {
        auto& manager = platform::scenes();
        if (mine != entry || manager.currentName() != loadingSceneName || next.empty()) return;
        manager.gotoScene(next, {"", 0, platform::makeParams(sceneParams)});
    });
    modules::androidBackKeyClass::setCallback([] {});
}

void LoadingScene::didExit() { platform::scenes().removeScene(loadingSceneName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::loadingSceneName, scenes::LoadingScene);
