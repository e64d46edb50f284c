/*
 * Edits the challenge's shape queue in place: changes go straight into the vector shared through
 * editor_, and the grid tiles only picture it. onPalette appends an entry and its tile. A touch on
 * a queue tile goes through onGrid, which starts a hold timer; becomeMovable then lifts the tile,
 * follow moves it and picks a target cell, and drop rewrites the queue and redraws the grid.
 * Vertical movement before the hold ends hands the touch to the scroll view instead. gridTouch_
 * lets one finger at a time work on the grid.
 */
#include "scenes/overlays/userShapesOverlay.h"

#include <algorithm>
#include <cmath>

#include "config.h"
#include "modules/imageSheets.h"
#include "platform/input/touch.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/spritePanels.h"

namespace scenes::overlays {

namespace {
constexpr double scrollSlop = 20;   // movement across a tile that turns the touch into a scroll
constexpr double holdMs = 500;
constexpr double deleteAbove = -50; // a tile dropped above this line of the grid's content leaves the queue
constexpr double tileSide = 100;
constexpr int columns = 5;
constexpr platform::Color green{0, 1, 0, 1}, red{1, 0, 0, 1};

// Gives the centre of a cell 120 wide and 100 high: row 1, column 2 is (300, 150). follow divides
// by the same sizes, so the two must change together.
platform::Point cell(int row, int column) { return {60 + 120.0 * column, 50 + 100.0 * row}; }
} // namespace

void UserShapesOverlay::create(const platform::ParamsPtr& params) {
    editor_ = platform::sharedParamsAs<EditorParams>(params);
    if (!editor_) editor_ = std::make_shared<EditorParams>();
    // The other methods dereference shapeQueue unchecked, so a caller without one gets an empty
    // queue here.
    if (!editor_->shapeQueue) editor_->shapeQueue = std::make_shared<std::vector<QueueEntry>>();
    auto& root = view();
    const auto screen = config::screen();
    const double cx = config::contentWidth / 2;
    spritePanels::dimLayer(root);

    // The palette: one row of every shape, the challenge's own pack first.
    const double bandTop = screen.screenTop + 20;
    spritePanels::panel(root, cx, bandTop + 75, 640, 150);
    const auto frames = modules::imageSheets::objectFrames(editor_->level);
    platform::widgets::ScrollViewOptions po;
    po.left = cx - 300;
    po.top = bandTop - 25;
    po.width = 600;
    po.height = 200;
    po.axis = platform::widgets::ScrollAxis::horizontal;
    po.scrollWidth = std::max(1.0, 120.0 * static_cast<double>(frames.size()));
    paletteView_ = platform::widgets::newScrollView(&root, po);
    std::weak_ptr<platform::Scene> me = weak_from_this();
    for (const auto& f : frames) {
        // Counts the tiles placed, not the frames, so a frame without an image leaves no gap and
        // index matches the tile's place in palette_.
        const double x = 60 + 120.0 * static_cast<double>(palette_.size());
        auto image = spritePanels::tile(paletteView_->content(), sheets_, f.sheet, f.name, x, 90, tileSide);
        if (!image) continue;
        spritePanels::label(paletteView_->content(), f.name, x, 152);
        const size_t index = palette_.size();
        image->addTouchListener([me, index](const platform::TouchEvent& e) {
            auto s = std::static_pointer_cast<UserShapesOverlay>(me.lock());
            return s && s->onPalette(index, e);
        });
        palette_.push_back({image, f.sheet, f.name});
    }

    // The queue grid.
    const double gridTop = bandTop + 170;
    spritePanels::panel(root, cx, gridTop + 300, 640, 600);
    platform::widgets::ScrollViewOptions go;
    go.left = cx - 300;
    go.top = gridTop;
    go.width = 600;
    go.height = 600;
    go.axis = platform::widgets::ScrollAxis::vertical;
    gridView_ = platform::widgets::newScrollView(&root, go);
    marker_ = platform::newRect(&gridView_->content(), 0, 0, tileSide, tileSide);
    marker_->setFillColor(green);
    marker_->alpha = 0.5;
    marker_->isVisible = false;
    drawGrid();

    dragLayer_ = platform::newGroup(&root);
    spritePanels::closeButton(root, "close", screen.screenBottom - 40, [editor = editor_] {
        if (editor->updateQueue) editor->updateQueue();
        platform::scenes().hideOverlay({platform::SceneEffect::fade, 250});
    });
}

void UserShapesOverlay::exit() {
    platform::timer::cancel(hold_);
    gridTouch_ = -1;
    if (editor_->resetQueue) editor_->resetQueue();
}

void UserShapesOverlay::didExit() { platform::scenes().removeScene(userShapesOverlayName); }

bool UserShapesOverlay::onPalette(size_t index, const platform::TouchEvent& e) {
    if (index >= palette_.size()) return false;
    const PaletteTile& tile = palette_[index];
    switch (e.phase) {
    case platform::TouchPhase::began:
        platform::input::setFocus(tile.view, e.id);
        break;
    case platform::TouchPhase::moved:
        // A scroll that starts on a shape does not append it.
        if (std::abs(e.x - e.xStart) > scrollSlop) paletteView_->takeFocus(e);
        break;
    case platform::TouchPhase::ended:
    case platform::TouchPhase::cancelled:
        platform::input::setFocus(nullptr, e.id);
        editor_->shapeQueue->push_back({"user", tile.sheet, tile.name});
        addGridTile(static_cast<int>(editor_->shapeQueue->size()));
        setLastRow();
        break;
    }
    return true;
}

bool UserShapesOverlay::onGrid(const std::weak_ptr<GridTile>& weak, const platform::TouchEvent& e) {
    auto tile = weak.lock();
    if (!tile) return false;
    if (e.phase == platform::TouchPhase::began) {
        if (gridTouch_ >= 0) return true;  // one queue shape at a time
        gridTouch_ = e.id;
        platform::input::setFocus(tile->view, e.id);
        std::weak_ptr<platform::Scene> me = weak_from_this();
        // Weak pointers let the timer do nothing when a redraw has replaced the tile or the
        // overlay is gone.
        hold_ = platform::timer::performWithDelay(holdMs, [me, weak] {
            auto s = std::static_pointer_cast<UserShapesOverlay>(me.lock());
            auto t = weak.lock();
            if (s && t) s->becomeMovable(*t);
        });
        return true;
    }
    // After a handover to the scroll gridTouch_ is -1, so later events of that touch stop here and
    // cannot drop anything; those of a second finger stop here too.
    if (e.id != gridTouch_) return true;
    if (e.phase == platform::TouchPhase::moved) {
        if (tile->movable) {
            follow(*tile, e);
        } else if (std::abs(e.y - e.yStart) > scrollSlop) {
            // Handed to the grid's scroll: the shape no longer turns movable.
            platform::timer::cancel(hold_);
            gridTouch_ = -1;
            gridView_->takeFocus(e);
        }
        return true;
    }
    platform::input::setFocus(nullptr, e.id);
    platform::timer::cancel(hold_);
    gridTouch_ = -1;
    // A release before the hold completes leaves the queue as it is. The local shared pointer
    // keeps the tile alive while drop clears grid_.
    if (tile->movable) drop(*tile);
    endDrag();
    return true;
}

void UserShapesOverlay::becomeMovable(GridTile& tile) {
    tile.movable = true;
    tile.startX = tile.view->x;
    tile.startY = tile.view->y;
    // Lifted out of the grid so that it stays in sight above the grid's edges.
    const platform::Point at = gridView_->content().localToContent({tile.view->x, tile.view->y});
    dragLayer_->insert(tile.view);
    const platform::Point local = dragLayer_->contentToLocal(at);
    tile.view->x = local.x;
    tile.view->y = local.y;
    // Starts the target at the tile's own cell, so letting go without moving puts the entry back:
    // index 7 gives row 1, column 1, which drop turns into position 6 again.
    dropRow_ = (tile.index - 1) / columns;
    dropColumn_ = (tile.index - 1) % columns;
    const platform::Point c = cell(dropRow_, dropColumn_);
    marker_->x = c.x;
    marker_->y = c.y;
    marker_->setFillColor(green);
    marker_->isVisible = true;
    marker_->toFront();
}

void UserShapesOverlay::follow(GridTile& tile, const platform::TouchEvent& e) {
    // x and y are in the grid's content coordinates, as are the cells and the delete line; only
    // the view's own position is converted to the drag layer.
    const double x = tile.startX + (e.x - e.xStart);
    const double y = tile.startY + (e.y - e.yStart);
    const platform::Point local = dragLayer_->contentToLocal(gridView_->content().localToContent({x, y}));
    tile.view->x = local.x;
    tile.view->y = local.y;

    const int n = static_cast<int>(editor_->shapeQueue->size());
    // With 7 entries, y = 250 gives row 2, clamped to 1, and x = 290 gives column 2, cut to 7 - 1
    // - 5 = 1, the last entry's cell.
    dropRow_ = std::clamp(static_cast<int>(y / 100), 0, lastRow_);
    // On the empty row after a full last row this gives -1: the end of the queue.
    dropColumn_ = std::min(std::max(0, static_cast<int>(x / 120)), n - 1 - columns * dropRow_);
    const platform::Point c = cell(dropRow_, dropColumn_);
    marker_->x = c.x;
    marker_->y = c.y;
    tile.deleting = y < deleteAbove;
    marker_->setFillColor(tile.deleting ? red : green);
}

void UserShapesOverlay::drop(const GridTile& tile) {
    auto& queue = *editor_->shapeQueue;
    const auto from = static_cast<size_t>(tile.index - 1);
    if (from < queue.size()) {
        QueueEntry entry = queue[from];
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(from));
        if (!tile.deleting) {
            // The position counts in the queue with the entry already taken out, so the entry
            // lands on the marked cell: A B C D with A dropped on column 2 becomes B C A D. With
            // 10 entries, row 2 and column -1 give 9, the size after the removal, which appends.
            const int at = std::clamp(columns * dropRow_ + dropColumn_, 0, static_cast<int>(queue.size()));
            queue.insert(queue.begin() + at, std::move(entry));
        }
    }
    // The redraw also removes the lifted image from the drag layer and renumbers the tiles to
    // match the queue.
    drawGrid();
}

void UserShapesOverlay::endDrag() {
    marker_->isVisible = false;
    marker_->setFillColor(green);
}

void UserShapesOverlay::drawGrid() {
    for (auto& t : grid_) t->view->removeSelf();
    grid_.clear();
    for (int i = 1; i <= static_cast<int>(editor_->shapeQueue->size()); ++i) addGridTile(i);
    setLastRow();
}

void UserShapesOverlay::addGridTile(int index) {
    const QueueEntry& entry = (*editor_->shapeQueue)[static_cast<size_t>(index - 1)];
    const platform::Point c = cell((index - 1) / columns, (index - 1) % columns);
    auto image = spritePanels::tile(gridView_->content(), sheets_, entry.sheet, entry.item, c.x, c.y, tileSide);
    // An entry without an image stays in the queue but gets no tile, so use tile->index, not the
    // place in grid_, to find an entry.
    if (!image) return;
    auto tile = std::make_shared<GridTile>();
    tile->view = image;
    tile->index = index;
    std::weak_ptr<GridTile> weak = tile;
    std::weak_ptr<platform::Scene> me = weak_from_this();
    image->addTouchListener([me, weak](const platform::TouchEvent& e) {
        auto s = std::static_pointer_cast<UserShapesOverlay>(me.lock());
        return s && s->onGrid(weak, e);
    });
    grid_.push_back(tile);
}

void UserShapesOverlay::setLastRow() {
    // A full last row yields one more, empty row: 7 entries give row 1 and height 200, 10 give row
    // 2 and height 300.
    lastRow_ = static_cast<int>(editor_->shapeQueue->size()) / columns;
    gridView_->setScrollHeight(100.0 * (lastRow_ + 1));
}

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::userShapesOverlayName, scenes::overlays::UserShapesOverlay);
