/*
 * Removes a condemned object after a short delay. kill() marks it and starts a timer; when that
 * fires, a player's shape is taken apart by dismantle() and a world object gets onRemove(). The
 * timer holds the object weakly, so one that is gone by then is skipped.
 */
#include "modules/killShape.h"

#include "modules/objectFlags.h"
#include "modules/objectControl.h"
#include "modules/worldObjects.h"
#include "platform/input/touch.h"
#include "platform/physics/body.h"
#include "platform/time/timer.h"

namespace modules::killShape {

namespace {

// Joints and nails go while the body they act on still exists; the body and the shape itself come
// last.
void dismantle(const std::shared_ptr<objectControl::UserShape>& s) {
    for (auto& [id, joint] : s->touchJoint)
        if (joint) joint->remove();
    for (auto& [id, marker] : s->touchJointMarker)
        if (auto m = marker.lock()) m->removeSelf();
    s->touchJoint.clear();
    s->touchJointMarker.clear();
    for (auto id : s->touchID) platform::input::multitouch::releaseFocus(id);
    for (auto it = s->nails.rbegin(); it != s->nails.rend(); ++it) {
        if (it->nailFrictionJoint) it->nailFrictionJoint->remove();
        if (it->nailJoint) it->nailJoint->remove();
        if (auto img = it->image.lock()) img->removeSelf();
    }
    s->nails.clear();
    objectControl::removeList(s);
    if (auto body = s->body()) body->remove();
    s->removeSelf();
}

void removeWorldObject(const std::shared_ptr<platform::Group>& object) {
    if (auto w = std::dynamic_pointer_cast<worldObjects::WorldObject>(object)) w->onRemove();
}

} // namespace

void kill(const std::shared_ptr<platform::Group>& object) {
    if (!object || isTrue(flagsOf(*object).kill)) return;
    // Set at once, not when the timer fires, so a second call within the delay starts no second
    // removal.
    flagsFor(*object).kill = true;
    std::weak_ptr<platform::Group> weak = object;
    auto handle = platform::timer::performWithDelay(killDelay, [weak] {
        auto o = weak.lock();
        if (!o) return;
        if (auto shape = std::dynamic_pointer_cast<objectControl::UserShape>(o); shape && flagsOf(*o).isUser)
            dismantle(shape);
        else
            removeWorldObject(o);
    });
    flagsFor(*object).killTimer = handle;
}

} // namespace modules::killShape
