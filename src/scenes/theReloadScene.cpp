#include "scenes/theReloadScene.h"

#include "modules/androidBackKeyClass.h"
#include "platform/log.h"

namespace scenes {

void TheReloadScene::enter(platform::Params& params) {
    auto& manager = platform::scenes();
    const std::string scene = params.contains("scene") && params["scene"].is_string()
                                  ? params["scene"].get<std::string>()
                                  : std::string();
    const bool remove = params.contains("remove") && params["remove"].is_boolean() && params["remove"].get<bool>();
    if (remove && !scene.empty()) manager.removeScene(scene);
    platform::Params again = params.contains("params") && params["params"].is_object() ? params["params"]
                                                                                        : platform::Params::object();
    if (scene.empty())
        platform::log::warn("reload: no scene to enter again");
    else
        manager.gotoScene(scene, {"fade", 250, platform::makeParams(std::move(again))});
    modules::androidBackKeyClass::setCallback([] {});
}

void TheReloadScene::didExit() { platform::scenes().removeScene(theReloadSceneName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::theReloadSceneName, scenes::TheReloadScene);
