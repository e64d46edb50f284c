/*
 * Moves the play's stage between zoom levels through one shared State that the buttons, the tweens
 * and the pinch calls all work on. A button release picks one of three steps and tweens the layers
 * and the stage to it, while a pinch sets the same properties at once. Both paths renew the far
 * ratio and the pan limits before they place the layers, because the places are clamped to those
 * limits. create() has to come before start(), which lets the buttons take touches, and cleanup()
 * drops all state but the default zoom.
 */
#include "modules/zoomClass.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "appState.h"
#include "config.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "platform/input/touch.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace modules::zoomClass {
namespace {

namespace transition = platform::transition;
namespace multitouch = platform::input::multitouch;

struct State {
    Camera camera;
    bool hasCamera = false;
    std::array<double, 3> steps{};
    // Parallel to `steps`: factors[k] belongs to the zoom steps[k].
    std::array<double, 3> factors{};
    double dz = 1;
    // currentZoom is the base that pinch factors multiply, lastZoom the zoom last asked for. They
    // part only in zoomTo() and meet again in setCurrentZoom(), start() or a button step.
    double currentZoom = 1, lastZoom = 1;
    std::shared_ptr<platform::Group> zoomIn, zoomOut;
    multitouch::Handler zoomInHandler, zoomOutHandler;
    bool touchable = false;   // start() ran and neither disableTouch() nor cleanup() since
    bool stepping = false;
    std::vector<transition::TransitionHandle> tweens;
    platform::timer::TimerHandle hideTimer;
};

State& state() {
    static State s;
    return s;
}

void registerButtons(bool on) {
    State& s = state();
    const std::pair<std::shared_ptr<platform::Group>, multitouch::Handler> buttons[] = {
        {s.zoomIn, s.zoomInHandler}, {s.zoomOut, s.zoomOutHandler}};
    for (const auto& [b, handler] : buttons) {
        if (!b) continue;
        if (on) multitouch::add(b, handler);
        else multitouch::remove(b);
    }
}

// Leaves the layers and the stage wherever the tweens had got to and the buttons unregistered;
// zoomTo() puts both right afterwards.
void cancelStep() {
    State& s = state();
    for (auto h : s.tweens) transition::cancel(h);
    s.tweens.clear();
    s.stepping = false;
}

/// The step a button press goes to from the zoom `z` (0-based index into the steps).
int chooseStep(bool in, double z) {
    // Exact comparison works because step() stores the step value itself; only a pinch leaves a
    // zoom between steps. With dz = 1, zooming in from 0.85 goes to 1, but from 0.95 it goes on to
    // 2, so a press does not end in a barely visible change.
    const State& s = state();
    if (in) {
        if (z == s.steps[0]) return 1;
        if (z == s.steps[1] || z == s.steps[2]) return 2;
        return z < s.dz * 0.9 ? 1 : 2;
    }
    if (z == s.steps[2]) return 1;
    if (z == s.steps[1] || z == s.steps[0]) return 0;
    // The mirror case: with dz = 1, zooming out from 1.3 stops at 1, while 1.05 goes down to 0.6.
    return z > s.dz * 1.1 ? 1 : 0;
}

double bottom() { return config::screen().screenBottom; }

/// Sets the far ratio and the extents for zoom z; every layer's limits.
void prepare(PlayStage& g, double z, double farRatio) {
    g.paraGroups.at(0).distanceRatio = farRatio;
    g.bgRatio = 1;
    parallaxController::setExtents(g, z, z, farRatio);
    parallaxController::setLimits(g);
}

/// Where layer i goes: its place clamped, the far layer in proportion to layer 2's place.
platform::Point targetOf(const PlayStage& g, std::size_t i, const platform::Group& group) {
    const auto& l = g.paraGroups[i];
    // The far layer follows the layer at index 1 and falls back to its own limits when that group
    // is gone.
    if (i == 0)
        if (auto layer2 = g.paraGroups[1].group.lock()) return parallaxController::farPosition(g, layer2->x, layer2->y);
    return {parallaxController::clampTo(group.x, l.minX, l.maxX), parallaxController::clampTo(group.y, l.minY, l.maxY)};
}

// Two layers are the minimum because targetOf() indexes layer 1 as well as layer 0.
bool usable(const Camera& c) { return c.root && c.stage && c.layers && c.layers->paraGroups.size() >= 2; }

void step(bool in) {
    State& s = state();
    if (!s.hasCamera || s.stepping || !usable(s.camera)) return;
    auto& g = *s.camera.layers;
    const int k = chooseStep(in, s.currentZoom);
    const double z = s.steps[k];
    // Set to the goal before the tweens run, so a pinch that interrupts the step multiplies the
    // goal and not a half-way scale.
    s.currentZoom = s.lastZoom = z;
    registerButtons(false);
    s.stepping = true;
    prepare(g, z, s.camera.baseRatio * s.factors[k]);
    transition::TransitionOptions o;
    o.time = stepMs;
    o.easing = platform::easing::inOutQuad;
    for (std::size_t i = g.paraGroups.size(); i-- > 0;) {
        auto group = g.paraGroups[i].group.lock();
        if (!group) continue;
        const auto p = targetOf(g, i, *group);
        s.tweens.push_back(transition::to(group, {{"x", p.x}, {"y", p.y}}, o));
    }
    // Only the stage's tween reports the end. All tweens share one duration, and this one is made
    // even when layer groups have expired.
    auto done = o;
    done.onComplete = [] {
        State& st = state();
        st.stepping = false;
        st.tweens.clear();
        if (st.touchable) registerButtons(true);
    };
    // The bottom edge lies at y + originalHeight * z, so this y holds it at bottom(). With both
    // heights 320, zoom 0.6 gives y = 128 and zoom 2 gives y = -320.
    s.tweens.push_back(transition::to(
        s.camera.stage, {{"xScale", z}, {"yScale", z}, {"y", bottom() - g.originalHeight * z}}, done));
}

/// A button of two frames and its handler, which acts on a release over the button and consumes every
/// event. It takes touches only while its handler is registered with the focus manager.
std::pair<std::shared_ptr<platform::Group>, multitouch::Handler>
makeButton(platform::Group* parent, const char* normal, const char* press, double x, double y, bool in) {
    const auto sheet = imageSheets::buttons();
    auto b = platform::newGroup(parent);
    b->name = in ? "zoomIn" : "zoomOut";
    auto up = sheet.frame(b.get(), normal);
    auto down = sheet.frame(b.get(), press);
    for (auto& img : {up, down})
        if (img) {
            img->x = x;
            img->y = y;
            img->xScale = img->yScale = 0.5;
        }
    if (down) down->isVisible = false;
    // Weak pointers, because State and the focus manager are given the handler and it should not
    // keep the button alive.
    std::weak_ptr<platform::Group> weak = b;
    std::weak_ptr<platform::Image> upW = up, downW = down;
    auto handler = [weak, upW, downW, in](const platform::TouchEvent& e) {
        auto self = weak.lock();
        if (!self) return true;
        const auto r = self->contentBounds();
        const bool inside = e.x >= r.xMin && e.x <= r.xMax && e.y >= r.yMin && e.y <= r.yMax;
        auto show = [&](bool pressed) {
            if (auto d = downW.lock()) d->isVisible = pressed;
            // Without a pressed picture the normal one stays visible, so the button never vanishes
            // under the finger.
            if (auto u = upW.lock()) u->isVisible = !pressed || !downW.lock();
        };
        switch (e.phase) {
        case platform::TouchPhase::began:
            // Focus keeps this finger's later events coming here after it slides off, so the
            // button can show itself released and still see the end.
            multitouch::setFocus(self, e.id);
            show(true);
            break;
        case platform::TouchPhase::moved: show(inside); break;
        case platform::TouchPhase::ended:
        case platform::TouchPhase::cancelled:
            // Focus is released before step(), which takes this very button off the focus manager.
            multitouch::releaseFocus(e.id);
            show(false);
            if (e.phase == platform::TouchPhase::ended && inside) step(in);
            break;
        }
        return true;
    };
    return {b, handler};
}

} // namespace

Camera playCamera(const std::shared_ptr<gameTblClass::GameTbl>& table, bool testMode) {
    Camera c;
    if (!table) return c;
    c.root = table->dg;
    c.stage = table->stage;
    // An aliasing pointer: it points at the member but shares ownership of the whole table, so the
    // table lives at least until the camera is dropped.
    c.layers = std::shared_ptr<PlayStage>(table, &table->stageValues);
    c.baseRatio = table->bgRatio[0];
    c.testMode = testMode;
    return c;
}

std::array<double, 3> zoomSteps(double dz) { return {minZoom, dz, maxZoom}; }

// The middle value is a parabola that meets the outer ones: dz = 0.6 gives about 0.457, dz = 1
// about 1 and dz = 2 about 1.24.
std::array<double, 3> farLayerFactors(double dz) { return {0.457, -0.79821 * dz * dz + 2.6346 * dz - 0.83642, 1.24}; }

void create(const Camera& camera) {
    // Runs first because the assignments below would overwrite the handles and buttons of an
    // earlier play.
    cleanup();
    State& s = state();
    s.camera = camera;
    s.hasCamera = camera.root && camera.stage && camera.layers;
    s.dz = appState().defaultZoom;
    s.steps = zoomSteps(s.dz);
    s.factors = farLayerFactors(s.dz);
    s.currentZoom = s.lastZoom = s.dz;
    if (!s.hasCamera) return;
    const auto screen = config::screen();
    const double right = screen.screenRight, bot = screen.screenBottom;
    std::tie(s.zoomIn, s.zoomInHandler) =
        makeButton(camera.root.get(), "magnifying+Normal", "magnifying+Press", right - 40, bot - 40, true);
    // Zoom-out normally sits 80 to the left of zoom-in; in test mode it sits 80 above it.
    const double outX = camera.testMode ? right - 40 : right - 120, outY = camera.testMode ? bot - 120 : bot - 40;
    std::tie(s.zoomOut, s.zoomOutHandler) =
        makeButton(camera.root.get(), "magnifying-Normal", "magnifying-press", outX, outY, false);
    if (appState().screenshotMode)
        s.hideTimer = platform::timer::performWithDelay(5000, [] {
            State& st = state();
            for (auto& b : {st.zoomIn, st.zoomOut})
                if (b) b->isVisible = false;
        });
}

void start() {
    State& s = state();
    // Resets only the numbers, not the stage's scale, so the stage is expected to stand at dz
    // already.
    s.currentZoom = s.lastZoom = s.dz;
    if (!s.hasCamera) return;
    s.touchable = true;
    // During a step the buttons stay off; its onComplete sees `touchable` and registers them.
    if (!s.stepping) registerButtons(true);
}

void zoomTo(double factor) {
    State& s = state();
    if (!s.hasCamera || !usable(s.camera)) return;
    // The base stays fixed during a pinch, so factors do not compound: from 1, the factors 1.2 and
    // then 1.5 give 1.5, not 1.8.
    const double z = std::clamp(factor * s.currentZoom, minZoom, maxZoom);
    // During a step lastZoom is already its goal, so a pinch that has not changed the zoom lets
    // the step finish.
    if (z == s.lastZoom) return;
    if (s.stepping) { // the pinch takes over from a button step
        cancelStep();
        if (s.touchable) registerButtons(true);
    }
    s.lastZoom = z;
    auto& g = *s.camera.layers;
    // Two straight pieces that meet at factor 1 for z = 1 and reach the button steps' outer
    // factors: 0.457 at 0.6 and 1.24 at 2.
    const double farRatio = s.camera.baseRatio * (z <= 1 ? 1.3575 * z - 0.3575 : 0.24 * z + 0.76);
    prepare(g, z, farRatio);
    // Runs from last to first so that layer 1 already stands in its new place when the far layer's
    // place is derived from it.
    for (std::size_t i = g.paraGroups.size(); i-- > 0;) {
        auto group = g.paraGroups[i].group.lock();
        if (!group) continue;
        const auto p = targetOf(g, i, *group);
        group->x = p.x;
        group->y = p.y;
    }
    s.camera.stage->xScale = s.camera.stage->yScale = z;
    s.camera.stage->y = bottom() - g.originalHeight * z;
}

void setCurrentZoom() { state().currentZoom = state().lastZoom; }

void disableTouch() {
    state().touchable = false;
    registerButtons(false);
}

void cleanup() {
    State& s = state();
    cancelStep();
    platform::timer::cancel(s.hideTimer);
    registerButtons(false);
    for (auto& b : {s.zoomIn, s.zoomOut})
        if (b) b->removeSelf();
    // The default zoom outlives the reset, so start() without a new create() still sets the zoom
    // to it and not to 1.
    const double dz = s.dz;
    s = State{};
    s.dz = dz;
}

double currentZoom() { return state().currentZoom; }
double lastZoom() { return state().lastZoom; }

std::shared_ptr<platform::Group> button(bool zoomIn) { return zoomIn ? state().zoomIn : state().zoomOut; }

} // namespace modules::zoomClass
