/*
 * Turns touch events into panning and pinching of a layered stage. create() keeps weak references
 * to the group and its layers in one shared State and registers onTouch(), which tracks up to two
 * fingers there. Moves of the first finger go to pan(), and the distance between two fingers goes
 * to zoomClass as a factor. Layers are placed from the starts noted when the pan began, so
 * noteStarts() has to run whenever the panning finger changes. Limits depend on the extents, so
 * setExtents() comes before setLimits().
 */
#include "modules/parallaxController.h"

#include <cmath>
#include <optional>

#include "config.h"
#include "modules/zoomClass.h"

namespace modules::parallaxController {
namespace {

namespace multitouch = platform::input::multitouch;
using platform::TouchPhase;

struct Finger {
    std::int64_t id = 0;
    double x = 0, y = 0;
    std::optional<platform::Point> start; // set once handed over from the second finger
};

struct State {
    std::weak_ptr<platform::Group> group;
    std::weak_ptr<PlayStage> stage;
    std::optional<Finger> first, second;
    double startDistance = 0;
};

State& state() {
    static State s;
    return s;
}

void noteStarts(PlayStage& g) {
    for (auto& l : g.paraGroups) {
        if (auto group = l.group.lock()) {
            l.startX = group->x;
            l.startY = group->y;
        }
    }
}

double distance(const Finger& a, double x, double y) { return std::hypot(x - a.x, y - a.y); }

void pan(const platform::Group& stage, PlayStage& g, const platform::TouchEvent& e) {
    const Finger& f = *state().first;
    // A finger that took over the pan uses its handover point, because the event's own start dates
    // from before it led the pan.
    const platform::Point from = f.start ? *f.start : platform::Point{e.xStart, e.yStart};
    // Both points go through the stage's present transform, so their difference is in local units
    // at the current zoom.
    const auto a = stage.contentToLocal(from), b = stage.contentToLocal({e.x, e.y});
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The far layer is placed first, from layer 2's place before this move.
    const auto layer2 = g.paraGroups.size() > 1 ? g.paraGroups[1].group.lock() : nullptr;
    const platform::Point before = layer2 ? platform::Point{layer2->x, layer2->y} : platform::Point{};
    for (std::size_t i = 0; i < g.paraGroups.size(); ++i) {
        ParallaxLayer& l = g.paraGroups[i];
        auto group = l.group.lock();
        if (!group) continue;
        if (i == 0 && layer2) {
            const auto p = farPosition(g, before.x, before.y);
            group->x = p.x;
            group->y = p.y;
            continue;
        }
        // Measured from the pan's start, not from the last place: startX 10, dx 40 and ratio 0.5
        // give 30. A layer held at its limit therefore follows again at the right spot when the
        // finger returns.
        group->x = clampTo(l.startX + dx * l.distanceRatio, l.minX, l.maxX);
        group->y = clampTo(l.startY + dy * l.distanceRatio, l.minY, l.maxY);
    }
}

bool onTouch(const platform::TouchEvent& e) {
    State& s = state();
    auto group = s.group.lock();
    auto g = s.stage.lock();
    if (!group || !g || group->isRemoved()) return true;
    switch (e.phase) {
    case TouchPhase::began:
        if (!s.first) {
            s.first = Finger{e.id, e.x, e.y, std::nullopt};
            noteStarts(*g);
        } else if (!s.second) {
            s.second = Finger{e.id, e.x, e.y, std::nullopt};
            // The reference length of the pinch. It is 0 when both fingers land on one point, and
            // the moved case then skips the zoom instead of dividing by it.
            s.startDistance = distance(*s.first, e.x, e.y);
        }
        // A third finger gets the focus as well, but it matches neither stored id and moves
        // nothing.
        multitouch::setFocus(group, e.id);
        break;
    case TouchPhase::moved: {
        const bool isFirst = s.first && s.first->id == e.id;
        const bool isSecond = s.second && s.second->id == e.id;
        if (isFirst) s.first->x = e.x, s.first->y = e.y;
        if (isSecond) s.second->x = e.x, s.second->y = e.y;
        if ((isFirst || isSecond) && s.first && s.second && s.startDistance > 0)
            zoomClass::zoomTo(distance(*s.first, s.second->x, s.second->y) / s.startDistance);
        if (isFirst) pan(*group, *g, e);
        break;
    }
    case TouchPhase::ended:
    case TouchPhase::cancelled:
        multitouch::releaseFocus(e.id);
        if (s.first && s.first->id == e.id) {
            if (s.second) {
                // The remaining finger starts from where it is now, and the layer starts are noted
                // afresh, so its first move begins from a zero offset.
                s.first = Finger{s.second->id, s.second->x, s.second->y, platform::Point{s.second->x, s.second->y}};
                s.second.reset();
                noteStarts(*g);
            } else {
                s.first.reset();
            }
            zoomClass::setCurrentZoom();
        } else if (s.second && s.second->id == e.id) {
            s.second.reset();
            zoomClass::setCurrentZoom();
        }
        break;
    }
    return true;
}

} // namespace

void setExtents(PlayStage& g, double zx, double zy, double r1) {
    const auto screen = config::screen();
    const double W = screen.visibleWidth, H = screen.visibleHeight;
    // Half of what the scaled background has beyond the screen, turned back into world units:
    // bgWidth 2000, zx 0.5, W 800 and bgRatio 1 give (1000 - 800) * 0.5 / 0.5 = 200.
    g.xMax = (g.bgWidth * zx - W) * 0.5 / (g.bgRatio * zx);
    g.xMin = -g.xMax;
    g.yMin = 0;
    g.yMax = (g.bgHeight * zy - H) / (r1 * zy);
}

void setLimits(PlayStage& g) {
    for (auto& l : g.paraGroups) {
        l.minX = l.distanceRatio * g.xMin;
        l.maxX = l.distanceRatio * g.xMax;
        l.minY = l.distanceRatio * g.yMin;
        l.maxY = l.distanceRatio * g.yMax;
    }
}

double clampTo(double v, double min, double max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}

platform::Point farPosition(const PlayStage& g, double x2, double y2) {
    // at() throws with fewer than two layers, so the caller has to check first, as pan() does
    // through layer2.
    const ParallaxLayer& far = g.paraGroups.at(0);
    const ParallaxLayer& l2 = g.paraGroups.at(1);
    // With x2 at 50 and layer 2's maxX at 100 the fraction is 0.5, which puts a far layer with
    // maxX 40 at 20.
    const double fx = l2.maxX != 0 ? x2 / l2.maxX : 0;
    const double fy = l2.maxY != 0 ? y2 / l2.maxY : 0;
    return {clampTo(fx * far.maxX, far.minX, far.maxX), clampTo(fy * far.maxY, far.minY, far.maxY)};
}

void updateExtents(const platform::Group& group, PlayStage& g) {
    setExtents(g, group.xScale, group.yScale, farLayerRatio);
    setLimits(g);
}

void create(const std::shared_ptr<platform::Group>& group, const std::shared_ptr<PlayStage>& stage) {
    // Must come before the state is reset, since it needs the stored group to unregister it.
    removeList();
    State& s = state();
    s = State{};
    if (!group || !stage) return;
    s.group = group;
    s.stage = stage;
    updateExtents(*group, *stage);
    multitouch::add(group, onTouch);
}

void removeList() {
    State& s = state();
    if (auto g = s.group.lock()) multitouch::remove(g);
    s.first.reset();
    s.second.reset();
}

void updateRatio(double oldRatio, double newRatio) {
    auto g = state().stage.lock();
    if (!g || oldRatio == 0) return;
    // A ratio of 0.5 taken from 1 to 1.2 becomes 0.6. The layers' limits keep their old values
    // until setLimits() runs again.
    g->bgRatio = g->bgRatio / oldRatio * newRatio;
    for (auto& l : g->paraGroups)
        if (!l.isMaster) l.distanceRatio = l.distanceRatio / oldRatio * newRatio;
}

bool manualTouch(const platform::TouchEvent& event) { return onTouch(event); }

} // namespace modules::parallaxController
