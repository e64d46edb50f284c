#pragma once
// The editor's shape menus: "Add Rectangle", "Add Circle", "Add Polygon" as a world object
// (newWorldObjectOverlay) or as a target zone (newTargetObjectOverlay), and "Back" to the add-object menu.
#include "platform/scene/scene.h"

namespace scenes::overlays {

inline constexpr const char* newWorldObjectOverlayName = "scenes.overlays.newWorldObjectOverlay";
inline constexpr const char* newTargetObjectOverlayName = "scenes.overlays.newTargetObjectOverlay";

class NewShapeOverlay : public platform::Scene {
public:
    explicit NewShapeOverlay(bool target) : target_(target) {}
    void create(const platform::ParamsPtr& params) override;
    void didExit() override;  // removes itself: the next showing takes the editor it is shown over

private:
    bool target_;
};

class NewWorldObjectOverlay final : public NewShapeOverlay {
public:
    NewWorldObjectOverlay() : NewShapeOverlay(false) {}
};

class NewTargetObjectOverlay final : public NewShapeOverlay {
public:
    NewTargetObjectOverlay() : NewShapeOverlay(true) {}
};

} // namespace scenes::overlays
