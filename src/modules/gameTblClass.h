#pragma once
// The per-play state table: one record for exactly one play of one challenge. The play scene fills it
// and installs its callbacks; the level builder, the queue refill and the shapes' touch control reach
// the running play only through it. current() makes a fresh table the first time it is asked for in a
// play; discard() drops it at the play's end, so the next play starts from a new table with new groups.
// Modules take the current table in their per-play set-up and never keep one of an earlier play.
#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/importData.h"
#include "modules/playStage.h"
#include "modules/specialItemsData.h"
#include "platform/physics/types.h"
#include "platform/scene/scene.h"

namespace platform {
class DisplayObject;
class Group;
} // namespace platform

namespace physicsShapes {
struct PhysicsData;
}

namespace modules::objectControl {
class UserShape;
}

namespace modules::stackQueue {
class Queue;
}

namespace modules::countdownTimer {
class CountdownTimer;
}

namespace modules::gameTblClass {

/// The queue settings of the play.
struct StackQueueVars {
    std::string stackQueuePos = "top";             // "top" or "ingame"
    int stackQueueSize = 5;                        // 1..5 boxes
    std::string stackQueueDirection = "horizontal"; // or "vertical"
    double stackQueueX = 0;                        // not read in play (the builder uses the record)
    double stackQueueY = 0;
    bool objectsInMaster = false;                  // the queue and its shapes live in `master`
};

/// A collision handler of the special shapes: called with the shape (or body's object) itself.
using SpecialListener =
    std::function<void(const std::shared_ptr<platform::DisplayObject>& self, const platform::physics::CollisionEvent&)>;

/// What building and controlling the player's shapes needs.
struct OtParams {
    /// The physics-shape tables of object sheets 1 and 2 (scale 0.5), looked up by sprite name.
    std::array<std::shared_ptr<const physicsShapes::PhysicsData>, 2> physicsData;
    SpecialListener cactusListener;   // cactus and gumwad
    SpecialListener unicornListener;
    bool showJoints = true;           // draw a marker at each touch joint
};

struct GameTbl : std::enable_shared_from_this<GameTbl> {
    GameTbl();

    // Edges and size of the visible screen, content units.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    double screenWidth = 0, screenHeight = 0;
    /// The player record held by the persistence service (the same tree, not a copy).
    nlohmann::json* dataSave = nullptr;
    std::array<double, 4> bgRatio{0.4125, 0.6, 0.8, 1};
    double groupScale = 1.875;
    double targetTime = 5000; // ms of the win countdown

    std::shared_ptr<platform::Group> stage;  // the zoomable world: background layers, then master
    PlayStage stageValues;                   // the stage's extents, written at the end of the intro
    std::shared_ptr<platform::Group> dg;     // the play scene's root group
    std::shared_ptr<platform::Group> master; // the world group
    std::vector<std::shared_ptr<platform::Group>> background;
    std::vector<std::shared_ptr<platform::DisplayObject>> bg;

    /// The live objects of the play by key (a row number, or a refill's fresh key): a userShape or a
    /// worldObject group. Destroying an object removes its key.
    std::map<int, std::shared_ptr<platform::Group>> object;

    int objectsAtTop = 5;           // the last record row the queue has taken
    int objectCounter = 0;          // shapes pulled out of the queue in this play
    std::vector<double> shapeTarget; // {3-star limit, 2-star limit} by shapes used; [1] == 0: no shape limit
    std::vector<double> timeTarget;  // {3-star limit, 2-star limit} by seconds; [0] == 0: no time limit
    int targetCount = 0;            // rows of type "target"
    bool touches = false;           // some live object is held
    bool canExit = false;           // the intro has ended: shapes and HUD buttons are live

    StackQueueVars stackQueueVars;

    // Added by the play scene.
    std::shared_ptr<stackQueue::Queue> stackQueue;
    const specialItemsData::Table* specials = nullptr;
    platform::ParamsPtr sceneParams;
    importData::ChallengeRecord levelData;
    OtParams otParams;
    std::string levelName;
    std::weak_ptr<platform::DisplayObject> bigBG, objectText, objectTextBg, timerText;
    std::shared_ptr<countdownTimer::CountdownTimer> countDown; // the win countdown display

    /// A refill's key: one that no object of this play has held, past the record's rows and every key
    /// handed out before (a destroyed object may still report its key during its last 40 ms).
    int freshKey();

    // Callback slots, installed by the play scene in this order.
    /// The door of a box whose shape was pulled out has closed: count, advance the cursor, refill.
    std::function<void(double x, double y, int box, bool inMaster)> dropShape;
    std::function<void(double x, double y, const std::shared_ptr<platform::DisplayObject>& object)> onExplode;
    std::function<void(int key)> killShape;
    std::function<void()> targetCheck;
    /// true when a finger takes hold; no value when the last finger lets go.
    std::function<void(std::optional<bool> flag)> isTouched;
    std::function<void(int change)> updateTargets;
    std::function<void()> disableTouch;
    std::function<void()> gameOver;
    std::function<void(const std::shared_ptr<objectControl::UserShape>& item)> dropSpecial;
    std::function<void()> onEnterFrame;

private:
    int lastKey_ = 0;
};

/// The table of the current play, made (with new groups) when none exists.
std::shared_ptr<GameTbl> current();
/// Whether a table exists for the current play.
bool exists();
/// The table of the current play, or nullptr; never makes one.
std::shared_ptr<GameTbl> running();
/// Drops the current table; the next current() makes a fresh one.
void discard();

} // namespace modules::gameTblClass
