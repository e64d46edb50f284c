#pragma once
// One full-screen tutorial page (before a play) or hint page (after a win short of three stars): a
// picture, a caption in a blue box and, on most pages, a looping animation of the move it teaches. A
// touch anywhere or the back key closes it, once; `callback` runs when the page has gone.
#include <functional>
#include <optional>

#include "configs/dialogConfig.h"
#include "platform/scene/scene.h"

namespace scenes::overlays {

inline constexpr const char* trainingLevelOverlayName = "scenes.overlays.trainingLevelOverlay";

struct TrainingParams : platform::SceneParams {
    std::optional<configs::dialogConfig::DialogEntry> config;
    std::function<void()> callback;  // once, when the page has gone
    bool hint = false;               // a hint page (hintID of config), else a tutorial page (trainingID)
};

/// Shows the page over the current scene with a 250 ms fade.
void showTrainingPage(std::optional<configs::dialogConfig::DialogEntry> config, bool hint,
                      std::function<void()> callback);

} // namespace scenes::overlays
