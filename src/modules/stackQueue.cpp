/*
 * Builds a row of boxes and slides their doors. The vectors door and container run in parallel:
 * create() fills both, destroy() empties both, and index i in each belongs to box i + 1.
 * moveGroup() and moveToFront() walk them with one index, so they must keep equal lengths. Bodies
 * are put on the frames that exist at the time, so create() has to come before addPhysics().
 */
#include "modules/stackQueue.h"

#include "modules/objectFlags.h"
#include "modules/soundClass.h"
#include "platform/physics/physics.h"
#include "platform/time/transition.h"

namespace modules::stackQueue {

namespace {
// An open door keeps 1% of its height: 110.4 units shrink to about 1.1.
constexpr double openScale = 0.01;

// Both door moves end here. A box number outside 1 to the door count returns before the sound and
// the transition, and `done` is then not called.
void moveDoor(const std::vector<std::shared_ptr<platform::DisplayObject>>& doors, int box, double scale,
              std::string_view sound, std::function<void()> done) {
    if (box < 1 || box > static_cast<int>(doors.size())) return;
    SOUND_CLASS.playSfx(sound);
    platform::transition::TransitionOptions opts;
    opts.time = doorTime;
    opts.onComplete = std::move(done);
    platform::transition::to(doors[static_cast<size_t>(box - 1)], {{"yScale", scale}}, std::move(opts));
}
} // namespace

std::shared_ptr<Queue> init() {
    auto q = std::make_shared<Queue>();
    q->dg = platform::Group::create();
    q->dg->anchorChildren = true;
    return q;
}

void Queue::create(const gameTblClass::StackQueueVars& settings) {
    // Sprites are removed one by one because moveGroup() may have put them in a group other than
    // dg.
    for (auto& f : container) f->removeSelf();
    for (auto& d : door) d->removeSelf();
    container.clear();
    door.clear();
    // destroy() leaves dg null, so a queue that is used again needs a new group here.
    if (!dg) {
        dg = platform::Group::create();
        dg->anchorChildren = true;
    }
    stackQueueDirection = settings.stackQueueDirection;
    const bool vertical = stackQueueDirection == "vertical";
    for (int i = 1; i <= settings.stackQueueSize; ++i) {
        // Box centres step by 120 from the first box: three vertical boxes lie at y = 0, 120 and
        // 240, with x = 0.
        const double fx = vertical ? 0 : cellSize * (i - 1);
        const double fy = vertical ? cellSize * (i - 1) : 0;
        auto d = sheet_.frame(dg.get(), "queue-door", doorSize, doorSize);
        std::shared_ptr<platform::DisplayObject> doorObj = d;
        if (!doorObj) doorObj = platform::newRect(dg.get(), 0, 0, doorSize, doorSize);
        // Anchoring the door at its top edge makes a yScale change fold it upwards instead of
        // towards its middle. Its y is therefore the top of the cell: -60 for a box centred at 0.
        doorObj->anchorY = 0;
        doorObj->x = fx;
        doorObj->y = fy - cellSize / 2;
        doorObj->name = "queue-door";
        auto f = sheet_.frame(dg.get(), "queue-frame", cellSize, cellSize);
        std::shared_ptr<platform::DisplayObject> frameObj = f;
        if (!frameObj) {
            auto r = platform::newRect(dg.get(), 0, 0, cellSize, cellSize);
            r->removeFill();
            r->setStroke({0, 0, 0, 1}, 3);
            frameObj = r;
        }
        frameObj->x = fx;
        frameObj->y = fy;
        frameObj->name = "queue-frame";
        flagsFor(*frameObj).leftBox = false;
        door.push_back(doorObj);
        container.push_back(frameObj);
    }
}

void Queue::addPhysics() {
    for (auto& f : container) {
        platform::physics::addBody(f, platform::physics::BodyType::kinematicBody, {platform::physics::FixtureDef::box(cellSize, cellSize)});
        ObjectFlags& flags = flagsFor(*f);
        flags.myID = MyID{std::string("container")};
        flags.isTarget = false;
        flags.isWorld = true;
        flags.isFriendly = true;
    }
}

void Queue::removePhysics() {
    for (auto& f : container) platform::physics::removeBody(*f);
}

void Queue::openDoor(int box, std::function<void()> done) {
    moveDoor(door, box, openScale, "dooropen", std::move(done));
}

void Queue::closeDoor(int box, std::function<void()> done) {
    moveDoor(door, box, 1, "doorclose", std::move(done));
}

void Queue::openAll() {
    for (auto& d : door) d->yScale = openScale;
}

// An invalid box number gives a default Point, which the caller can't tell from a real position by
// the value alone.
platform::Point Queue::getPosition(int box, bool inMaster) const {
    if (box < 1 || box > static_cast<int>(container.size())) return {};
    const auto& f = container[static_cast<size_t>(box - 1)];
    platform::Point content = f->localToContent({0, 0});
    if (!inMaster) return content;
    // When dg is gone or has no parent there is nothing to convert into, and content coordinates
    // are returned even for inMaster.
    platform::Group* holder = dg ? dg->parent() : nullptr;
    return holder ? holder->contentToLocal(content) : content;
}

void Queue::moveGroup(platform::Group& group, double x, double y) {
    const int n = static_cast<int>(container.size());
    // Distance from the row's centre to the centre of its first box. Three boxes give 180 - 60 =
    // 120, so they land at -120, 0 and +120 from the given point.
    const double half = n * cellSize / 2 - cellSize / 2;
    const bool vertical = stackQueueDirection == "vertical";
    for (int i = 0; i < n; ++i) {
        auto& f = container[static_cast<size_t>(i)];
        auto& d = door[static_cast<size_t>(i)];
        group.insert(f);
        f->x = vertical ? x : x - half + cellSize * i;
        f->y = vertical ? y - half + cellSize * i : y;
        // The door goes in with its frame and gets the same half-cell offset as in create(), since
        // it is still anchored at its top.
        group.insert(d);
        d->x = f->x;
        d->y = f->y - cellSize / 2;
    }
}

void Queue::moveToFront() {
    for (size_t i = 0; i < container.size(); ++i) {
        // Door before frame, so that each frame ends up over its own door, as create() stacks
        // them.
        door[i]->toFront();
        container[i]->toFront();
    }
}

void Queue::destroy() {
    for (auto& f : container) f->removeSelf();
    for (auto& d : door) d->removeSelf();
    container.clear();
    door.clear();
    if (dg) dg->removeSelf();
    dg.reset();
}

} // namespace modules::stackQueue
