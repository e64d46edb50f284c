#pragma once
// A scene that shows nothing, through which a scene is entered again: when `remove` is true, `scene`
// is removed first (so it is built afresh); then `scene` is entered with a 250 ms fade, handed `params`
// (the very same record). It removes itself once it has exited.
#include <string>

#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* theReloadSceneName = "scenes.theReloadScene";

struct ReloadParams : platform::SceneParams {
    std::string scene;           // the scene to enter again
    bool remove = false;         // build it afresh
    platform::ParamsPtr params;  // its record; nullptr = none
};

class TheReloadScene final : public platform::Scene {
public:
    void enter(const platform::ParamsPtr& params) override;
    void didExit() override;
};

} // namespace scenes
