/*
 * Lays the object frames out as tiles in a scroll view and takes each tile through three states:
 * small, enlarged and asking. Touches arrive in onTile(), which keeps the finger on the tile or,
 * after enough vertical movement, hands it to the scroll view. A release inside the tile goes to
 * released(), which chooses the next step from the state, and scaleTo() runs the size change and
 * sets the state when it ends. Delayed callbacks hold tiles weakly, and exit() cancels the timers
 * and transitions still pending.
 */
#include "scenes/overlays/newStackObjectOverlay.h"

#include <cmath>

#include "config.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/spritePanels.h"

namespace scenes::overlays {

namespace {
constexpr double scrollSlop = 20;  // vertical movement that turns a tap into a scroll
constexpr double scaleMs = 150;
constexpr double shrinkAfterMs = 2000;
constexpr double tileSide = 100;
constexpr int columns = 5;
} // namespace

void NewStackObjectOverlay::create(const platform::ParamsPtr& params) {
    editor_ = platform::sharedParamsAs<EditorParams>(params);
    auto& root = view();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    spritePanels::dimLayer(root);
    spritePanels::panel(root, cx, cy, 620, 930);

    const auto frames = modules::imageSheets::objectFrames();
    // Rounds up, so a part-filled last row counts: 11 frames give (11 + 4) / 5 = 3 rows, 10 give
    // 2.
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    platform::widgets::ScrollViewOptions o;
    o.left = cx - 300;
    o.top = cy - 450;
    o.width = 600;
    o.height = 900;
    o.axis = platform::widgets::ScrollAxis::vertical;
    // Reaches the lower edge of the last row: three rows give 80 + 200 + 50 = 330. An empty
    // catalogue gets a height of 1.
    o.scrollHeight = rows > 0 ? 80 + 100.0 * (rows - 1) + tileSide / 2 : 1;
    o.bottomPadding = 100;
    scroll_ = platform::widgets::newScrollView(&root, o);

    const spritePanels::ObjectSheets sheets;
    std::weak_ptr<platform::Scene> me = weak_from_this();
    for (size_t k = 0; k < frames.size(); ++k) {
        // Frame 7 falls in column 2 of row 1, both counted from 0, and so stands at x 300, y 180.
        const double x = 60 + 120.0 * static_cast<double>(k % columns);
        const double y = 80 + 100.0 * static_cast<double>(k / columns);
        auto image = spritePanels::tile(scroll_->content(), sheets, frames[k].sheet, frames[k].name, x, y, tileSide);
        // The position comes from k, so a frame without an image leaves a gap and the others keep
        // their places.
        if (!image) continue;
        auto text = spritePanels::label(scroll_->content(), frames[k].name, x, y + 38);
        auto tile = std::make_shared<Tile>();
        tile->label = text;
        tile->view = image;
        tile->sheet = frames[k].sheet;
        tile->name = frames[k].name;
        // The scale tile() chose to fit the cell; shrinking returns to it, while 1 is the sprite's
        // full size.
        tile->smallScale = image->xScale;
        // The tile owns the image and the image owns the listener, so a shared pointer here would
        // keep them alive in a cycle.
        std::weak_ptr<Tile> weak = tile;
        image->addTouchListener([me, weak](const platform::TouchEvent& e) {
            auto s = std::static_pointer_cast<NewStackObjectOverlay>(me.lock());
            return s && s->onTile(weak, e);
        });
        tiles_.push_back(tile);
    }

    spritePanels::closeButton(root, modules::languages::getText("close"), config::screen().screenBottom - 40,
                              [] { platform::scenes().hideOverlay({platform::SceneEffect::fade, 250}); });
}

void NewStackObjectOverlay::exit() {
    for (auto& t : tiles_) {
        platform::timer::cancel(t->shrinkTimer);
        platform::transition::cancel(t->scaling);
    }
}

void NewStackObjectOverlay::didExit() { platform::scenes().removeScene(newStackObjectOverlayName); }

bool NewStackObjectOverlay::onTile(const std::weak_ptr<Tile>& weak, const platform::TouchEvent& e) {
    auto tile = weak.lock();
    if (!tile) return false;
    switch (e.phase) {
    case platform::TouchPhase::began:
        // Keeps the rest of this touch coming to the tile even when the finger leaves it, so the
        // release is seen here.
        platform::input::setFocus(tile->view, e.id);
        break;
    case platform::TouchPhase::moved:
        // Once the scroll view has the touch, its end no longer comes here and a scroll does not
        // count as a tap. A movement of exactly 20 is still a tap.
        if (std::abs(e.y - e.yStart) > scrollSlop) scroll_->takeFocus(e);
        break;
    case platform::TouchPhase::ended:
        platform::input::setFocus(nullptr, e.id);
        if (tile->view->containsContentPoint({e.x, e.y})) released(tile);
        break;
    case platform::TouchPhase::cancelled:
        platform::input::setFocus(nullptr, e.id);
        break;
    }
    return true;
}

void NewStackObjectOverlay::released(const std::shared_ptr<Tile>& tile) {
    std::weak_ptr<Tile> weak = tile;
    std::weak_ptr<platform::Scene> me = weak_from_this();
    // Used by both the timer and the alert's answer; it does nothing if the overlay or the tile
    // has gone by then.
    auto shrink = [me, weak] {
        auto s = std::static_pointer_cast<NewStackObjectOverlay>(me.lock());
        auto t = weak.lock();
        if (s && t) s->scaleTo(t, t->smallScale, TileState::small);
    };
    switch (tile->state) {
    case TileState::small:
        tile->view->toFront();
        // Set at once rather than when the growth ends, so a second tap within those 150 ms asks
        // instead of growing the sprite again.
        tile->state = TileState::enlarged;
        scaleTo(tile, 1, TileState::enlarged);
        tile->shrinkTimer = platform::timer::performWithDelay(shrinkAfterMs, shrink);
        break;
    case TileState::enlarged: {
        // Both must stop before the question: the timer would shrink the sprite under the alert,
        // and a growth still running would set the state back to enlarged at its end, letting
        // another tap open a second alert.
        platform::timer::cancel(tile->shrinkTimer);
        platform::transition::cancel(tile->scaling);
        tile->state = TileState::asking;
        platform::native::showAlert("Add Object", "Add this object to the level?", {"Yes", "No"},
                                    [editor = editor_, sheet = tile->sheet, name = tile->name, shrink](int i) {
                                        // Answers count from 1, so 1 is "Yes". Whatever the
                                        // answer, the sprite shrinks, and taps on it are ignored
                                        // until it is small again.
                                        if (i == 1 && editor && editor->addWorld) editor->addWorld("stack", sheet, name);
                                        shrink();
                                    });
        break;
    }
    case TileState::asking:
        break;
    }
}

void NewStackObjectOverlay::scaleTo(const std::shared_ptr<Tile>& tile, double scale, TileState after) {
    platform::transition::cancel(tile->scaling);
    std::weak_ptr<Tile> weak = tile;
    platform::transition::TransitionOptions o;
    o.time = scaleMs;
    o.onComplete = [weak, after] {
        auto t = weak.lock();
        if (!t) return;
        // A shrinking tile keeps its old state until the transition ends; a tap on an enlarged one
        // meanwhile stops the shrinking and asks.
        t->state = after;
        if (after != TileState::small) return;
        if (auto text = t->label.lock()) text->toFront();
    };
    tile->scaling = platform::transition::to(tile->view, {{"xScale", scale}, {"yScale", scale}}, o);
}

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::newStackObjectOverlayName, scenes::overlays::NewStackObjectOverlay);
