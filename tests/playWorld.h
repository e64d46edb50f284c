#pragma once
// A play world for the shape modules' tests: the real engine headless, a fresh per-play table with the
// play's groups (stage inside the root group, master inside the stage), the physics world on master, the
// level builder over a small record, and callbacks that do what the play scene's do (count, advance the
// row cursor, refill through dropShape, destroy through killShape), recording what they were given.
#include <optional>
#include <string>
#include <vector>

#include "modules/dataSave.h"
#include "modules/dropShape.h"
#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/killShape.h"
#include "modules/levelBuilder.h"
#include "modules/numberFormat.h"
#include "modules/objectControl.h"
#include "modules/physicsClass.h"
#include "modules/specialItemsData.h"
#include "modules/stackQueue.h"
#include "appState.h"
#include "config.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/physics/physics.h"
#include "support/harness.h"

namespace playworld {

using modules::importData::ChallengeRecord;
using modules::importData::ChallengeRow;

/// Row 1 or 2 of a record: a queue shape (or an empty slot with type " ") carrying the queue settings.
inline ChallengeRow settingsRow(std::string type, std::string sheet, std::string item, std::string pos = "top",
                                std::string dir = "horizontal", int size = 5, double x = 320, double y = 200) {
    ChallengeRow r{std::move(type), std::move(sheet), std::move(item), std::move(pos), std::move(dir),
                   std::to_string(size), modules::numberFormat::format(x), modules::numberFormat::format(y)};
    r.resize(45);
    r.insert(r.end(), {"3", "20", "1", "test"});
    return r;
}
inline ChallengeRow userRow(std::string item, std::string sheet = "1") { return {"user", std::move(sheet), std::move(item)}; }
/// An object row: a drawn rectangle of row type "world" or "target" without pins or buttons.
inline ChallengeRow rectangleRow(std::string type, std::string fill, double x, double y, double w, double h,
                                 std::string bodyType = "kinematic") {
    using modules::numberFormat::format;
    ChallengeRow r{std::move(type), "", "rectangle", "", std::move(fill), format(x), format(y), format(w), format(h),
                   "0", std::move(bodyType), "1", "0.3", "0"};
    r.resize(22);
    r.push_back("0");
    r.insert(r.end(), 11, " 0");
    r.push_back("0");
    r.insert(r.end(), 10, " 0");
    return r;
}

class PlayWorld {
public:
    PlayWorld() {
        harness.start();
        // The built resources (sheets, shapes, masks), whatever an earlier test pointed the directory at.
        platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
        appState() = AppState{}; // release defaults (an earlier start-up may have switched masks off)
        config::setDevicePixelSize(640, 960);
        platform::physics::stop();
        modules::dataSave::gameData() = {{"options", {{"sound", true}}}};
        modules::gameTblClass::discard();
        t = modules::gameTblClass::current();
        platform::display::scenesLayer().insert(t->dg);
        t->dg->insert(t->stage);
        t->stage->insert(t->master);
        modules::physicsClass::init();
        platform::physics::setReferenceGroup(t->master);
        t->stackQueue = modules::stackQueue::init();
        t->specials = &modules::specialItemsData::data();
        t->otParams.physicsData = {
            std::make_shared<const physicsShapes::PhysicsData>(objectsPhysics::physicsData(0.5)),
            std::make_shared<const physicsShapes::PhysicsData>(objects2Physics::physicsData(0.5))};
        installCallbacks();
    }
    ~PlayWorld() {
        modules::levelBuilder::cleanup();
        modules::dropShape::cleanup();
        modules::objectControl::cleanup();
        modules::gameTblClass::discard();
        platform::physics::stop();
    }
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    /// Builds every row of `record` the way the play scene's create step does.
    void build(ChallengeRecord record) {
        t->levelData = std::move(record);
        const auto& row1 = t->levelData.at(0);
        t->stackQueueVars.stackQueuePos = row1.at(3);
        t->stackQueueVars.stackQueueDirection = row1.at(4);
        t->stackQueueVars.stackQueueSize = static_cast<int>(modules::numberFormat::parse(row1.at(5)).value_or(0));
        t->objectsAtTop = t->stackQueueVars.stackQueueSize;
        modules::levelBuilder::initParams({1, 1});
        for (int i = 1; i <= static_cast<int>(t->levelData.size()); ++i) {
            if (auto o = modules::levelBuilder::buildLevel(i)) t->object[i] = o;
            if (t->levelData[static_cast<size_t>(i - 1)].at(0) == "target") ++t->targetCount;
        }
        modules::dropShape::initParams();
    }

    /// The end of the intro: touches live, doors open, physics running.
    void startPlay() {
        t->canExit = true;
        auto& q = *t->stackQueue;
        if (!q.door.empty())
            for (int i = 1; i <= t->stackQueueVars.stackQueueSize; ++i) q.openDoor(i);
        platform::physics::start();
        harness.stepMs(300);
    }

    std::shared_ptr<modules::objectControl::UserShape> shape(int key) const {
        auto it = t->object.find(key);
        return it == t->object.end() ? nullptr : std::dynamic_pointer_cast<modules::objectControl::UserShape>(it->second);
    }
    /// Where a shape is on the screen.
    static platform::Point onScreen(const platform::DisplayObject& o) {
        const auto b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    testsupport::Harness harness;
    std::shared_ptr<modules::gameTblClass::GameTbl> t;
    std::vector<std::optional<bool>> touchedCalls;
    std::vector<std::shared_ptr<modules::objectControl::UserShape>> specialsDropped;
    std::vector<int> targetChanges;
    struct Refill {
        int box, row, key;
    };
    std::vector<Refill> refills;

private:
    void installCallbacks() {
        std::weak_ptr<modules::gameTblClass::GameTbl> wt = t;
        t->dropShape = [this, wt](double x, double y, int box, bool inMaster) {
            auto tt = wt.lock();
            ++tt->objectCounter;
            ++tt->objectsAtTop;
            const int key = tt->freshKey();
            refills.push_back({box, tt->objectsAtTop, key});
            modules::dropShape::drop(x, y, box, inMaster, tt->objectsAtTop, key);
        };
        t->killShape = [wt](int key) {
            auto tt = wt.lock();
            auto it = tt->object.find(key);
            if (it == tt->object.end()) return;
            modules::killShape::kill(it->second);
            tt->object.erase(it);
        };
        t->isTouched = [this](std::optional<bool> flag) { touchedCalls.push_back(flag); };
        t->updateTargets = [this](int change) { targetChanges.push_back(change); };
        t->dropSpecial = [this](const std::shared_ptr<modules::objectControl::UserShape>& item) {
            specialsDropped.push_back(item);
        };
    }
};

} // namespace playworld
