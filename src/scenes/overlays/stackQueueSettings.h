#pragma once
// Where the editor's queue of shape boxes stands (on the screen's top, hidden in the editor, or in the
// world among the objects), how many boxes it has and which way it runs. The toggles change the
// editor's queue settings and its queue at once; a vertical queue always stands in the world.
#include <memory>
#include <string>

#include "modules/gameTblClass.h"
#include "modules/stackQueue.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"

namespace scenes::overlays {

inline constexpr const char* stackQueueSettingsName = "scenes.overlays.stackQueueSettings";

struct StackQueueSettingsParams : platform::SceneParams {
    /// The editor's queue settings, changed in place (all but the stored position).
    std::shared_ptr<modules::gameTblClass::StackQueueVars> stackQueueVars;
    std::shared_ptr<modules::stackQueue::Queue> stackQueue;
    std::shared_ptr<platform::Group> dg;      // the editor's screen group: the queue's place at "top"
    std::shared_ptr<platform::Group> master;  // the world: its place at "ingame"
};

class StackQueueSettings final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void didExit() override;

    /// "position", "size", "direction" or "close".
    std::shared_ptr<platform::widgets::Button> control(const std::string& id) const;

private:
    void togglePosition();
    void cycleSize();
    void toggleDirection();
    void close();
    void afterRelease();
    void relabel();

    std::shared_ptr<StackQueueSettingsParams> params_;
    std::shared_ptr<platform::widgets::Button> position_, size_, direction_, close_;
};

} // namespace scenes::overlays
