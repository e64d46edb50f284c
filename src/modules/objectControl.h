#pragma once
// The player's shapes (userShape) and their touch control. A shape waits in a queue box, is pulled out
// by a finger that moves more than 30 content units from where it took hold, becomes a dynamic body
// and is then dragged by any number of fingers, one touch joint per finger. Power-up items never become
// bodies: they are handed to the play scene instead.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/objectFlags.h"
#include "platform/display/displayObject.h"
#include "platform/physics/joint.h"
#include "platform/physics/types.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace platform::physics {
class Body;
}

namespace modules::objectControl {

inline constexpr double pullOutDistance = 30; // content units from where the finger took hold
inline constexpr double boxFit = 95;          // the sprite fits this square while in its box
inline constexpr double touchAreaSize = 100;
inline constexpr double growTime = 75;        // ms
inline constexpr double returnTime = 100;     // ms

/// A nail through a shape: its image in `master` and its two joints.
struct ShapeNail {
    std::weak_ptr<platform::DisplayObject> image;
    std::shared_ptr<platform::physics::PivotJoint> nailJoint;
    std::shared_ptr<platform::physics::FrictionJoint> nailFrictionJoint;
};

/// One of the player's shapes: a group anchored on its contents that is its own body once pulled out.
/// The flags other modules judge it by (`isUser`, `isFriendly`, `isTarget`, `isIndestructable`, `kill`,
/// `isAlive`, `isTouched`, `leftBox`, `myIndex`, `myID`, `sheet`, `isSpecial`, `whichSpecial`, `isShape`,
/// `killTimer`) are its flags(); see objectFlags.h.
class UserShape : public platform::Group {
public:
    static std::shared_ptr<UserShape> create();

    std::weak_ptr<platform::DisplayObject> touchArea; // the grip while in the box
    std::weak_ptr<platform::DisplayObject> object;    // the sprite
    std::string myData;       // sprite name
    int boxID = 0;
    double myStartX = 0, myStartY = 0;
    bool inMaster = false;
    double myScale = 1;

    bool isFullScale = false;
    int numTouches = 0;
    std::vector<std::int64_t> touchID;
    std::map<std::int64_t, std::shared_ptr<platform::physics::TouchJoint>> touchJoint;
    std::map<std::int64_t, std::weak_ptr<platform::DisplayObject>> touchJointMarker;
    std::optional<std::int64_t> notAliveTouchId;

    bool doThisOnce = false;

    double lastAudioDelayExpired = 0;
    int consecutiveThudCount = 0;
    platform::timer::TimerHandle audioDelay;

    // Set by the play scene's power-ups and special shapes.
    std::vector<ShapeNail> nails;
    std::vector<std::shared_ptr<platform::physics::Joint>> myJoint;
    std::vector<std::weak_ptr<platform::physics::Body>> collidedWithObjects;
    std::shared_ptr<void> mySpecial;

    platform::transition::TransitionHandle myTrans; // the return to the box

    ObjectFlags& flags() { return flagsFor(*this); }
    const ObjectFlags& flags() const { return flagsOf(*this); }
    bool isAlive() const { return flags().isAlive; }
    bool isTouched() const { return flags().isTouched; }
    bool kill() const { return isTrue(flags().kill); }
    bool leftBox() const { return flags().leftBox; }
    /// The body once pulled out (null before, and for power-up items).
    std::shared_ptr<platform::physics::Body> body() const;

    // Touch control state.
    bool held = false;
    bool returning = false;
    platform::physics::ListenerId impactListener = 0;
    platform::physics::ListenerId sensorListener = 0;
    int sensorContacts = 0;

protected:
    UserShape() = default;
};

struct ShapeSetup {
    int sheet = 1;
    std::string sprite;
    int key = 0;
    int box = 0;
    double x = 0, y = 0; // the box centre
    bool inMaster = false;
};

/// The shape a queue ("user") row holds: its object sheet (column 2: 1 or 2, anything else 0) and its
/// sprite (column 3). The key, box and place are the caller's.
ShapeSetup readQueueRow(const importData::ChallengeRow& row);

/// A new shape at its box, not yet in any group; its sprite is drawn from object sheet `setup.sheet`
/// of `objectSheets` (a grey stand-in when there is no such sheet or sprite).
std::shared_ptr<UserShape> makeUserShape(const ShapeSetup& setup,
                                         const std::array<imageSheets::SheetRef, 2>& objectSheets);

/// Installs the touch control on `shape` (nothing for no shape). Takes the current per-play table.
void create(const std::shared_ptr<UserShape>& shape, const gameTblClass::OtParams& otParams);
/// Ends the touch control of `shape`: joints and markers removed, unregistered, impact sounds off.
void removeList(const std::shared_ptr<UserShape>& shape);
/// Releases the per-play table.
void cleanup();

/// The fixtures of a sprite from the physics-shape tables; empty when it has none.
std::vector<platform::physics::FixtureDef> fixturesFor(const gameTblClass::OtParams& otParams, int sheet,
                                                       const std::string& sprite);

} // namespace modules::objectControl
