/*
 * Turns touches on a player's shape into motion in two modes, chosen by the isAlive flag: without
 * a body the shape's position is written straight from the finger's travel, with one it is pulled
 * through a touch joint per finger. create registers onTouch, which filters the events and passes
 * them to began, moved and ended. The first long enough move runs pullOut, which puts the shape at
 * full scale in the world and then either gives it a body or leaves it as a bodiless item for the
 * play scene. The shape must come from makeUserShape before create is called on it; removeList
 * undoes the registration. Listeners, timers and touch handlers hold weak pointers, so none of
 * them keeps a shape alive.
 */
#include "modules/objectControl.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "appState.h"
#include "modules/masking.h"
#include "modules/numberFormat.h"
#include "modules/soundClass.h"
#include "modules/specialItemsData.h"
#include "modules/stackQueue.h"
#include "modules/touchGrip.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/time/clock.h"
#include "platform/time/easing.h"

#include "physicsShapes.h"

namespace modules::objectControl {

namespace physics = platform::physics;
namespace multitouch = platform::input::multitouch;
using gameTblClass::GameTbl;
using gameTblClass::OtParams;

namespace {

std::mt19937& rng() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

constexpr double sensorCheckDelay = 20; // ms: after the first physics step of a new body
constexpr double impactPause = 250;     // ms between two impact sounds
constexpr double thudWindow = 100;      // ms: impacts closer than this after a pause count as a run
constexpr int thudLimit = 5;
constexpr double impactForce = 10;     // only harder impacts sound

// A special item that is also a shape, such as one with both isSpecial and isShape set, is not a
// power-up here and does get a body in pullOut.
bool isPowerUp(const UserShape& s) { return s.flags().isSpecial && !s.flags().isShape; }

// The joint is placed in physics world coordinates and the marker in master's own. Without a body
// nothing is added, and a grip that yields no joint leaves no entry in touchJoint.
void addJoint(UserShape& s, const GameTbl& t, const OtParams& ot, std::int64_t id, double x, double y) {
    auto body = s.body();
    if (!body) return;
    if (auto j = touchGrip::grip(body, physics::contentToWorld(x, y))) s.touchJoint[id] = j;
    if (ot.showJoints && t.master)
        if (auto m = touchGrip::marker(*t.master, t.master->contentToLocal({x, y}))) s.touchJointMarker[id] = m;
}

// Finding no entry is fine, so the call can be repeated for the same finger; removeList relies on
// this.
void removeJoint(UserShape& s, std::int64_t id) {
    if (auto it = s.touchJoint.find(id); it != s.touchJoint.end()) {
        if (it->second) it->second->remove();
        s.touchJoint.erase(it);
    }
    if (auto it = s.touchJointMarker.find(id); it != s.touchJointMarker.end()) {
        if (auto m = it->second.lock()) m->removeSelf();
        s.touchJointMarker.erase(it);
    }
}

// Plays a thud on hard impacts, at most one per impactPause, and stops for good when the impacts
// come in an unbroken run, as with a shape that keeps jittering against its support.
void addImpactSounds(const std::shared_ptr<UserShape>& shape) {
    auto body = shape->body();
    if (!body) return;
    shape->lastAudioDelayExpired = 0;
    shape->consecutiveThudCount = 0;
    std::weak_ptr<UserShape> weak = shape;
    shape->impactListener = body->addPostCollisionListener([weak](const physics::PostCollisionEvent& ev) {
        auto s = weak.lock();
        if (!s) return;
        auto body = s->body();
        if (!body) return;
        const double mass = body->mass();
        // The mass test comes first because the force is divided by it. A mass of 5 needs a force
        // above 20 to pass; for a mass of 2 the ratio would allow anything above 8, so impactForce
        // decides.
        if (!(mass > 0) || !(ev.force > impactForce) || !(ev.force / mass / 4 > 1)) return;
        if (platform::timer::isActive(s->audioDelay)) return;
        auto other = ev.other ? ev.other->object() : nullptr;
        if (!other || !flagsOf(*other).isFriendly) return;
        // The window starts at the end of the last pause, not at the last sound. If an impact
        // always follows within 100 ms of it, the first thud and four more sound; the fifth
        // counted impact is silent and removes the listener.
        if (platform::clock::now() - s->lastAudioDelayExpired < thudWindow) {
            if (++s->consecutiveThudCount >= thudLimit) {
                body->removePostCollisionListener(s->impactListener);
                // Zero tells removeList that there is no listener left to remove.
                s->impactListener = 0;
                return;
            }
        } else {
            s->consecutiveThudCount = 0;
        }
        const int n = std::uniform_int_distribution<int>(1, 5)(rng());
        // The second argument grows with force per unit of mass: force 50 on mass 5 gives 0.5.
        SOUND_CLASS.playSfx("thud" + std::to_string(n), ev.force / mass / 20);
        s->audioDelay = platform::timer::performWithDelay(impactPause, [weak] {
            if (auto s = weak.lock()) {
                s->audioDelay = {};
                s->lastAudioDelayExpired = platform::clock::now();
            }
        });
    }, impactForce);
}

// Makes the shape solid and marks it as out of its box, which lets moved report a special shape to
// the play scene. Clearing sensorListener also marks the phase as over, so the contact listener
// and the delayed check cannot end it twice.
void endSensorPhase(UserShape& s) {
    auto body = s.body();
    if (body) {
        body->setSensor(false);
        if (s.sensorListener) body->removeCollisionListener(s.sensorListener);
    }
    s.sensorListener = 0;
    s.sensorContacts = 0;
    s.flags().leftBox = true;
}

// A shape from a queue in the world passes through its frame and everything else until it is clear of
// every body that is not a target zone.
void startSensorPhase(const std::shared_ptr<UserShape>& shape) {
    auto body = shape->body();
    if (!body) return;
    body->setSensor(true);
    shape->sensorContacts = 0;
    std::weak_ptr<UserShape> weak = shape;
    shape->sensorListener = body->addCollisionListener([weak](const physics::CollisionEvent& ev) {
        auto s = weak.lock();
        // A contact event that still arrives after the phase has ended is ignored.
        if (!s || !s->sensorListener) return;
        auto other = ev.other ? ev.other->object() : nullptr;
        // Target zones are skipped for both began and ended contacts, so the count stays balanced.
        if (!other || !isFalse(flagsOf(*other).isTarget)) return;
        // A shape overlapping two bodies counts 2; leaving one gives 1, leaving the other gives 0
        // and ends the phase.
        if (ev.phase == physics::Phase::began) {
            ++s->sensorContacts;
        } else if (--s->sensorContacts <= 0) {
            endSensorPhase(*s);
        }
    });
    // A shape already clear of everything when it became a body would never see a contact end.
    platform::timer::performWithDelay(sensorCheckDelay, [weak] {
        auto s = weak.lock();
        // A shape marked for killing is left as a sensor by this check.
        if (s && s->sensorListener && s->sensorContacts <= 0 && !s->kill()) endSensorPhase(*s);
    });
}

// The box position plus the finger's movement since it took hold, in the shape's own frame: content
// coordinates for a top queue, `master` coordinates for a queue in the world (the movement is turned
// into master's frame, so the shape stays under the finger at any zoom).
platform::Point startPlusMove(const UserShape& s, const GameTbl& t, const platform::TouchEvent& e) {
    if (s.inMaster && t.master) {
        // Both points are converted before subtracting, so master's offset cancels and only its
        // scale matters: with master shown at half size, 40 content units of finger travel become
        // 80 units here.
        const auto now = t.master->contentToLocal({e.x, e.y});
        const auto start = t.master->contentToLocal({e.xStart, e.yStart});
        return {s.myStartX + (now.x - start.x), s.myStartY + (now.y - start.y)};
    }
    return {s.myStartX + (e.x - e.xStart), s.myStartY + (e.y - e.yStart)};
}

void pullOut(const std::shared_ptr<UserShape>& s, GameTbl& t, const OtParams& ot, const platform::TouchEvent& e) {
    // Set first, so that moved does not pull the shape out again and ended no longer sends it back
    // to its box.
    s->isFullScale = true;
    if (t.stackQueue) {
        std::weak_ptr<GameTbl> wt = t.weak_from_this();
        // The box's place is copied so that the callback can name the box to dropShape without
        // needing the shape.
        const double x = s->myStartX, y = s->myStartY;
        const int box = s->boxID;
        const bool inMaster = s->inMaster;
        t.stackQueue->closeDoor(box, [wt, x, y, box, inMaster] {
            if (auto tt = wt.lock(); tt && tt->dropShape) tt->dropShape(x, y, box, inMaster);
        });
    }

    // These are content coordinates for a shape from a top queue but already master coordinates
    // for one in the world, which is why only the first branch below converts them.
    const platform::Point screen = startPlusMove(*s, t, e);
    if (!s->inMaster) {
        // A top-queue shape has no frame in the world to clear, so it skips the sensor phase.
        s->flags().leftBox = true;
        if (t.master) {
            t.master->insert(s);
            const auto p = t.master->contentToLocal(screen);
            s->x = p.x;
            s->y = p.y;
        }
        // began grew the sprite to the stage's scale, and the group now cancels that: at zoom 0.5
        // the sprite's 0.5 times the group's 2 gives full size in master. A zero scale falls back
        // to 1 to avoid dividing by it.
        const double zoom = t.stage && t.stage->xScale != 0 ? t.stage->xScale : 1;
        s->xScale = s->yScale = 1 / zoom;
    } else {
        s->x = screen.x;
        s->y = screen.y;
        s->xScale = s->yScale = 1;
    }

    masking::applyMask(s->myData, *s);
    s->flags().isAlive = true;
    if (auto area = s->touchArea.lock()) area->removeSelf();

    if (!isPowerUp(*s)) {
        auto body = physics::addBody(s, physics::BodyType::dynamicBody, fixturesFor(ot, s->flags().sheet, s->myData));
        if (!body) return;
        body->setSleepingAllowed(false);
        if (!s->flags().isSpecial) addImpactSounds(s);
        // The finger took hold before there was a body, so began made no joint for it; without
        // this one the shape would drop from the finger.
        if (s->held) addJoint(*s, t, ot, e.id, e.x, e.y);
        if (s->inMaster && !s->leftBox()) startSensorPhase(s);
        return;
    }

    // Not alive again: with no body to pull, the item keeps following its finger through the
    // direct placement in moved.
    s->flags().isAlive = false;
    if (const auto& which = s->flags().whichSpecial; which == "nail" || which == "eliminate") {
        // The item leaves the finger: it takes no further touches.
        multitouch::releaseFocus(e.id);
        multitouch::remove(s);
        // The touch state is cleared by hand because ended will not run for this finger once the
        // item is unregistered.
        s->touchID.clear();
        s->numTouches = 0;
        s->held = false;
        s->flags().isTouched = false;
        if (t.dropSpecial) t.dropSpecial(s);
    }
}

void began(const std::shared_ptr<UserShape>& s, GameTbl& t, const OtParams& ot, const platform::TouchEvent& e) {
    if (!s->isAlive() && !s->touchID.empty()) return; // a shape in its box takes one finger
    multitouch::setFocus(s, e.id);
    s->toFront();
    // Nails and markers are raised after the shape, or it would cover them.
    for (auto& n : s->nails)
        if (auto img = n.image.lock()) img->toFront();
    for (auto& [id, m] : s->touchJointMarker)
        if (auto mk = m.lock()) mk->toFront();
    ++s->numTouches;
    s->touchID.push_back(e.id);
    if (s->isAlive()) {
        addJoint(*s, t, ot, e.id, e.x, e.y);
    } else {
        // A shape in the world grows to its natural size, one in a top queue to the size it will
        // have on the stage: 0.5 when the stage is at half scale.
        const double target = s->inMaster ? 1 : (t.stage ? t.stage->xScale : 1);
        platform::transition::TransitionOptions o;
        o.time = growTime;
        platform::transition::to(s->object, {{"xScale", target}, {"yScale", target}}, std::move(o));
        // Until the shape is alive, only this finger may move it or let it go.
        s->notAliveTouchId = e.id;
    }
    s->held = true;
    s->flags().isTouched = true;
    if (t.isTouched) t.isTouched(true);
}

void moved(const std::shared_ptr<UserShape>& s, GameTbl& t, const OtParams& ot, const platform::TouchEvent& e) {
    const double dx = e.x - e.xStart, dy = e.y - e.yStart;
    // The distance must exceed the limit: a travel of (18, 24) is exactly 30 and leaves the shape
    // in its box.
    if (!s->isFullScale && std::hypot(dx, dy) > pullOutDistance) pullOut(s, t, ot, e);
    // pullOut may have handed the item to the play scene, so it is checked again before further
    // use.
    if (s->isRemoved()) return;
    // A special shape is reported once, on the first move after it has left its box: for a top
    // queue the move that pulls it out, for a queue in the world a move after the sensor phase.
    if (s->flags().isShape && s->leftBox() && !s->doThisOnce) {
        s->doThisOnce = true;
        if (t.dropSpecial) t.dropSpecial(s);
    }
    if (!s->isAlive()) {
        if (s->notAliveTouchId != e.id) return;
        platform::Point p = startPlusMove(*s, t, e);
        // A top-queue start point is in content coordinates while x and y belong to the parent, so
        // it is converted. This holds both in the box and after the move into master.
        if (!s->inMaster)
            if (auto* holder = s->parent()) p = holder->contentToLocal(p);
        s->x = p.x;
        s->y = p.y;
        return;
    }
    auto joint = s->touchJoint.find(e.id);
    auto marker = s->touchJointMarker.find(e.id);
    const auto m = marker != s->touchJointMarker.end() && t.master ? marker->second.lock() : nullptr;
    touchGrip::move(joint != s->touchJoint.end() ? joint->second.get() : nullptr, physics::contentToWorld(e.x, e.y),
                    m.get(), m ? t.master->contentToLocal({e.x, e.y}) : platform::Point{});
}

void ended(const std::shared_ptr<UserShape>& s, GameTbl& t, const platform::TouchEvent& e) {
    auto rec = std::find(s->touchID.begin(), s->touchID.end(), e.id);
    if (rec == s->touchID.end()) return;
    if (!s->isAlive() && s->notAliveTouchId != e.id) return;
    s->numTouches = std::max(0, s->numTouches - 1);
    bool handedOff = false;
    // This item is handed over when the finger lifts, not on pull-out; handedOff then keeps the
    // return to the box from starting.
    if (s->flags().whichSpecial == "gravity") {
        multitouch::releaseFocus(e.id);
        handedOff = true;
        if (t.dropSpecial) t.dropSpecial(s);
    }
    s->touchID.erase(std::find(s->touchID.begin(), s->touchID.end(), e.id));
    if (!s->isAlive()) {
        if (!s->isFullScale && !handedOff) {
            // onTouch drops all touches while this is set, so the shape cannot be caught on its
            // way back.
            s->returning = true;
            std::weak_ptr<UserShape> weak = s;
            platform::transition::TransitionOptions o;
            o.time = returnTime;
            o.easing = platform::easing::inOutQuad;
            platform::transition::to(s->object, {{"xScale", s->myScale}, {"yScale", s->myScale}}, o);
            // Set after the scale run has taken its copy of the options, so that only the position
            // run reports completion.
            o.onComplete = [weak] {
                if (auto sh = weak.lock()) sh->returning = false;
            };
            s->myTrans = platform::transition::to(s, {{"x", s->myStartX}, {"y", s->myStartY}}, std::move(o));
        }
    } else {
        removeJoint(*s, e.id);
    }
    multitouch::releaseFocus(e.id);
    if (s->touchID.empty()) {
        s->held = false;
        s->flags().isTouched = false;
        if (t.isTouched) t.isTouched(std::nullopt);
        return;
    }
    // Each remaining finger grips the body afresh where its joint pulls.
    auto body = s->body();
    for (auto& [id, joint] : s->touchJoint)
        if (joint) joint = touchGrip::regrip(body, *joint);
}

// Every path returns true, even for ignored events. A cancelled touch is handled like a lifted
// one, so its joint does not stay behind.
bool onTouch(const std::weak_ptr<UserShape>& weak, const std::weak_ptr<GameTbl>& wt, const OtParams& ot,
             const platform::TouchEvent& e) {
    auto s = weak.lock();
    auto t = wt.lock();
    if (!s || !t || s->isRemoved() || s->returning || !t->canExit) return true;
    if (e.phase == platform::TouchPhase::began) {
        began(s, *t, ot, e);
    } else if (e.phase == platform::TouchPhase::moved) {
        // A finger that began refused, such as a second one on a boxed shape, is not in touchID
        // and moves nothing.
        if (e.isFocused && std::find(s->touchID.begin(), s->touchID.end(), e.id) != s->touchID.end())
            moved(s, *t, ot, e);
    } else if (e.phase == platform::TouchPhase::ended || e.phase == platform::TouchPhase::cancelled) {
        ended(s, *t, e);
    }
    return true;
}

} // namespace

std::shared_ptr<UserShape> UserShape::create() {
    // The constructor is protected, which rules out make_shared.
    auto s = std::shared_ptr<UserShape>(new UserShape());
    s->anchorChildren = true;
    return s;
}

std::shared_ptr<physics::Body> UserShape::body() const { return physics::bodyOf(*this); }

ShapeSetup readQueueRow(const importData::ChallengeRow& row) {
    ShapeSetup setup;
    const double sheet = row.size() > 1 ? numberFormat::parse(row[1]).value_or(0) : 0;
    // Compared before the cast, so that a value such as 1.5 becomes 0 and is not cut down to sheet
    // 1.
    setup.sheet = sheet == 1 || sheet == 2 ? static_cast<int>(sheet) : 0;
    setup.sprite = row.size() > 2 ? row[2] : "";
    return setup;
}

std::shared_ptr<UserShape> makeUserShape(const ShapeSetup& setup,
                                         const std::array<imageSheets::SheetRef, 2>& objectSheets) {
    static const imageSheets::SheetRef none;
    const auto& sheet = setup.sheet == 1 || setup.sheet == 2 ? objectSheets[static_cast<size_t>(setup.sheet - 1)] : none;
    auto s = UserShape::create();
    s->name = "userShape " + setup.sprite;
    auto area = platform::newRect(s.get(), 0, 0, touchAreaSize, touchAreaSize);
    // Unseen but still touchable, so a small or thin sprite can be gripped anywhere in the box.
    area->isVisible = false;
    area->isHitTestable = true;
    area->name = "touchArea";
    s->touchArea = area;
    std::shared_ptr<platform::DisplayObject> sprite = sheet.frame(s.get(), setup.sprite);
    if (!sprite) {
        platform::log::warn("no sprite '" + setup.sprite + "' on object sheet " + std::to_string(setup.sheet));
        auto r = platform::newRect(s.get(), 0, 0, boxFit, boxFit);
        r->setFillColor({0.5f, 0.5f, 0.5f, 1});
        sprite = r;
    }
    sprite->x = sprite->y = 0;
    s->object = sprite;

    s->myData = setup.sprite;
    s->boxID = setup.box;
    s->myStartX = setup.x;
    s->myStartY = setup.y;
    s->x = setup.x;
    s->y = setup.y;
    s->inMaster = setup.inMaster;
    ObjectFlags& flags = s->flags();
    flags.sheet = setup.sheet;
    flags.myIndex = setup.key;
    flags.myID = MyID{setup.key};
    flags.isAlive = flags.isTouched = false;
    // With isTarget set to false, one player shape counts as an obstacle to another in its sensor
    // phase.
    flags.kill = flags.isIndestructable = flags.isTarget = false;
    flags.isUser = flags.isFriendly = true;
    if (const auto* item = specialItemsData::find(setup.sprite)) {
        flags.isSpecial = true;
        flags.whichSpecial = item->whichSpecial;
        flags.isShape = item->isShape;
    }
    const double w = sprite->width(), h = sprite->height();
    const double larger = w > h ? w : h;
    // Fits the larger side to the box: 190 by 95 gives 0.5, and a 50 by 40 sprite is enlarged by
    // 1.9. The sprite is scaled, not the group, so the touch area keeps its size.
    s->myScale = larger > 0 ? boxFit / larger : 1;
    sprite->xScale = sprite->yScale = s->myScale;
    return s;
}

void create(const std::shared_ptr<UserShape>& shape, const OtParams& otParams) {
    if (!shape) return;
    auto t = gameTblClass::current();
    shape->held = false;
    shape->returning = false;
    std::weak_ptr<UserShape> weak = shape;
    std::weak_ptr<GameTbl> wt = t;
    // The handler keeps its own copy of otParams, so the caller's need not outlive this call.
    multitouch::add(shape, [weak, wt, otParams](const platform::TouchEvent& e) { return onTouch(weak, wt, otParams, e); });
}

void removeList(const std::shared_ptr<UserShape>& shape) {
    if (!shape) return;
    // The ids are gathered first because removeJoint erases from the maps being walked. A finger
    // with both a joint and a marker is listed twice, harmlessly.
    std::vector<std::int64_t> ids;
    for (auto& [id, j] : shape->touchJoint) ids.push_back(id);
    for (auto& [id, m] : shape->touchJointMarker) ids.push_back(id);
    for (auto id : ids) removeJoint(*shape, id);
    multitouch::remove(shape);
    if (!shape->flags().isSpecial && shape->impactListener) {
        if (auto body = shape->body()) body->removePostCollisionListener(shape->impactListener);
        shape->impactListener = 0;
    }
}

void cleanup() {}

std::vector<physics::FixtureDef> fixturesFor(const OtParams& otParams, int sheet, const std::string& sprite) {
    std::vector<physics::FixtureDef> out;
    // Sheets count from 1 and the array from 0, so the range is checked before indexing. Missing
    // shape data also gives an empty list.
    if (sheet < 1 || sheet > 2 || !otParams.physicsData[static_cast<size_t>(sheet - 1)]) return out;
    out = physicsShapes::fixtureDefs(*otParams.physicsData[static_cast<size_t>(sheet - 1)], sprite);
    if (out.empty()) platform::log::debug("no physics shape for '" + sprite + "'; using its box");
    return out;
}

} // namespace modules::objectControl
