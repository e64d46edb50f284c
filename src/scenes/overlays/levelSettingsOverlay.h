#pragma once
// The editor's challenge settings that are not objects: the background's ratio multiplier, the star
// limits by shapes used and by time, and the challenge's name, each in a labelled one-line field. A
// typed value replaces the old one only when it is valid (else an alert says why and the old value
// stays); the name loses commas and line breaks, which the challenge file cannot hold. Closing hands
// the ratio multiplier to the editor.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/textField.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "scenes/newChallengeScene.h"

namespace scenes::overlays {

inline constexpr const char* levelSettingsOverlayName = "scenes.overlays.levelSettingsOverlay";

/// The editor's own values, changed in place.
struct LevelSettingsParams : platform::SceneParams {
    std::shared_ptr<std::array<EditorNumber, 2>> starCount;  // most shapes for 2 stars, for 3 stars
    std::shared_ptr<std::array<EditorNumber, 2>> timeCount;  // most seconds for 2 stars, for 3; 0: no limit
    std::shared_ptr<EditorNumber> ratioMult;
    std::shared_ptr<std::string> levelName;
    /// Applies a ratio multiplier to the editor's background; called at close.
    std::function<void(const EditorNumber& ratio)> update;
    int level = 1, challenge = 1;
};

class LevelSettingsOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;

    /// The field under label `n` (1 to 6, top down); nullptr once the overlay has exited.
    std::shared_ptr<platform::native::TextField> field(int n) const;
    /// "close".
    std::shared_ptr<platform::widgets::Button> control(const std::string& id) const {
        return close_ && close_->buttonId() == id ? close_ : nullptr;
    }

private:
    enum class Kind { ratio, shapes, seconds, name };
    struct Field {
        Kind kind;
        EditorNumber* number;  // nullptr for the name
        std::shared_ptr<platform::native::TextField> view;
    };

    void commit(Field& f);
    void close();

    std::shared_ptr<LevelSettingsParams> params_;
    std::vector<Field> fields_;
    std::shared_ptr<platform::widgets::Button> close_;
};

} // namespace scenes::overlays
