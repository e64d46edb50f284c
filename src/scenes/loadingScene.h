#pragma once
// The black "loading" screen between heavy scenes. Parameters: `nextScene` (required), `sceneParams`
// (an empty record when absent), `timeToUse` (ms, 500 when absent), `sceneToKill`, `isReload` (the
// level music keeps playing). It fades the music as the next scene needs, removes `sceneToKill`, then
// after `timeToUse` enters `nextScene` without an effect, and removes itself once it has exited.
#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* loadingSceneName = "scenes.loadingScene";

class LoadingScene final : public platform::Scene {
public:
    void create(platform::Params& params) override;   // black backdrop and the "loading" text
    void enter(platform::Params& params) override;    // fades, sceneToKill, the timer, empty back key
    void didExit() override;                          // removes itself
};

} // namespace scenes
