#pragma once
// The options card over the main menu: music, sound, rate, notifications, language, feedback mail, the
// touch sensitivity slider and close. Every button release but the mail's saves the player record;
// the slider and the back key (which closes the card) do not.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "platform/widgets/slider.h"

namespace scenes {

inline constexpr const char* menuOptionsOverlayName = "scenes.overlays.menuOptionsOverlay";

/// The touch sensitivity for a slider value 0..100: 1.0 to 5.0 in steps of 0.5, halves rounding up.
double sensitivityFor(double sliderValue);

/// The feedback mail's subject and body for the current language and device.
std::string feedbackSubject();
std::string feedbackBody();

class MenuOptionsOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void didExit() override;  // removes itself, so the next showing reads the options afresh

    platform::widgets::Slider* slider() const { return slider_.get(); }

private:
    void buildToggle(const char* option, int slot);
    void nextLanguage();
    void relabel();
    void placeValueText();
    void placeIcons();
    void showNothingToOpen();

    std::shared_ptr<platform::Group> toggles_;
    std::shared_ptr<platform::widgets::Button> notifications_, language_, email_, close_;
    std::shared_ptr<platform::widgets::Slider> slider_;
    std::shared_ptr<platform::DisplayObject> languageIcon_, emailIcon_;
    std::shared_ptr<platform::Text> sensitivityLabel_, sensitivityValue_, low_, high_;
    std::vector<std::string> codes_;
    int languageIndex_ = 1;
};

} // namespace scenes
