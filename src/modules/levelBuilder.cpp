/*
 * Builds the display objects of a play from its record rows, one row per call. initParams has to
 * come first, because the sheets and shape tables used for building are taken from the state it
 * fills. Rows need to arrive in ascending order: row 1 sets up the queue, and later user rows ask
 * that queue for their positions. buildLevel then goes by column 1, sending user rows to
 * buildShape and world or target rows through the range checks in buildObject. A nullptr result is
 * an ordinary outcome, such as for a rejected row.
 */
#include "modules/levelBuilder.h"

#include <array>
#include <cmath>
#include <string>

#include "appState.h"
#include "gamePhysics.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/numberFormat.h"
#include "modules/objectControl.h"
#include "modules/objectFlags.h"
#include "modules/stackQueue.h"
#include "modules/worldObjects.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"
#include "platform/display/displayObject.h"
#include "platform/log.h"

namespace modules::levelBuilder {

namespace {

struct State {
    std::array<imageSheets::SheetRef, 2> objectSheet;
    imageSheets::SheetRef gameSheet;
    std::array<std::shared_ptr<const physicsShapes::PhysicsData>, 2> physicsData;
    std::shared_ptr<const physicsShapes::PhysicsData> gamePhysics;
    Params params;
    // Set by buildShape and cleared by initParams. buildLevel reads it on an empty-slot row after
    // row 1, so row 1 alone can't destroy the queue while row 2 may still bring a shape.
    bool shapeBuilt = false;
};

State& state() {
    static State s;
    return s;
}

// Columns count from 1. A column below 1 or past the end of a short row gives the static empty
// string, which must be static because a reference to it is returned.
const std::string& field(const importData::ChallengeRow& row, int column) {
    static const std::string empty;
    return column >= 1 && column <= static_cast<int>(row.size()) ? row[static_cast<size_t>(column - 1)] : empty;
}

// A missing, blank or unreadable cell counts as 0, so callers can't tell it from a written 0.
double number(const importData::ChallengeRow& row, int column) {
    return numberFormat::parse(field(row, column)).value_or(0);
}

// Column 2: which object sheet (1 or 2); anything else is 0.
int sheetOf(const importData::ChallengeRow& row) {
    // Compared as a double before the cast, so 1.5 gives 0 rather than being cut down to sheet 1.
    const double v = numberFormat::parse(field(row, 2)).value_or(0);
    return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

// Why an object row's numbers are out of the ranges a challenge must keep, or empty when they are in.
std::string outOfRange(const worldObjects::WorldObjectParams& p) {
    struct Check {
        const char* what;
        double value, lo, hi;
    };
    const auto& b1 = p.button1;
    const auto& b2 = p.button2;
    const double c = limits::coordinate;
    // Both ends of each range are allowed. Width and height may be negative, while density,
    // friction and bounce start at 0.
    const Check checks[] = {
        {"x", p.x, -c, c},
        {"y", p.y, -c, c},
        {"width", p.width, -limits::size, limits::size},
        {"height", p.height, -limits::size, limits::size},
        {"rotation", p.rotation, -limits::rotation, limits::rotation},
        {"density", p.density, 0, limits::density},
        {"friction", p.friction, 0, limits::friction},
        {"bounce", p.bounce, 0, limits::bounce},
        {"button 1 x", b1.x, -c, c},
        {"button 1 y", b1.y, -c, c},
        {"button 1 rotation", b1.rotation, -limits::rotation, limits::rotation},
        {"button 1 x offset", b1.xoffset, -c, c},
        {"button 1 y offset", b1.yoffset, -c, c},
        {"button 1 rotation change", b1.rotationchange, -limits::rotation, limits::rotation},
        {"button 2 x", b2.x, -c, c},
        {"button 2 y", b2.y, -c, c},
        {"button 2 rotation", b2.rotation, -limits::rotation, limits::rotation},
        {"button 2 x offset", b2.xoffset, -c, c},
        {"button 2 y offset", b2.yoffset, -c, c},
        {"button 2 rotation change", b2.rotationchange, -limits::rotation, limits::rotation},
    };
    // The test is a negated "inside" check, so a NaN, for which every comparison is false, is
    // reported too. The first failing entry decides the message.
    for (const auto& k : checks)
        if (!(k.value >= k.lo && k.value <= k.hi))
            return std::string(k.what) + " " + numberFormat::format(k.value) + " is outside " +
                   numberFormat::format(k.lo) + " .. " + numberFormat::format(k.hi);
    // Joint entries are text; one that doesn't parse as a number is skipped here, not rejected.
    for (const auto& joint : p.joints)
        if (auto v = numberFormat::parse(joint); v && !(std::abs(*v) <= c))
            return "pin position " + joint + " is outside -" + numberFormat::format(c) + " .. " + numberFormat::format(c);
    // polyData is a flat list of x and y values, so 400 numbers are 200 vertices and pass, while
    // 402 are 201 and fail.
    if (p.polyData.size() / 2 > static_cast<std::size_t>(limits::polygonVertices))
        return "a polygon of " + std::to_string(p.polyData.size() / 2) + " vertices has more than " +
               std::to_string(limits::polygonVertices);
    for (double v : p.polyData)
        if (!(std::abs(v) <= c))
            return "polygon vertex " + numberFormat::format(v) + " is outside -" + numberFormat::format(c) + " .. " +
                   numberFormat::format(c);
    return {};
}

// Runs after each user row, so that the boxes are raised again once a new shape has joined the
// same parent group.
void bringQueueToFront(gameTblClass::GameTbl& t) {
    auto& q = t.stackQueue;
    if (!q) return;
    if (t.stackQueueVars.objectsInMaster)
        q->moveToFront();
    else if (q->dg)
        q->dg->toFront();
}

// Called for row 1 only. The "ingame" case sets objectsInMaster, which buildShape and
// bringQueueToFront later use to choose the parent group, so it must be decided before the first
// shape is built.
void setUpQueue(gameTblClass::GameTbl& t, const importData::ChallengeRow& row) {
    auto& q = t.stackQueue;
    if (!q) return;
    q->create(t.stackQueueVars);
    if (field(row, 4) == "ingame") {
        t.stackQueueVars.objectsInMaster = true;
        t.master->insert(q->dg);
        q->moveGroup(*t.master, number(row, 7), number(row, 8));
        q->addPhysics();
    } else {
        t.dg->insert(q->dg);
        q->dg->x = number(row, 7);
        // Column 8 plays no part in this branch: with minY at -20 the queue stands at y 117.
        q->dg->y = t.minY + 137;
    }
}

std::shared_ptr<platform::Group> buildShape(gameTblClass::GameTbl& t, const importData::ChallengeRow& row, int i) {
    const bool inMaster = t.stackQueueVars.objectsInMaster;
    // The position is requested for the same parent that the shape is inserted into below. Without
    // a queue the shape gets a default point.
    const auto pos = t.stackQueue ? t.stackQueue->getPosition(i, inMaster) : platform::Point{};
    objectControl::ShapeSetup setup = objectControl::readQueueRow(row);
    // The setup starts from the row's own values; the fields after this are overwritten, with the
    // row number serving as both key and box, so row 2 goes with box 2.
    setup.key = i;
    setup.box = i;
    setup.x = pos.x;
    setup.y = pos.y;
    setup.inMaster = inMaster;
    auto shape = objectControl::makeUserShape(setup, state().objectSheet);
    objectControl::create(shape, t.otParams);
    (inMaster ? t.master : t.dg)->insert(shape);
    state().shapeBuilt = true;
    return shape;
}

// Reads the row, checks it before anything is created, then adds callbacks, sheets and options. A
// rejected row is logged and gives nullptr, and the build can go on with the next row.
std::shared_ptr<platform::Group> buildObject(gameTblClass::GameTbl& t, const importData::ChallengeRow& row, int i) {
    auto& s = state();
    worldObjects::WorldObjectParams p;
    worldObjects::readRow(row, p);
    if (const auto why = outOfRange(p); !why.empty()) {
        platform::log::debug("levelBuilder: row " + std::to_string(i) + " is left out: " + why);
        return nullptr;
    }
    // The callbacks reach whatever the play has installed on its table when they are called.
    std::weak_ptr<gameTblClass::GameTbl> wt = t.weak_from_this();
    // Each callback holds the table weakly, so an object doesn't keep a finished play alive. When
    // the table is gone or has no handler installed, the call does nothing.
    p.onExplode = [wt](double x, double y, const std::shared_ptr<platform::DisplayObject>& o) {
        if (auto tt = wt.lock(); tt && tt->onExplode) tt->onExplode(x, y, o);
    };
    p.killShape = [wt](int key) {
        if (auto tt = wt.lock(); tt && tt->killShape) tt->killShape(key);
    };
    p.updateTargets = [wt](int change) {
        if (auto tt = wt.lock(); tt && tt->updateTargets) tt->updateTargets(change);
    };
    p.isTouched = [wt](std::optional<bool> flag) {
        if (auto tt = wt.lock(); tt && tt->isTouched) tt->isTouched(flag);
    };
    // Sheet 0 skips this block and leaves the object sheet and its shapes unset; sheets 1 and 2
    // use array places 0 and 1.
    if (const int sheet = sheetOf(row)) {
        const auto n = static_cast<size_t>(sheet - 1);
        p.objectSheet = s.objectSheet[n].sheet;
        p.objectSheetData = s.objectSheet[n].frameIndex;
        p.physicsData = s.physicsData[n];
    }
    p.gameSheet = s.gameSheet.sheet;
    p.gameSheetData = s.gameSheet.frameIndex;
    p.gamePhysics = s.gamePhysics;
    p.index = p.id = i;
    p.showJoints = appState().showTouchJoints;
    worldObjects::WorldObjectOptions o;
    o.level = s.params.level;
    o.challenge = s.params.challenge;
    o.cactusListener = t.otParams.cactusListener;
    o.unicornListener = t.otParams.unicornListener;
    o.parent = t.master;
    return worldObjects::create(p, o);
}

} // namespace

// Each call makes new shape tables. Objects built earlier hold shared pointers to theirs, so
// replacing the tables here doesn't pull them away.
void initParams(const Params& params) {
    auto& s = state();
    s.objectSheet = {imageSheets::objects(1), imageSheets::objects(2)};
    s.gameSheet = imageSheets::game();
    s.physicsData = {std::make_shared<const physicsShapes::PhysicsData>(objectsPhysics::physicsData(0.5)),
                     std::make_shared<const physicsShapes::PhysicsData>(objects2Physics::physicsData(0.5))};
    s.gamePhysics = std::make_shared<const physicsShapes::PhysicsData>(gamePhysics::physicsData(0.5));
    s.params = params;
    s.shapeBuilt = false;
}

std::shared_ptr<platform::Group> buildLevel(int i) {
    auto t = gameTblClass::running();
    if (!t || i < 1 || i > static_cast<int>(t->levelData.size())) return nullptr;
    if (i > limits::rows) {
        // Only the first row past the limit warns, so walking 800 rows logs one message instead of
        // 300.
        if (i == limits::rows + 1)
            platform::log::warn("levelBuilder: the challenge has " + std::to_string(t->levelData.size()) +
                                " rows; only the first " + std::to_string(limits::rows) + " are built");
        return nullptr;
    }
    const auto& row = t->levelData[static_cast<size_t>(i - 1)];
    // Done before the type is looked at, because row 1 both places the queue and may itself be a
    // user shape.
    if (i == 1) setUpQueue(*t, row);

    const std::string& type = field(row, 1);
    if (type == "user") {
        std::shared_ptr<platform::Group> shape;
        // A user row numbered above the queue size gives no shape: with size 2, row 3 returns
        // nullptr.
        if (i <= t->stackQueueVars.stackQueueSize) shape = buildShape(*t, row, i);
        bringQueueToFront(*t);
        return shape;
    }
    if (type == "world" || type == "target") {
        auto object = buildObject(*t, row, i);
        if (!object) return nullptr;
        ObjectFlags& flags = flagsFor(*object);
        flags.sheet = sheetOf(row);
        flags.isAlive = true;
        flags.isTouched = false;
        // Sent behind its siblings, so that a target zone doesn't cover the objects in it.
        if (type == "target") object->toBack();
        return object;
    }
    // An empty-slot row: a queue that got no shape has no boxes.
    if (i > 1 && !state().shapeBuilt && t->stackQueue) t->stackQueue->destroy();
    return nullptr;
}

// The sheets and shape tables in state() stay until the next initParams replaces them.
void cleanup() {
    worldObjects::cleanUp();
}

} // namespace modules::levelBuilder
