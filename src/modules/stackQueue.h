#pragma once
// The shape queue: a row of one to five boxes, each a frame with a sliding door, from which the player
// pulls shapes. It stands at the top of the screen (in the play's root group) or in the world, where its
// frames are kinematic bodies. It knows nothing about the shapes placed at its boxes' positions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "platform/display/displayObject.h"

namespace modules::stackQueue {

inline constexpr double cellSize = 120;
inline constexpr double doorSize = cellSize * 0.92;
inline constexpr double doorTime = 250; // ms to open or close a door

class Queue {
public:
    /// The queue's group; its position is the centre of the boxes it holds.
    std::shared_ptr<platform::Group> dg;
    std::vector<std::shared_ptr<platform::DisplayObject>> container; // frames, box 1 first
    std::vector<std::shared_ptr<platform::DisplayObject>> door;      // doors, box 1 first
    std::string stackQueueDirection = "horizontal";
    /// True while the group lies in the world (`master`) rather than on the screen.
    bool inMaster = false;

    /// Replaces any boxes with `stackQueueSize` closed boxes laid out in a row from the settings.
    void create(const gameTblClass::StackQueueVars& settings);
    /// Kinematic 120 x 120 bodies on the frames, flagged as queue containers.
    void addPhysics();
    void removePhysics();
    /// Folds door `box` (from 1) open / lets it down over 250 ms with its sound, then calls `done`.
    void openDoor(int box, std::function<void()> done = {});
    void closeDoor(int box, std::function<void()> done = {});
    /// Every door open at once, silently.
    void openAll();
    /// Centre of box `box`: content coordinates, or (inMaster) those of the group holding the queue group.
    platform::Point getPosition(int box, bool inMaster) const;
    /// Lays the boxes out in `group`, centred on (x, y).
    void moveGroup(platform::Group& group, double x, double y);
    /// Doors, then frames, to the front of the groups holding them, box by box.
    void moveToFront();
    /// Removes the group, frames and doors; a later create() makes a new group.
    void destroy();

private:
    imageSheets::SheetRef sheet_ = imageSheets::game();
};

/// A new queue instance with an empty group.
std::shared_ptr<Queue> init();

} // namespace modules::stackQueue
