/*
 * Builds a menu of five entries, four of which open a further overlay while Cancel fades the menu
 * out.
 */
#include "scenes/overlays/addObjectOverlay.h"

#include "scenes/newChallengeScene.h"
#include "scenes/overlays/editorMenu.h"

namespace scenes::overlays {

void AddObjectOverlay::create(const platform::ParamsPtr& params) {
    // Makes one button action per overlay name. `params` is captured by value, so an action still
    // has the editor's record when it runs long after `create` has returned, and the overlay it
    // opens works on that same record.
    auto show = [params](const char* name) {
        return [params, name] { platform::scenes().showOverlay(name, {platform::SceneEffect::none, 0, params, true}); };
    };
    editorMenu::build(view(), 600, 400,
                      {
                          {"New World object", show("scenes.overlays.newWorldObjectOverlay")},
                          {"New Target Zone", show("scenes.overlays.newTargetObjectOverlay")},
                          {"New Stack Object", show("scenes.overlays.newStackObjectOverlay")},
                          {"", show("scenes.overlays.userShapesOverlay")},
                          {"Cancel", [] { platform::scenes().hideOverlay({platform::SceneEffect::fade, 500}); }},
                      });
}

void AddObjectOverlay::didExit() { platform::scenes().removeScene(name()); }

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::addObjectOverlayName, scenes::overlays::AddObjectOverlay);
