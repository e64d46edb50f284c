#pragma once
// The editor's add-object menu: a world object, a target zone, a sprite from the catalogue, or (an
// unlabelled entry) the shape palette. Shown over the editor with its EditorParams, which it hands on.
#include "platform/scene/scene.h"

namespace scenes::overlays {

inline constexpr const char* addObjectOverlayName = "scenes.overlays.addObjectOverlay";

class AddObjectOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void didExit() override;  // removes itself: the next showing takes the editor it is shown over
};

} // namespace scenes::overlays
