#pragma once
// A blank scene: the template new scenes start from. Nothing enters it.
#include "platform/scene/scene.h"

namespace scenes {

class EmptyScene final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void willEnter(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;
    void destroy() override;
};

} // namespace scenes
