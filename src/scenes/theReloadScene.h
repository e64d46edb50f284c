#pragma once
// A scene that shows nothing, through which a scene is entered again with new parameters: when
// `remove` is exactly true, `scene` is removed first (so it is built afresh); then `scene` is entered
// with a 250 ms fade, handed `params`. It removes itself once it has exited.
#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* theReloadSceneName = "scenes.theReloadScene";

class TheReloadScene final : public platform::Scene {
public:
    void enter(platform::Params& params) override;
    void didExit() override;
};

} // namespace scenes
