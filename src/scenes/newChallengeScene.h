#pragma once
// The challenge editor of developer mode: the world objects, target zones and shape queue of one
// challenge, placed by dragging in edit mode and tried under physics in trial mode. All its texts are
// English; its controls make no sound.
//
// The editor's world group holds a background layer, a foreground layer, a white backdrop and
// `master` (objects, pins, dropped shapes, an in-world queue, the ground); `master` coordinates are the
// challenge's world coordinates. Every body the editor makes is kept in its body registry.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/drawPoly.h"
#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/playStage.h"
#include "modules/buttonOptionsMenu.h"
#include "modules/shapeOptionsMenu.h"
#include "modules/stackQueue.h"
#include "modules/worldObjects.h"
#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/time/transition.h"
#include "platform/widgets/button.h"

namespace physicsShapes {
struct PhysicsData;
}

namespace scenes {

inline constexpr const char* newChallengeSceneName = "scenes.newChallengeScene";

/// The editor's entry record; kept for the scene's whole life.
struct NewChallengeParams : platform::SceneParams {
    int level = 1;
    int challenge = 1;       // for a new challenge: the pack's challenge count + 1
    bool doesExist = false;  // load the stored (or given) record
    bool training = false;   // the pack's training list
    /// The record to edit when the level data holds none at this index (a download).
    std::optional<modules::importData::ChallengeRecord> levelData;
};

/// A number that may have come as text (read from a record, typed): the text is kept to be written back.
struct EditorNumber {
    double value = 0;
    std::string text;  // empty: the value was set as a number
    EditorNumber() = default;
    EditorNumber(double v) : value(v) {}
    /// The text's number (0 when it is none), keeping the text.
    static EditorNumber fromText(const std::string& text);
    /// The text as read or typed, else the number written plainly.
    std::string asText() const;
};

struct QueueEntry {
    std::string type = "user";
    int sheet = 1;
    std::string item;
};

enum class EditorShape { rectangle, circle, polygon, sprite };

struct EditorButton;

/// A pin of an object: a marker in `master`; while the object's body is pinned, the marker's body and
/// the pivot joining them.
struct PinMarker {
    std::shared_ptr<platform::Circle> view;
    std::shared_ptr<platform::physics::PivotJoint> pivotJoint;
};

/// One world object or target zone as the editor holds it.
struct EditorObject {
    std::shared_ptr<platform::DisplayObject> view;  // in `master`
    EditorShape shape = EditorShape::rectangle;
    std::string myType = "world";   // "world" or "target"
    std::string myShape;            // "rectangle", "circle", "polygon" or the frame name
    int sheet = 0;                  // sprites: object sheet 1 or 2
    modules::worldObjects::FillKind friendly = modules::worldObjects::FillKind::friendly;
    std::string myBodyType;         // "" until known
    EditorNumber myDensity{1}, myFriction{0.3}, myBounce{0.2};
    bool isWorld = true, isTarget = false;
    bool isEnabled = false;         // has a body that a rebuild removes first
    bool canMove = false;           // its options menu is open
    std::vector<double> coords;     // polygons: x1, y1, x2, y2, ... in the drawing box
    double maxX = 0, minY = 0;
    std::vector<PinMarker> myJoint;
    std::vector<double> myJointX, myJointY;  // pin positions as last stored
    int hasButton1 = 0, hasButton2 = 0;  // above 0 while it has that button
    std::shared_ptr<EditorButton> myButton1, myButton2;
    // Drag memory.
    double startX = 0, startY = 0;
    std::vector<platform::Point> jStart;
    // Trial touches: a joint per finger.
    std::map<std::int64_t, std::shared_ptr<platform::physics::TouchJoint>> touchJoint;
    int numTouches = 0;
    bool isTouched = false;
};

/// A shape of the queue preview (and, once dropped, in the world).
struct Preview {
    std::shared_ptr<platform::Image> view;
    int myIndex = 1;   // its queue index, from 1
    int sheet = 1;
    std::string item;
    double myStartX = 0, myStartY = 0, myScale = 1;
    bool isAlive = false, isFullScale = false, isTouched = false;
    std::map<std::int64_t, std::shared_ptr<platform::physics::TouchJoint>> touchJoint;
    std::map<std::int64_t, std::shared_ptr<platform::Circle>> touchJointMarker;
    int numTouches = 0;
    platform::Point grabOffset;  // edit mode: finger minus centre, `master` coordinates
    platform::transition::TransitionHandle grow;
};

/// The record the add-object and queue overlays receive.
struct EditorParams : platform::SceneParams {
    int level = 1;
    std::function<void(const std::string& kind, int sheet, const std::string& item)> addWorld;
    std::function<void(const std::string& kind)> addTarget;
    std::shared_ptr<std::vector<QueueEntry>> shapeQueue;
    std::function<void()> updateQueue;
    std::function<void()> resetQueue;
};

class NewChallengeScene final : public platform::Scene {
public:
    enum class Mode { edit, trial };

    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void exit() override;

    // Operations handed to the menus and overlays.
    void addWorld(const std::string& kind, int sheet = 0, const std::string& item = {});
    void addTarget(const std::string& kind);
    void addTheShape(EditorObject& obj, EditorNumber density, EditorNumber friction, EditorNumber bounce);
    void deleteShape(const std::shared_ptr<EditorObject>& obj);
    std::shared_ptr<EditorObject> duplicate(const EditorObject& source);
    /// Closes the open shape options menu, rebuilding `obj` (when given) with its own material.
    void closeMenu(EditorObject* obj);
    /// Pins `obj` at a `master` point (the shape options menu's "Add Joint"); false at four pins.
    bool addPin(EditorObject& obj, double x, double y);
    void updateQueue();
    void resetQueue();
    /// Applies a ratio multiplier to the background layers and keeps it (with its text) as the current one;
    /// one that is not a finite number above 0 is refused.
    void update(const EditorNumber& ratio);
    void addShapeAfterTest() { rebuildAtEnter_ = true; }
    void startTrial();
    void pauseTrial();
    /// The challenge file's name: "<pack>-<challenge>.csv", "Training" before it for a training challenge.
    std::string fileName() const;
    /// The challenge as the text of its file; rebuilds every object's body first (pins, body types).
    std::string challengeText();
    /// Writes the challenge file into the temporary directory. False, after an alert saying why, when
    /// there is nothing to write or the file could not be written.
    bool write();
    /// The "Test Level" control: writes the file and plays it in test mode.
    void testLevel();
    /// The "Save Level" control: writes the file, copies it to the documents directory and stores it in
    /// the level data; "Success" only when every step succeeded.
    bool saveLevel();
    /// Moves every object with its pins by (dx, dy): the arrow controls.
    void moveAll(double dx, double dy);

    // Object buttons.
    /// A new button `id` (1 or 2) of `obj` with the defaults, beside the object.
    std::shared_ptr<EditorButton> newButton(EditorObject& obj, int id);
    /// Matches the object's button sprites and touch handling to `hasButton1` and `hasButton2`; a
    /// second button goes with the first.
    void syncButtons(EditorObject& obj);
    /// The button options menu of `button` at the bottom right of the screen.
    void openButtonMenu(const std::shared_ptr<EditorButton>& button);
    void closeButtonMenu();
    /// Shows the button properties overlay for `button`.
    void editButtonProperties(const std::shared_ptr<EditorButton>& button);
    std::shared_ptr<modules::buttonOptionsMenu::Menu> buttonMenu() const { return buttonMenu_; }
    EditorButton* buttonMenuButton() const { return buttonMenuButton_.lock().get(); }

    // State.
    const std::vector<std::shared_ptr<EditorObject>>& objects() const { return objects_; }
    const std::vector<std::shared_ptr<Preview>>& previews() const { return previews_; }
    std::vector<QueueEntry>& shapeQueue() { return *shapeQueue_; }
    const NewChallengeParams& entryParams() const { return *params_; }
    Mode mode() const { return mode_; }
    std::shared_ptr<platform::Group> master() const { return master_; }
    std::shared_ptr<platform::Group> worldGroup() const { return world_; }
    std::shared_ptr<platform::Rect> ground() const { return ground_; }
    const std::shared_ptr<modules::stackQueue::Queue>& stackQueue() const { return queue_; }
    modules::gameTblClass::StackQueueVars& stackQueueVars() { return stackQueueVars_; }
    std::array<EditorNumber, 2>& starCount() { return starCount_; }
    std::array<EditorNumber, 2>& timeCount() { return timeCount_; }
    double ratio() const { return ratio_; }
    const std::string& levelName() const { return levelName_; }
    std::shared_ptr<modules::drawPoly::Tool> polyTool() const { return polyTool_; }
    /// The object whose shape options menu is open, or nullptr.
    EditorObject* menuObject() const { return menuObject_.lock().get(); }
    std::shared_ptr<modules::shapeOptionsMenu::Menu> shapeMenu() const { return shapeMenu_; }
    /// Removes the last pin of `obj` (the shape options menu's "Remove Joint").
    void removePin(EditorObject& obj);
    /// Gives `obj` the look of its fill kind.
    void paint(EditorObject& obj);
    /// Number of body-carrying objects in the registry.
    std::size_t registrySize() const { return registry_.size(); }
    bool isRegistered(const platform::DisplayObject& o) const { return registry_.count(o.id()) > 0; }
    std::shared_ptr<platform::widgets::Button> control(const std::string& label) const;
    /// Where new objects go: the design area's centre under the current pan.
    platform::Point creationPosition() const;

private:
    struct RegistryEntry {
        std::weak_ptr<platform::DisplayObject> object;
        std::vector<std::weak_ptr<platform::DisplayObject>> markers;
    };

    std::shared_ptr<NewChallengeScene> self();

    void buildWorld();
    void buildQueue();
    void buildGround();
    void buildControls();
    void loadRecord(const modules::importData::ChallengeRecord& record);
    std::shared_ptr<EditorObject> makeObject(EditorShape shape, bool target, double x, double y,
                                             const std::string& item = {}, int sheet = 0);
    void addMarker(EditorObject& obj, double x, double y);
    void finishNew(const std::shared_ptr<EditorObject>& obj);
    void registerBody(const platform::DisplayObject& o, const EditorObject* pinsOf);
    void forget(const platform::DisplayObject& o);
    void removeBodyOf(EditorObject& obj);
    void removeAllBodies();
    void polygonFromTool(bool target);
    void openPolygonTool(bool target);  // a world or target polygon; an open tool is only brought forward
    bool onObjectTouch(const std::weak_ptr<EditorObject>& weak, const platform::TouchEvent& e);
    bool onMarkerTouch(const std::weak_ptr<platform::Circle>& weak, const platform::TouchEvent& e);
    bool onPreviewTouch(const std::weak_ptr<Preview>& weak, const platform::TouchEvent& e);
    bool onQueueTouch(const platform::TouchEvent& e);
    bool onButtonTouch(const std::weak_ptr<EditorButton>& weak, const platform::TouchEvent& e);
    std::shared_ptr<EditorButton> makeButton(int id, int style, double x, double y);
    void loadButton(EditorObject& obj, const modules::importData::ChallengeRow& row, int id);
    /// Columns 23 to 34 (button 1) or 35 to 45 (button 2) of the object's row.
    std::vector<std::string> buttonFields(const EditorObject& obj, int id) const;
    void openMenu(const std::shared_ptr<EditorObject>& obj);
    std::shared_ptr<Preview> makePreview(int index, double x, double y, double side);
    void dropPreview(Preview& p, const platform::TouchEvent& e);
    void refill(const Preview& dropped);
    void releaseTrialTouches();
    void back();
    std::shared_ptr<EditorParams> overlayParams();

    std::shared_ptr<NewChallengeParams> params_;
    std::optional<modules::importData::ChallengeRecord> record_;
    std::vector<std::shared_ptr<EditorObject>> objects_;
    std::shared_ptr<std::vector<QueueEntry>> shapeQueue_ = std::make_shared<std::vector<QueueEntry>>();
    std::vector<std::shared_ptr<Preview>> previews_;
    modules::gameTblClass::StackQueueVars stackQueueVars_;
    std::shared_ptr<modules::stackQueue::Queue> queue_;
    platform::Point queueStart_;
    std::array<EditorNumber, 2> starCount_{EditorNumber(10), EditorNumber(6)};
    std::array<EditorNumber, 2> timeCount_{EditorNumber(0), EditorNumber(0)};
    double ratio_ = 1;
    EditorNumber ratioMult_{1};  // the multiplier as typed or read; applied by update()
    std::string levelName_;
    Mode mode_ = Mode::edit;
    std::map<std::uint64_t, RegistryEntry> registry_;
    bool rebuildAtEnter_ = false;
    bool entered_ = false;
    bool returnLock_ = false;
    // Double taps.
    double lastTapTime_ = 0;
    std::weak_ptr<platform::DisplayObject> lastTapObject_;
    std::weak_ptr<EditorObject> menuObject_;
    std::shared_ptr<modules::shapeOptionsMenu::Menu> shapeMenu_;
    std::shared_ptr<modules::buttonOptionsMenu::Menu> buttonMenu_;
    std::weak_ptr<EditorButton> buttonMenuButton_;
    std::shared_ptr<modules::drawPoly::Tool> polyTool_;
    bool polyToolTarget_ = false;

    std::shared_ptr<platform::Group> world_, master_;
    std::shared_ptr<modules::PlayStage> stage_ = std::make_shared<modules::PlayStage>();
    std::shared_ptr<platform::Rect> ground_;
    std::shared_ptr<platform::widgets::Button> physicsButton_;
    std::vector<std::shared_ptr<platform::widgets::Button>> controls_;
    std::shared_ptr<const physicsShapes::PhysicsData> physicsData_[2];
};

} // namespace scenes
