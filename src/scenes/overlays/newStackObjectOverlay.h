#pragma once
// The editor's sprite catalogue: every sprite of both object sheets, group by group, in a five-column
// grid that scrolls up and down. A tap grows a sprite to full size for two seconds; a tap on a grown
// sprite asks to add it to the challenge as a world object. The catalogue stays open for more.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"
#include "platform/widgets/scrollView.h"

namespace scenes {
struct EditorParams;
}

namespace scenes::overlays {

inline constexpr const char* newStackObjectOverlayName = "scenes.overlays.newStackObjectOverlay";

class NewStackObjectOverlay final : public platform::Scene {
public:
    enum class TileState { small, enlarged, asking };
    struct Tile {
        std::shared_ptr<platform::Image> view;  // in the scroll view's content
        std::weak_ptr<platform::Text> label;    // its frame name, in front of it again once it is small
        int sheet = 1;
        std::string name;
        double smallScale = 1;
        TileState state = TileState::small;
        platform::timer::TimerHandle shrinkTimer;
        platform::transition::TransitionHandle scaling;
    };

    void create(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;  // removes itself: each showing is built afresh

    const std::vector<std::shared_ptr<Tile>>& tiles() const { return tiles_; }
    const std::shared_ptr<platform::widgets::ScrollView>& scrollView() const { return scroll_; }

private:
    bool onTile(const std::weak_ptr<Tile>& weak, const platform::TouchEvent& e);
    void released(const std::shared_ptr<Tile>& tile);
    void scaleTo(const std::shared_ptr<Tile>& tile, double scale, TileState after);

    std::shared_ptr<EditorParams> editor_;
    std::shared_ptr<platform::widgets::ScrollView> scroll_;
    std::vector<std::shared_ptr<Tile>> tiles_;
};

} // namespace scenes::overlays
