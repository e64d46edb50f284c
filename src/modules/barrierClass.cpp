/*
 * Builds the kill walls and the ground strip around the play field and tears them down again.
 * Slots 0 to 3 hold the walls and slot 4 the ground, in two parallel arrays: one with what cleanup
 * needs, one with the objects that barrier() hands out. Both hold weak references, so this module
 * keeps no barrier alive. A contact that begins on a wall goes through its listener to the kill
 * callback.
 */
#include "modules/barrierClass.h"

#include "config.h"
#include "modules/objectFlags.h"
#include "platform/display/displayObject.h"
#include "platform/log.h"
#include "platform/physics/physics.h"

#include <string>

namespace modules::barrierClass {
namespace {

namespace physics = platform::physics;

constexpr double thickness = 15;

struct Barrier {
    std::weak_ptr<platform::DisplayObject> object;
    std::weak_ptr<physics::Body> body;
    physics::ListenerId listener = 0;
};

std::array<Barrier, 5>& barriers() {
    static std::array<Barrier, 5> list;
    return list;
}

std::array<std::weak_ptr<platform::DisplayObject>, 5>& objects() {
    static std::array<std::weak_ptr<platform::DisplayObject>, 5> list;
    return list;
}

// x and y are the centre of the rectangle, because both anchors are 0.5.
std::shared_ptr<platform::Rect> invisibleRect(platform::Group& master, double x, double y, double w, double h) {
    auto rect = platform::newRect(&master, x, y, w, h);
    rect->anchorX = rect->anchorY = 0.5;
    rect->isVisible = false;
    return rect;
}

} // namespace

void create(const PlayStage& stage, platform::Group& master,
            const std::vector<std::shared_ptr<platform::DisplayObject>>& bg, KillCallback killCallback, double width,
            double groundHeight) {
    // This must come before the slots are refilled: overwriting them would lose the only
    // references here to the old barriers, which could then not be removed.
    cleanup();
    const config::ScreenBounds screen = config::screen();
    const double barrierXmax = stage.barrierXmax;
    const double barrierYmin = stage.barrierYmin;
    double bgY = 0;
    if (!bg.empty() && bg.front())
        bgY = bg.front()->y;
    else
        platform::log::debug("barrierClass: no background layer; the bottom wall is placed from y 0");

    const double x = config::contentWidth / 2;
    // With screenRight 480 and barrierXmax 1000 the walls are 480 + 2 * 1400 = 3280 wide.
    const double wallWidth = screen.screenRight + 2 * (barrierXmax + 400);
    // y grows downwards, so a barrierYmin of -200 puts this edge at -1100.
    const double topEdge = barrierYmin - 400 - 500;  // the top wall's bottom edge
    const double bottomEdge = bgY + 400;              // the bottom wall's top edge
    auto top = invisibleRect(master, x, topEdge - thickness / 2, wallWidth, thickness);
    // Half the thickness moves the centre outwards, so that the inner edge lies on bottomEdge:
    // with bgY 300 the edge is 700 and the centre 707.5.
    auto bottom = invisibleRect(master, x, bottomEdge + thickness / 2, wallWidth, thickness);
    // The side walls fill the gap between the top and bottom walls.
    const double sideHeight = bottomEdge - topEdge;
    // For edges at -1100 and 700 the side walls are 1800 high with their centre at -200.
    const double sideY = topEdge + sideHeight / 2;
    // The side walls meet the ends of the top wall as the screen shows it.
    const platform::Bounds topOnScreen = top->contentBounds();
    auto left = invisibleRect(master, topOnScreen.xMin - thickness / 2, sideY, thickness, sideHeight);
    auto right = invisibleRect(master, topOnScreen.xMax + thickness / 2, sideY, thickness, sideHeight);
    // Scales the ground by the mean of visible and content height over content height. With
    // groundHeight 60 and content height 320, a visible height of 400 gives 60 * 720 / 640 = 67.5.
    const double groundH = groundHeight * (screen.visibleHeight + config::contentHeight) / (2 * config::contentHeight);
    auto ground = invisibleRect(master, x, config::contentHeight - groundH / 2, width + 580, groundH);

    auto& list = barriers();
    const std::array<std::shared_ptr<platform::Rect>, 4> walls{top, bottom, left, right};
    for (std::size_t i = 0; i < walls.size(); ++i) {
        physics::FixtureDef def = physics::FixtureDef::box(walls[i]->width(), walls[i]->height());
        def.density = 1;
        def.bounce = 0;
        // A sensor reports contacts without pushing the other body back.
        def.isSensor = true;
        auto body = physics::addBody(walls[i], physics::BodyType::kinematicBody, {def});
        modules::flagsFor(*walls[i]).myID = modules::MyID{std::string("barrier")};
        Barrier& b = list[i];
        b.object = walls[i];
        b.body = body;
        if (body) {
            // The listener keeps its own copy of the callback, since the parameter ends with
            // create() while contacts arrive later.
            b.listener = body->addCollisionListener([killCallback](const physics::CollisionEvent& e) {
                if (e.phase != physics::Phase::began || !killCallback)
                    return;
                auto other = e.other ? e.other->object() : nullptr;
                if (!other)
                    return;
                if (auto index = modules::flagsOf(*other).myIndex)
                    killCallback(*index);
            });
        }
        walls[i]->toFront();
    }
    physics::FixtureDef groundDef = physics::FixtureDef::box(ground->width(), ground->height());
    groundDef.density = 1;
    groundDef.bounce = 0.2;
    groundDef.friction = 0.5;
    list[4].object = ground;
    list[4].body = physics::addBody(ground, physics::BodyType::kinematicBody, {groundDef});
    modules::flagsFor(*ground).isFriendly = true;

    for (std::size_t i = 0; i < list.size(); ++i)
        objects()[i] = list[i].object;
}

void update() {}

void cleanup() {
    auto& list = barriers();
    // The index is unsigned, so the test comes before the decrement: the loop runs from 4 to 0 and
    // ends without going below zero.
    for (std::size_t i = list.size(); i-- > 0;) {
        Barrier& b = list[i];
        // Body and object may already be gone, for instance with their group; each is then skipped
        // on its own.
        if (auto body = b.body.lock()) {
            if (b.listener)
                body->removeCollisionListener(b.listener);
            body->remove();
        }
        if (auto object = b.object.lock())
            object->removeSelf();
        // An emptied slot makes a repeated cleanup harmless.
        b = Barrier{};
        objects()[i].reset();
    }
}

const std::array<std::weak_ptr<platform::DisplayObject>, 5>& barrier() { return objects(); }

} // namespace modules::barrierClass
