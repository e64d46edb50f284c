#pragma once
// Object buttons, play form: pressure switches beside a world object. A base, a cap that rides on a
// spring-loaded piston above it and a hidden sensor dot welded to the cap; the button is pressed while
// the dot touches a base (any button's), released when it touches none.
// Button 1, while pressed, moves and turns its object and pins by set offsets and may flip the object's
// fill; button 2 moves and turns button 1's base. Everything runs back on release, in the time already
// spent (a release half-way runs back in half the time).
#include <memory>
#include <optional>
#include <string>

#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"
#include "platform/time/transition.h"

namespace modules::worldObjects {
class WorldObject;
}

namespace modules::objectButtons {

/// The settings of one button (columns 23 to 34 for button 1, 35 to 45 for button 2).
struct ButtonSettings {
    int style = 0;                    // hasbutton: 1 to 11; 0 = no button
    double x = 0, y = 0;              // top-edge centre of the base, world coordinates
    platform::physics::BodyType bodyType = platform::physics::BodyType::kinematicBody; // of the base
    std::optional<double> playSound;  // 0 plays the button sounds; anything else (or none) is silent
    double rotation = 0;              // degrees, base and cap
    double xoffset = 0, yoffset = 0;  // the move while pressed, content units
    double xyoffsettime = 0;          // ms
    double rotationchange = 0;        // degrees
    double rotationtime = 0;          // ms
    std::string changefill = "false"; // "true": the press flips the fill (button 1 only)
};

/// The cap's full stroke along the piston for style 1 to 11; 0 for any other.
double travel(int style);

/// The motor drives the cap back up at this speed, content units per second along the piston.
inline constexpr double motorSpeed = 400;
/// How hard the spring pushes beyond the cap's own weight: base width squared over 100 (button 1) or
/// 350 (button 2), in content-unit newtons (kg x content units / s^2).
double stiffness(double baseWidth, int number);
/// The piston motor's force in newtons: the weight that gravity puts on the cap and its dot (their
/// gravity scales included), so that an empty cap rises back, plus the stiffness turned into newtons
/// (divided by the physics scale, content units per metre), so that the cap goes down under a load
/// heavier than that: 13 N for style 1 at scale 30, 1.1 kg at gravity 12, which the shapes of the
/// sheets (1 to 13 kg) outweigh but for the very lightest.
double motorForce(double baseWidth, int number, const platform::physics::Body& cap,
                  const platform::physics::Body* dot);

struct Button {
    int number = 1;  // 1 or 2
    ButtonSettings settings;
    std::weak_ptr<platform::DisplayObject> base;
    std::weak_ptr<platform::Sprite> cap;
    std::weak_ptr<platform::DisplayObject> dot;
    std::shared_ptr<platform::physics::Body> baseBody, capBody, dotBody;
    std::shared_ptr<platform::physics::WeldJoint> weldJoint;
    std::shared_ptr<platform::physics::PistonJoint> piston;  // myButtonJoint1 / myButtonJoint2
    platform::physics::ListenerId dotListener = 0;
    int collisionCount = 0;
    bool pressed = false;
    // Noted on button 1's base by button 2: where button 1 stands and how its cap is turned.
    double originalX = 0, originalY = 0, originalRotation = 0;
    // Button 2's runs on button 1's base: rotation and move.
    platform::transition::TransitionHandle t3, t4;
};

/// Builds button `number` (1 or 2) of `obj` from its settings; false (and a debug log) when the game
/// sheet or its shape data lacks the style's parts, or button 2 has no button 1.
bool build(worldObjects::WorldObject& obj, int number);

/// The press and release of each button (called by the dot's listener; tests may call them).
void press(worldObjects::WorldObject& obj, int number);
void release(worldObjects::WorldObject& obj, int number);

/// Flips the object's fill between friendly and unfriendly (the same toggle on press and release).
void flipFill(worldObjects::WorldObject& obj);

/// Removes the dot's listener, the weld, the piston, then the dot, cap and base with their bodies.
void tearDown(Button& button);

/// Trip time of a run when the thing has come `done` of the way `change` (both along one axis, or in
/// degrees): on a press the rest, (1 - done / change) x time; on a release the way back, done / change x
/// time; kept within 0 to time.
double tripTime(double done, double change, double time, bool pressing);

} // namespace modules::objectButtons
