#pragma once
// The locked-pack notice: a small card over the map with the player's stars against the pack's need.
// It builds itself anew at every showing and leaves the map's back key in force.
#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* levelLockedOverlayName = "scenes.overlays.levelLockedOverlay";

struct LevelLockedParams : platform::SceneParams {
    int starsReq = 0;  // the tapped pack's threshold
    int myStars = 0;   // the stars earned so far
};

class LevelLockedOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void didExit() override;  // removes itself
};

} // namespace scenes
