#pragma once
// A blank scene: the template new scenes start from. Nothing enters it.
#include "platform/scene/scene.h"

namespace scenes {

class EmptyScene final : public platform::Scene {
public:
    void create(platform::Params& params) override;
    void willEnter(platform::Params& params) override;
    void enter(platform::Params& params) override;
    void exit() override;
    void didExit() override;
    void destroy() override;
};

} // namespace scenes
