#pragma once
// The black "loading" screen between heavy scenes. It fades the music as the next scene needs, removes
// `sceneToKill`, then after `timeToUse` enters `nextScene` without an effect, handing it `sceneParams`
// (the very same record), and removes itself once it has exited.
#include <string>

#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* loadingSceneName = "scenes.loadingScene";

struct LoadingParams : platform::SceneParams {
    std::string nextScene;            // required
    double timeToUse = 500;           // ms before nextScene is entered
    std::string sceneToKill;          // removed as soon as the screen is up; "" = none
    bool isReload = false;            // a replay: the level music keeps playing
    platform::ParamsPtr sceneParams;  // the next scene's own record; nullptr = none
};

class LoadingScene final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;  // black backdrop and the "loading" text
    void enter(const platform::ParamsPtr& params) override;   // fades, sceneToKill, the timer, empty back key
    void didExit() override;                                  // removes itself
};

} // namespace scenes
