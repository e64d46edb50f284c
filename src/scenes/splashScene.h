#pragma once
// The maker's logo on white before the main menu, for 1.5 s or until a tap. The start-up does not use
// it; it stays available as another first screen.
#include "platform/scene/scene.h"
#include "platform/time/timer.h"

namespace scenes {

inline constexpr const char* splashSceneName = "scenes.splashScene";

class SplashScene final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void exit() override;

private:
    platform::timer::TimerHandle timer_;
};

} // namespace scenes
