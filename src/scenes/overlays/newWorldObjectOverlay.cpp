/*
 * Builds one shape menu for the two scenes registered at the end, with target_ deciding whether a
 * pick goes to the editor's addTarget or addWorld. A pick calls that callback if it is set and
 * then fades the menu out, while Back opens the add-object menu with the same params, so the
 * editor is passed along.
 */
#include "scenes/overlays/newWorldObjectOverlay.h"

#include "scenes/newChallengeScene.h"
#include "scenes/overlays/editorMenu.h"

namespace scenes::overlays {

void NewShapeOverlay::create(const platform::ParamsPtr& params) {
    auto editor = platform::sharedParamsAs<EditorParams>(params);
    const bool target = target_;
    auto add = [editor, target](const char* kind) {
        return [editor, target, kind] {
            if (editor && target && editor->addTarget) editor->addTarget(kind);
            // The sheet and frame name matter for sprites; a plain shape passes 0 and an empty
            // name.
            if (editor && !target && editor->addWorld) editor->addWorld(kind, 0, {});
            platform::scenes().hideOverlay({platform::SceneEffect::fade, 250});
        };
    };
    editorMenu::build(view(), 600, 400,
                      {
                          {"Add Rectangle", add("rect")},
                          {"Add Circle", add("circ")},
                          {"Add Polygon", add("poly")},
                          {"Back",
                           [params] {
                               platform::scenes().showOverlay("scenes.overlays.addObjectOverlay", {platform::SceneEffect::none, 0, params, true});
                           }},
                      });
}

// name() lets this one method remove whichever of the two scenes is showing.
void NewShapeOverlay::didExit() { platform::scenes().removeScene(name()); }

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::newWorldObjectOverlayName, scenes::overlays::NewWorldObjectOverlay);
CAIRNFALL_SCENE(scenes::overlays::newTargetObjectOverlayName, scenes::overlays::NewTargetObjectOverlay);
