/*
 * Passes straight on to the scene named in its parameters, or logs a warning when there is none.
 */
#include "scenes/theReloadScene.h"

#include "modules/androidBackKeyClass.h"
#include "platform/log.h"

namespace scenes {

void TheReloadScene::enter(const platform::ParamsPtr& params) {
    auto& manager = platform::scenes();
    const auto* p = platform::paramsAs<ReloadParams>(params);
    if (!p || p->scene.empty()) {
        platform::log::warn("reload: no scene to enter again");
    } else {
        if (p->remove) manager.removeScene(p->scene);
        manager.gotoScene(p->scene, {platform::SceneEffect::fade, 250, p->params});
    }
    // Set on both paths, so the back key does nothing even when no scene was named.
    modules::androidBackKeyClass::setCallback([] {});
}

void TheReloadScene::didExit() { platform::scenes().removeScene(theReloadSceneName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::theReloadSceneName, scenes::TheReloadScene);
