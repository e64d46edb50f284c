#pragma once
// The main menu: the background, the logo in the current language, play (to the level-pack map) and
// options (the options card), the menu music, and two presses of the back key within a second to quit.
#include <memory>

#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* menuSceneName = "scenes.menuScene";

/// The logo file for a language code: "images/logo-<code>.png" for it, ja, zh_cn and ko, otherwise
/// "images/logo.png".
std::string logoFileFor(const std::string& code);

class MenuScene final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void overlayEnded(const std::string& overlayName) override;

    /// The logo's file as last built.
    const std::string& logoFile() const { return logoFile_; }

private:
    void buildLogo();
    void installDoublePress();

    std::shared_ptr<platform::Image> logo_;
    std::string logoFile_;
};

} // namespace scenes
