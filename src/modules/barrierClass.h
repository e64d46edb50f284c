#pragma once
// The barriers around the play field: four invisible kill walls (kinematic sensors, myID "barrier") that
// hand every body reaching them to the play's kill callback, and a solid, invisible ground strip.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "modules/playStage.h"

namespace platform {
class DisplayObject;
class Group;
}

namespace modules::barrierClass {

/// The play's killShape: called with the `myIndex` of a body that meets a kill wall (bodies without
/// one are not reported).
using KillCallback = std::function<void(int myIndex)>;

/// Builds the five barriers in `master` (the world group). `stage` holds the play's camera extents
/// (`barrierXmax` and `barrierYmin` are read); `bg` the four background layers (the first one's
/// y places the bottom wall); `width` the ground strip's base width; `groundHeight` the pack's ground
/// height. Barriers of an earlier call are removed first.
void create(const PlayStage& stage, platform::Group& master,
            const std::vector<std::shared_ptr<platform::DisplayObject>>& bg, KillCallback killCallback, double width,
            double groundHeight);
/// Does nothing.
void update();
/// Removes each barrier, last to first: its collision listener, its body, its display object.
void cleanup();

/// 1 top, 2 bottom, 3 left, 4 right wall, 5 ground strip at indices 0 to 4; empty after cleanup.
const std::array<std::weak_ptr<platform::DisplayObject>, 5>& barrier();

} // namespace modules::barrierClass
