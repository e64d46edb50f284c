#pragma once
// World objects: one object row of a challenge ("world" or "target") made into a display group that
// holds the object's body, its pins, object buttons and nails, with the operations the play needs later.
//
//   auto obj = modules::worldObjects::create(params, options);   // the caller inserts it into `master`
//   obj->addNail(x, y);  obj->removeListener();  obj->alignEmitter();  obj->onRemove();
//
// The body's display object (a child of the group) carries the flags of objectFlags.h: `isWorld`,
// `isFriendly`, `isIndestructable`, `isTarget`, `kill`, `myIndex`, `myID` (the int key) and, for a
// special item, `isSpecial`, `whichSpecial`, `isShape`. The group's own flags hold `isTouched` (and the
// level builder's `sheet` and `isAlive`).
//
// Coordinates: the group sits at the origin of the world group (options.parent), so its local
// coordinates are world coordinates. Collision points are taken to be content coordinates (the play's physics set-up reports
// them so) and are turned into world coordinates before they reach onExplode, so that an explosion
// appears on the contact whatever the camera's zoom.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/lightning.h"
#include "modules/objectButtons.h"
#include "modules/objectFlags.h"
#include "modules/targetZones.h"
#include "modules/impactSounds.h"
#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"
#include "platform/time/transition.h"

namespace physicsShapes {
struct PhysicsData;
}

namespace platform::particles {
class Kit;
}

namespace modules::worldObjects {

/// Frame number (from 1) of a frame name in a sheet's descriptor; no value for a name it lacks.
using FrameLookup = std::function<std::optional<int>(std::string_view name)>;

/// What an object's fill (column 5) makes it: friendly ones may be touched by the shapes, unfriendly ones
/// destroy what touches them, untouchable ones cannot be dragged, indestructable ones survive explosions,
/// target ones mark a zone.
enum class FillKind { friendly, unfriendly, untouchable, indestructable, target };
/// The column's spellings ("friendly", "unfriendly", "untouchable", "indestructable", "target");
/// nullopt for any other text.
std::optional<FillKind> fillKindFromName(std::string_view name);
std::string_view fillKindName(FillKind fill);

/// The object record: one object row and the play's resources.
struct WorldObjectParams {
    std::string isTarget = "world";   // column 1, the row type: "world" or "target"
    std::string object;               // column 3: "rectangle", "circle", "polygon", "platform" or a sprite frame name
    FillKind fill = FillKind::friendly; // column 5; changed in place by a fill-changing button
    double x = 0, y = 0;              // columns 6, 7: the object's centre, world coordinates
    double width = 0, height = 0;     // columns 8, 9; a circle's width is its radius
    double rotation = 0;              // column 10, degrees
    platform::physics::BodyType bodytype = platform::physics::BodyType::dynamicBody; // column 11; kinematic with two or more pins
    double density = 1, friction = 0.3, bounce = 0; // columns 12 to 14, drawn shapes only
    /// Columns 15 to 22: pin 1 x, pin 1 y, ... pin 4 y; empty text: no such pin.
    std::array<std::string, 8> joints;
    /// Columns 46 on (polygons): x1, y1, x2, y2, ...
    std::vector<double> polyData;
    /// Columns 23 to 34 and 35 to 45.
    objectButtons::ButtonSettings button1, button2;

    // The play's callbacks.
    std::function<void(double x, double y, const std::shared_ptr<platform::DisplayObject>& body)> onExplode;
    std::function<void(int key)> killShape;
    std::function<void(int change)> updateTargets;
    std::function<void(std::optional<bool> flag)> isTouched;

    // Resources: the object sheet of column 2 with its descriptor and physics-shape data, and the game
    // sheet (buttons, nails) with its own.
    std::shared_ptr<platform::ImageSheet> objectSheet;
    FrameLookup objectSheetData;
    std::shared_ptr<const physicsShapes::PhysicsData> physicsData;
    std::shared_ptr<platform::ImageSheet> gameSheet;
    FrameLookup gameSheetData;
    std::shared_ptr<const physicsShapes::PhysicsData> gamePhysics;

    int index = 0, id = 0;   // the object's key in the play's object map
    bool showJoints = true;  // a marker at each touch joint
};

/// Reads the row's fields into `params` (numbers through the tolerant number reader; a field that is
/// not a number reads as 0, and a button setting that is not a number has no value).
void readRow(const importData::ChallengeRow& row, WorldObjectParams& params);

/// The play record.
struct WorldObjectOptions {
    int level = 1, challenge = 1;   // pack and challenge being played
    /// The group the object will live in (the play's `master`, the physics frame). The object is put
    /// into it before any body or joint is made, so that they are made in the frame they live in
    /// whatever the camera's scale and shift. None: the caller inserts it (then it must already stand
    /// where it will live, unscaled against the physics frame).
    std::weak_ptr<platform::Group> parent;
    gameTblClass::SpecialListener cactusListener, unicornListener;
    /// The particle kit of the lightning of unfriendly objects; none: the game's own (particles::shared()).
    std::shared_ptr<platform::particles::Kit> particles;
    /// The play's count of impact-sound rules handed out; none: the physics service's count.
    int* forceCollisionListenerCount = nullptr;
    /// Plays a sound effect; empty: the game's sound service.
    std::function<void(std::string_view id, std::optional<double> volume)> playSfx;
};

struct Pin {
    int number = 0;  // 1 to 4, by its columns
    std::weak_ptr<platform::DisplayObject> image;
    std::shared_ptr<platform::physics::Body> body;
    std::shared_ptr<platform::physics::PivotJoint> pivotJoint;
    std::shared_ptr<platform::physics::FrictionJoint> frictionJoint;
    double origX = 0, origY = 0;
    platform::transition::TransitionHandle t1;  // a button's move
};

/// A nail through a world object: its image, the nail's own body and its two joints.
struct ObjectNail {
    std::weak_ptr<platform::DisplayObject> image;
    std::shared_ptr<platform::physics::Body> body;
    std::shared_ptr<platform::physics::PivotJoint> nailJoint;
    std::shared_ptr<platform::physics::FrictionJoint> nailFrictionJoint;
};

/// One finger holding a draggable object.
struct Grip {
    std::shared_ptr<platform::physics::TouchJoint> joint;
    std::weak_ptr<platform::DisplayObject> marker;
};

/// A body touching a friendly object whose button can turn it unfriendly.
struct TouchingRecord {
    std::optional<int> myIndex;
    std::weak_ptr<platform::physics::Body> body;
    std::weak_ptr<platform::DisplayObject> object;
    double x = 0, y = 0;  // the contact point, world coordinates
};

class WorldObject : public platform::Group {
    struct Tag {};

public:
    explicit WorldObject(Tag) {}
    static std::shared_ptr<WorldObject> make();

    /// Nails the object at the world point (x, y) and plays "special-nail".
    void addNail(double x, double y);
    /// Takes the body off the multi-touch focus manager; harmless when it was never registered.
    void removeListener();
    /// Tears the object down (the group stays with whatever else it holds); a second call does nothing.
    void onRemove();
    /// Moves the lightning effect, when there is one, onto the body's current place and rotation.
    void alignEmitter();

    std::string type = "world";
    bool isTouched() const { return flagsOf(*this).isTouched; }
    bool isTornDown() const { return tornDown; }

    // --- the object's pieces (read by its parts and by tests) ---
    WorldObjectParams params;
    WorldObjectOptions options;
    /// The display object that carries the body and the flags; null when the row could not be built.
    std::shared_ptr<platform::DisplayObject> body() const {
        auto b = bodyObject.lock();
        return b && !b->isRemoved() ? b : nullptr;
    }
    std::weak_ptr<platform::DisplayObject> bodyObject;
    std::shared_ptr<platform::physics::Body> physicsBody;
    bool isDrawnShape = false;  // rectangle, circle, polygon, platform (else a sprite)
    bool draggable = false;

    std::array<std::optional<Pin>, 4> pins;  // pin k at k - 1
    std::vector<ObjectNail> nails;
    std::map<std::int64_t, Grip> touchJoint;  // by touch id
    int numTouches = 0;

    std::optional<objectButtons::Button> button1, button2;
    platform::transition::TransitionHandle t1, t3, t3target, unfriendlyTransition;
    double originalX = 0, originalY = 0, originalRotation = 0;

    std::vector<TouchingRecord> touchingObjects;
    std::weak_ptr<platform::physics::Body> previousOther;  // the unfriendly rule's previous other body
    platform::physics::ListenerId fillListener = 0;        // unfriendly rule or contact tracker
    platform::physics::ListenerId specialListener = 0;

    targetZones::Zone zone;
    lightning::Lightning lightning;
    impactSounds::SoundState sounds;

    bool tornDown = false;

    // --- used by the parts ---
    void playSfx(std::string_view id, std::optional<double> volume = std::nullopt) const;
    /// A collision point as world coordinates.
    static platform::physics::Vec2 toWorld(double x, double y);
    /// Installs the unfriendly-contact rule or the contact tracker as the body's fill listener.
    void setFillListener(bool unfriendly);
    /// The fill pictures and effects of the current `params.fill`.
    void applyFriendlyLook();
    void applyUnfriendlyLook();

    /// The drag handler and the two fill rules.
    void onTouch(const platform::TouchEvent& e);
    void onUnfriendlyContact(const platform::physics::CollisionEvent& e);
    void onTrackedContact(const platform::physics::CollisionEvent& e);

private:
    void removePin(Pin& pin);
    void removeNail(ObjectNail& nail);
};

/// Builds the object of one row. A row that cannot be built (a sprite the sheet or the shape data
/// lacks) gives a group without a body, after a debug-log message; its operations are all harmless.
std::shared_ptr<WorldObject> create(const WorldObjectParams& params, const WorldObjectOptions& options);

/// Does nothing; the level builder calls it at the end of a play.
void cleanUp();

/// The fill picture of a fill kind ("" for untouchable); `level` chooses the pack's friendly picture.
std::string fillPicture(FillKind fill, int level);
/// Repeating (or, for a platform, clamped) picture fill at textureFillScale with the black stroke.
void paintDrawnShape(platform::DisplayObject& shape, const std::string& picture, bool repeat);
/// The fixtures of `name` in physics-shape data as body fixtures; no value when the data lacks it.
std::optional<std::vector<platform::physics::FixtureDef>> fixturesOf(const physicsShapes::PhysicsData* data,
                                                                     std::string_view name);
/// A random whole number from lo to hi.
int randomInt(int lo, int hi);
/// An image of the resource directory, or an invisible stand-in of the same size when it is missing.
std::shared_ptr<platform::DisplayObject> imageOrStandIn(platform::Group* parent, const std::string& path, double w,
                                                        double h);

} // namespace modules::worldObjects
