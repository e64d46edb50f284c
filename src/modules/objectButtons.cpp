/*
 * Builds an object's buttons from physics parts and turns contacts into movement. A hidden sensor
 * dot is welded to a sprung cap; its first contact with a part named "base" calls press and the
 * end of its last one calls release. Button 1 moves, turns or refills the object, while button 2
 * moves or turns the base of button 1, so button 1 must be built first. Runs start from wherever
 * the last one stopped, with their time shortened to match. The rest positions stored by build are
 * the reference for that.
 */
#include "modules/objectButtons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "modules/objectFlags.h"
#include "modules/worldObjects.h"
#include "platform/log.h"

namespace modules::objectButtons {

namespace physics = platform::physics;
namespace transition = platform::transition;
using worldObjects::WorldObject;

namespace {

constexpr double degToRad = std::numbers::pi / 180.0;

void log(const WorldObject& obj, int number, const std::string& what) {
    platform::log::debug("objectButtons: row " + std::to_string(obj.params.index) + ", button " +
                         std::to_string(number) + ": " + what);
}

// A negative time is treated as 0.
transition::TransitionOptions linear(double ms) {
    transition::TransitionOptions o;
    o.time = std::max(0.0, ms);
    o.easing = platform::easing::linear;
    return o;
}

// The chosen axis of a move: x when its offset is the larger, else y.
bool xAxis(const ButtonSettings& s) { return std::abs(s.xoffset) > std::abs(s.yoffset); }

// Called before new runs start, so that an old and a new transition don't pull the same property
// two ways. The handles are cleared so they can't be cancelled again later.
void cancelObjectRuns(WorldObject& obj) {
    for (auto h : {obj.t1, obj.t3, obj.t3target, obj.unfriendlyTransition}) transition::cancel(h);
    obj.t1 = obj.t3 = obj.t3target = obj.unfriendlyTransition = {};
    for (auto& pin : obj.pins)
        if (pin) {
            transition::cancel(pin->t1);
            pin->t1 = {};
        }
}

// How far button 1's move has come: on pin 1 when there is one, else on the object's body.
double moveDone(const WorldObject& obj, const ButtonSettings& s) {
    // Only the axis with the larger offset is measured. With offsets of 100 and 40 and pin 1 moved
    // 25 in x, the result is 25, a quarter of the way.
    const bool onX = xAxis(s);
    if (obj.pins[0])
        if (auto img = obj.pins[0]->image.lock())
            return onX ? img->x - obj.pins[0]->origX : img->y - obj.pins[0]->origY;
    auto shape = obj.body();
    if (!shape) return 0;
    return onX ? shape->x - obj.originalX : shape->y - obj.originalY;
}

bool pin1IsOnlyPin(const WorldObject& obj) {
    return obj.pins[0] && !obj.pins[1] && !obj.pins[2] && !obj.pins[3];
}

// Button 1's runs towards the pressed state (pressing) or back.
void runObject(WorldObject& obj, bool pressing) {
    const ButtonSettings& s = obj.button1->settings;
    auto shape = obj.body();
    if (!shape) return;
    cancelObjectRuns(obj);
    // Measured once the old runs are cancelled and before new ones start, so it is the place the
    // object really stopped at.
    const double done = moveDone(obj, s);
    if (s.rotationchange != 0) {
        // Released at 30 of a 90 degree turn that takes 900 ms, the object needs 300 ms to turn
        // back.
        const double t = tripTime(shape->rotation - obj.originalRotation, s.rotationchange, s.rotationtime, pressing);
        obj.t1 = transition::to(shape, {{"rotation", obj.originalRotation + (pressing ? s.rotationchange : 0)}},
                                linear(t));
    }
    if (s.xoffset != 0 || s.yoffset != 0) {
        // One time serves both axes, so x and y arrive together and the path is a straight line.
        const double t = tripTime(done, xAxis(s) ? s.xoffset : s.yoffset, s.xyoffsettime, pressing);
        // Offsets are added to fixed starting places, not to the current ones, so repeated presses
        // don't make the object drift.
        const double dx = pressing ? s.xoffset : 0, dy = pressing ? s.yoffset : 0;
        for (auto& pin : obj.pins)
            if (pin) pin->t1 = transition::to(pin->image, {{"x", pin->origX + dx}, {"y", pin->origY + dy}}, linear(t));
        // With pin 1 as its only pin the object is dynamic and follows the pin through its pivot.
        if (!pin1IsOnlyPin(obj)) {
            obj.t3 = transition::to(shape, {{"x", obj.params.x + dx}, {"y", obj.params.y + dy}}, linear(t));
            if (auto check = obj.zone.targetImg.lock())
                obj.t3target =
                    transition::to(check, {{"x", obj.params.x + dx}, {"y", obj.params.y + dy}}, linear(t));
        }
    }
}

// Button 2's runs on button 1's base.
void runBase(WorldObject& obj, bool pressing) {
    Button& b1 = *obj.button1;
    const ButtonSettings& s = obj.button2->settings;
    transition::cancel(b1.t3);
    transition::cancel(b1.t4);
    b1.t3 = b1.t4 = {};
    auto base = b1.base.lock();
    auto cap = b1.cap.lock();
    if (!base || !cap) return;
    // Progress is read from button 1's cap, while the transitions below drive its base; the piston
    // between them carries the cap along.
    const double done = xAxis(s) ? cap->x - b1.settings.x : cap->y - b1.settings.y;
    if (s.rotationchange != 0) {
        const double t = tripTime(cap->rotation - b1.originalRotation, s.rotationchange, s.rotationtime, pressing);
        b1.t3 = transition::to(base, {{"rotation", b1.originalRotation + (pressing ? s.rotationchange : 0)}},
                               linear(t));
    }
    if (s.xoffset != 0 || s.yoffset != 0) {
        const double t = tripTime(done, xAxis(s) ? s.xoffset : s.yoffset, s.xyoffsettime, pressing);
        b1.t4 = transition::to(base,
                               {{"x", b1.settings.x + (pressing ? s.xoffset : 0)},
                                {"y", b1.settings.y + (pressing ? s.yoffset : 0)}},
                               linear(t));
    }
}

void showCap(WorldObject& obj, Button& b, bool on) {
    if (auto cap = b.cap.lock()) cap->setSequence(on ? "On" : "Off");
    // Only an explicit 0 plays the sounds; an unset value or another number is silent.
    if (b.settings.playSound && *b.settings.playSound == 0) obj.playSfx(on ? "button-activate" : "button-deactivate");
}

void onDot(WorldObject& obj, int number, const physics::CollisionEvent& e) {
    auto other = e.other ? e.other->object() : nullptr;
    if (!other) return;
    // Contacts with anything but a button base are ignored, so other objects touching the dot
    // don't press the button.
    if (flagsOf(*other).myName != "base") return;
    Button& b = number == 1 ? *obj.button1 : *obj.button2;
    // Contacts are counted because the dot can touch several bodies at once: only the change from
    // 0 to 1 presses and only the one from 1 to 0 releases. The check above 0 keeps a stray end
    // from making the count negative.
    if (e.phase == physics::Phase::began) {
        if (++b.collisionCount == 1) press(obj, number);
    } else if (b.collisionCount > 0) {
        if (--b.collisionCount == 0) release(obj, number);
    }
}

} // namespace

double motorForce(double baseWidth, int number, const physics::Body& cap, const physics::Body* dot) {
    // The spring holds up what gravity pulls on the cap and its dot, plus the button's stiffness.
    const double g = physics::gravity().y > 0 ? physics::gravity().y : 0;
    double carried = cap.mass() * cap.gravityScale() * g;
    if (dot) carried += dot->mass() * dot->gravityScale() * g;
    return carried + stiffness(baseWidth, number) / physics::scale();
}

// For a base 70 wide this is 49 for button 1 and 14 for button 2, so button 2 is the softer one.
double stiffness(double baseWidth, int number) { return baseWidth * baseWidth / (number == 1 ? 100 : 350); }

// Styles run from 1 to 11. The 0 for any other style is what build takes as "does not exist", so
// no table entry may be 0.
double travel(int style) {
    static constexpr std::array<double, 11> t{20, 18, 19, 16, 14, 19, 16, 18, 15, 13, 33};
    return style >= 1 && style <= 11 ? t[style - 1] : 0;
}

double tripTime(double done, double change, double time, bool pressing) {
    if (change == 0) return pressing ? time : 0;
    // At 30 of 120 with a time of 800, pressing takes 600 and releasing 200. Dividing by change
    // also works for negative moves, and the clamp covers an object pushed past either end.
    const double part = std::clamp(done / change, 0.0, 1.0);
    return (pressing ? 1 - part : part) * time;
}

// Checks order, style, frames and shapes before the first picture is made, so these early returns
// leave nothing behind. The button is stored in obj only at the end, once its parts are in place.
bool build(WorldObject& obj, int number) {
    const ButtonSettings& s = number == 1 ? obj.params.button1 : obj.params.button2;
    if (number == 2 && !obj.button1) {
        log(obj, 2, "there is no button 1 for it to work on; it is left out");
        return false;
    }
    const double T = travel(s.style);
    if (T == 0) {
        log(obj, number, "style " + std::to_string(s.style) + " does not exist; it is left out");
        return false;
    }
    const std::string N = std::to_string(s.style);
    const std::string baseName = "button" + N + "-base", offName = "button" + N + "-off", onName = "button" + N + "-on";
    std::optional<int> baseFrame, offFrame, onFrame;
    if (obj.params.gameSheet && obj.params.gameSheetData) {
        baseFrame = obj.params.gameSheetData(baseName);
        offFrame = obj.params.gameSheetData(offName);
        onFrame = obj.params.gameSheetData(onName);
    }
    auto baseFixtures = worldObjects::fixturesOf(obj.params.gamePhysics.get(), baseName);
    auto capFixtures = worldObjects::fixturesOf(obj.params.gamePhysics.get(), offName);
    if (!baseFrame || !offFrame || !onFrame || !baseFixtures || !capFixtures) {
        log(obj, number, "the game sheet or its shapes lack the parts of style " + N + "; it is left out");
        return false;
    }

    Button b;
    b.number = number;
    b.settings = s;

    // Base and cap on the button's point, turned before their bodies are made so that each turns about
    // its anchor on the point.
    auto base = platform::newFrameImage(&obj, obj.params.gameSheet, *baseFrame);
    auto cap = platform::newSprite(&obj, obj.params.gameSheet, {{"Off", *offFrame}, {"On", *onFrame}});
    // One of the two may have been made, so whichever exists is removed before giving up.
    if (!base || !cap) {
        if (base) base->removeSelf();
        if (cap) cap->removeSelf();
        log(obj, number, "its pictures cannot be drawn; it is left out");
        return false;
    }
    base->anchorX = 0.5;
    base->anchorY = 0;
    cap->anchorX = 0.5;
    // The base hangs from the middle of its top edge and the cap stands almost on its bottom edge,
    // so both meet at the button's point and turn about it.
    cap->anchorY = 0.95;
    for (auto* part : {static_cast<platform::DisplayObject*>(base.get()), static_cast<platform::DisplayObject*>(cap.get())}) {
        part->x = s.x;
        part->y = s.y;
        part->rotation = s.rotation;
    }
    base->toFront();  // the base is drawn in front of the cap
    flagsFor(*base).myName = "base";
    flagsFor(*base).isFriendly = true;
    flagsFor(*cap).isFriendly = true;
    b.baseBody = physics::addBody(base, s.bodyType, *baseFixtures);
    b.capBody = physics::addBody(cap, physics::BodyType::dynamicBody, *capFixtures);
    // The cap is dynamic but falls at reduced gravity; motorForce uses the same scale, so this
    // must be set before the force is worked out.
    if (b.capBody) b.capBody->setGravityScale(number == 1 ? 0.25 : 0.0625);
    b.base = base;
    b.cap = cap;

    // The dot sits at the middle of the cap as it now stands and is welded to it there.
    const platform::Bounds cb = cap->contentBounds();
    // The bounds are in content coordinates and the dot is a child of obj, so the middle has to be
    // converted to obj's own coordinates first.
    const platform::Point centre = obj.contentToLocal({(cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2});
    auto dot = platform::newCircle(&obj, centre.x, centre.y, 4);
    dot->isVisible = false;
    // A sensor reports contacts without pushing anything, so the dot can enter a base freely.
    physics::FixtureDef sensor;
    sensor.radius = 4;
    sensor.isSensor = true;
    b.dotBody = physics::addBody(dot, physics::BodyType::dynamicBody, {sensor});
    b.dot = dot;
    b.weldJoint = physics::newWeld(b.capBody, b.dotBody, centre.x, centre.y);

    // The piston: the cap rests at 0 and sinks by up to T straight "down" the turned button; the motor
    // pushes it back.
    const double r = s.rotation * degToRad;
    // With y pointing down, rotation 0 gives the axis (0, T), and rotation 90 gives (-T, 0), to
    // the left.
    b.piston = physics::newPiston(b.baseBody, b.capBody, s.x, s.y, -std::sin(r) * T, std::cos(r) * T);
    if (b.piston) {
        b.piston->setLimitEnabled(true);
        b.piston->setLimits(0, T);
        b.piston->setMotorEnabled(true);
        b.piston->setMotorSpeed(-motorSpeed);
        const double w = base->width() * std::abs(base->xScale);
        b.piston->setMaxMotorForce(motorForce(w, number, *b.capBody, b.dotBody.get()));
    }

    // Stores the rest place that moveDone and the runs measure from. For button 2 this is button
    // 1's place, since that is what it moves.
    if (number == 1) {
        if (auto shape = obj.body()) {
            obj.originalX = shape->x;
            obj.originalY = shape->y;
            obj.originalRotation = shape->rotation;
        }
    } else {
        Button& b1 = *obj.button1;
        b1.originalX = b1.settings.x;
        b1.originalY = b1.settings.y;
        if (auto cap1 = b1.cap.lock()) b1.originalRotation = cap1->rotation;
    }

    // Held weakly, because a strong pointer inside a listener on the object's own part could keep
    // the object alive. The listener gets the number rather than the button, since b is moved into
    // obj below.
    std::weak_ptr<WorldObject> weak = std::static_pointer_cast<WorldObject>(obj.shared_from_this());
    if (b.dotBody)
        b.dotListener = b.dotBody->addCollisionListener([weak, number](const physics::CollisionEvent& e) {
            if (auto self = weak.lock(); self && !self->isTornDown()) onDot(*self, number, e);
        });
    (number == 1 ? obj.button1 : obj.button2) = std::move(b);
    return true;
}

void press(WorldObject& obj, int number) {
    Button* b = number == 1 ? (obj.button1 ? &*obj.button1 : nullptr) : (obj.button2 ? &*obj.button2 : nullptr);
    if (!b) return;
    b->pressed = true;
    if (number == 1) {
        runObject(obj, true);
        // Comes after runObject, which cancels obj.unfriendlyTransition; the other way round, one
        // started by the new look would be stopped at once.
        if (b->settings.changefill == "true") flipFill(obj);
    } else if (obj.button1) {
        runBase(obj, true);
    }
    showCap(obj, *b, true);
}

// Undoes press. The fill is flipped, not set, so each press needs exactly one release for the
// object to end with the look it started with.
void release(WorldObject& obj, int number) {
    Button* b = number == 1 ? (obj.button1 ? &*obj.button1 : nullptr) : (obj.button2 ? &*obj.button2 : nullptr);
    if (!b) return;
    b->pressed = false;
    if (number == 1) {
        runObject(obj, false);
        if (b->settings.changefill == "true") flipFill(obj);
    } else if (obj.button1) {
        runBase(obj, false);
    }
    showCap(obj, *b, false);
}

void flipFill(WorldObject& obj) {
    auto shape = obj.body();
    if (!shape) return;
    if (obj.params.fill != worldObjects::FillKind::unfriendly) {
        // Everything touching the object at this moment explodes and is destroyed, newest first.
        while (!obj.touchingObjects.empty()) {
            // Copied and popped before the callbacks run, so the loop moves on even if a handler
            // changes the list.
            worldObjects::TouchingRecord rec = obj.touchingObjects.back();
            obj.touchingObjects.pop_back();
            if (auto o = rec.object.lock(); o && obj.params.onExplode) obj.params.onExplode(rec.x, rec.y, o);
            if (rec.myIndex && obj.params.killShape) obj.params.killShape(*rec.myIndex);
        }
        obj.applyUnfriendlyLook();
        lightning::make(obj);
        obj.params.fill = worldObjects::FillKind::unfriendly;
        flagsFor(*shape).isFriendly = false;
        obj.setFillListener(true);
    } else {
        obj.applyFriendlyLook();
        lightning::remove(obj);
        flagsFor(*shape).isFriendly = true;
        // The result is friendly whatever kind the fill was before it became unfriendly.
        obj.params.fill = worldObjects::FillKind::friendly;
        obj.setFillListener(false);
    }
}

// Stops the runs and the listener first so nothing acts on parts being taken apart. Joints go
// before the bodies they connect, and pictures go last. Runs on the object itself are not
// cancelled here.
void tearDown(Button& b) {
    transition::cancel(b.t3);
    transition::cancel(b.t4);
    if (b.dotBody && b.dotListener) b.dotBody->removeCollisionListener(b.dotListener);
    b.dotListener = 0;
    if (b.weldJoint) b.weldJoint->remove();
    if (b.piston) b.piston->remove();
    for (auto* body : {&b.dotBody, &b.capBody, &b.baseBody})
        if (*body) (*body)->remove();
    if (auto dot = b.dot.lock()) dot->removeSelf();
    if (auto cap = b.cap.lock()) cap->removeSelf();
    if (auto base = b.base.lock()) base->removeSelf();
}

} // namespace modules::objectButtons
