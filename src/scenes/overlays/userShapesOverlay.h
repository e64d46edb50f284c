#pragma once
// The editor's shape palette and queue editor. A strip of every shape sprite (the challenge's own pack
// first) scrolls sideways above the queue, drawn as a five-column grid that scrolls up and down. A tap
// on a palette shape appends it to the queue; a queue shape held for half a second follows the finger
// and drops into another place, or leaves the queue when dropped above the grid (the marker turns red).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/time/timer.h"
#include "platform/widgets/scrollView.h"
#include "scenes/overlays/spritePanels.h"

namespace scenes {
struct EditorParams;
}

namespace scenes::overlays {

inline constexpr const char* userShapesOverlayName = "scenes.overlays.userShapesOverlay";

class UserShapesOverlay final : public platform::Scene {
public:
    struct PaletteTile {
        std::shared_ptr<platform::Image> view;  // in the palette's content
        int sheet = 1;
        std::string name;
    };
    struct GridTile {
        std::shared_ptr<platform::Image> view;  // in the grid's content; while movable, in the drag layer
        int index = 1;                          // its queue entry, from 1
        bool movable = false, deleting = false;
        double startX = 0, startY = 0;          // its place in the grid's content when it became movable
    };

    void create(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;  // removes itself: each showing is built afresh

    const std::vector<PaletteTile>& palette() const { return palette_; }
    const std::vector<std::shared_ptr<GridTile>>& grid() const { return grid_; }
    /// The row the next appended entry starts (the grid's last row).
    int lastRow() const { return lastRow_; }
    const std::shared_ptr<platform::Rect>& dropMarker() const { return marker_; }
    const std::shared_ptr<platform::widgets::ScrollView>& paletteView() const { return paletteView_; }
    const std::shared_ptr<platform::widgets::ScrollView>& gridView() const { return gridView_; }

private:
    bool onPalette(size_t index, const platform::TouchEvent& e);
    bool onGrid(const std::weak_ptr<GridTile>& weak, const platform::TouchEvent& e);
    void becomeMovable(GridTile& tile);
    void follow(GridTile& tile, const platform::TouchEvent& e);
    void drop(const GridTile& tile);
    void endDrag();
    void drawGrid();
    void addGridTile(int index);
    void setLastRow();

    std::shared_ptr<EditorParams> editor_;
    spritePanels::ObjectSheets sheets_;
    std::vector<PaletteTile> palette_;
    std::vector<std::shared_ptr<GridTile>> grid_;
    int lastRow_ = 0;
    int dropRow_ = 0, dropColumn_ = 0;
    std::int64_t gridTouch_ = -1;  // the touch on a grid tile, while one is down
    platform::timer::TimerHandle hold_;
    std::shared_ptr<platform::Rect> marker_;
    std::shared_ptr<platform::Group> dragLayer_;
    std::shared_ptr<platform::widgets::ScrollView> paletteView_, gridView_;
};

} // namespace scenes::overlays
