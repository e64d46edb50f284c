#pragma once
// Target zones: world objects of row type "target" whose sensor body counts the bodies that overlap it
// and reports each change between covered and uncovered through the play's updateTargets: +1 when the
// first counted body arrives, -1 when the last one has gone. Exactly one +1 and one -1 per covered
// period. A body being destroyed on the zone is cleared by a 200 ms watch once its `kill` flag is set.
#include <map>
#include <memory>
#include <optional>

#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"
#include "platform/time/timer.h"

namespace modules::worldObjects {
class WorldObject;
}

namespace modules::targetZones {

/// Interval of the watch, ms.
inline constexpr double watchInterval = 200;

struct Zone {
    std::weak_ptr<platform::DisplayObject> targetImg;  // the check mark (fill "target")
    std::map<int, int> parts;                           // contacts in progress by the other body's myIndex
    std::optional<int> element;                         // the covered mark: the zone fixture that covered it
    platform::timer::TimerHandle timer;                 // the watch
    std::weak_ptr<platform::DisplayObject> watched;     // the body the watch follows
    platform::physics::ListenerId listener = 0;

    bool isCovered() const { return element.has_value(); }
};

/// Side of the check mark for a zone displayed w x h.
double checkMarkSize(double w, double h);
/// The check mark of a zone of fill "target": transparent, on the body, sized by checkMarkSize.
void makeCheckMark(worldObjects::WorldObject& obj);
/// Makes the body a sensor that counts (row type "target").
void install(worldObjects::WorldObject& obj);
/// The zone's collision rule.
void onCollision(worldObjects::WorldObject& obj, const platform::physics::CollisionEvent& e);
/// Stops the watch and the listener.
void tearDown(worldObjects::WorldObject& obj);

} // namespace modules::targetZones
