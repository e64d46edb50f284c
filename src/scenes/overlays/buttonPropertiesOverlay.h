#pragma once
// The motion settings of one object button in the editor: how far and how fast it moves and turns what
// it drives while pressed (button 1 its object, button 2 button 1) and, for button 1, whether it flips
// its object's fill. A typed value is taken only when the play can use it; otherwise an alert keeps the
// old one.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/native/textField.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"

namespace scenes {
struct EditorButton;
}

namespace scenes::overlays {

inline constexpr const char* buttonPropertiesOverlayName = "scenes.overlays.buttonPropertiesOverlay";

struct ButtonPropertiesParams : platform::SceneParams {
    std::shared_ptr<EditorButton> target;
};

/// The settings the overlay edits, in the order of its fields.
enum class ButtonSetting { xOffset, yOffset, offsetTime, rotationChange, rotationTime };
inline constexpr int buttonSettingCount = 5;

/// Why `text` cannot be the value of `setting` ("" when it can): offsets and rotation changes are
/// finite numbers within what the play builds, times whole numbers from 0.
std::string invalidReason(ButtonSetting setting, const std::string& text);

class ButtonPropertiesOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;  // removes itself, its fields with it

    std::shared_ptr<platform::native::TextField> field(ButtonSetting s) const {
        return fields_[static_cast<size_t>(s)];
    }
    std::shared_ptr<platform::widgets::Button> changeFillToggle() const { return toggle_; }
    std::shared_ptr<platform::widgets::Button> closeButton() const { return close_; }
    std::string title() const;

private:
    void commit(ButtonSetting s, const std::string& text);

    std::shared_ptr<EditorButton> target_;
    std::array<std::shared_ptr<platform::native::TextField>, buttonSettingCount> fields_;
    std::shared_ptr<platform::widgets::Button> toggle_, close_;
    std::shared_ptr<platform::Text> title_;
};

} // namespace scenes::overlays
