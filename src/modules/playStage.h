#pragma once
// Values of the play's zoomable stage that the play scene writes (at its build, and at the end of the
// intro) and the barriers and the camera read.
#include <memory>
#include <vector>

namespace platform {
class Group;
}

namespace modules {

/// One layer the camera moves: a background group, or the world group `master` (ratio 1).
struct ParallaxLayer {
    std::weak_ptr<platform::Group> group;
    double distanceRatio = 1;
    // Written by the camera.
    double minX = 0, maxX = 0, minY = 0, maxY = 0; // pan limits of the layer's position
    double startX = 0, startY = 0;                 // its position when the pan began
    bool isMaster = false;                         // a ratio change of the editor leaves it alone
};

struct PlayStage {
    /// The layers in child order: backgrounds 1 (farthest) to 4, then master.
    std::vector<ParallaxLayer> paraGroups;
    double bgWidth = 0;   // the near layer's scaled width
    double bgHeight = 0;  // the far layer's scaled height
    double bgRatio = 1;
    double originalHeight = 0;  // the stage's unscaled height when the zoom-in starts
    // The camera's extents in world units.
    double barrierXmin = 0, barrierXmax = 0;
    double barrierYmin = 0, barrierYmax = 0;
    // The camera's extents for the current zoom (written by the camera).
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

} // namespace modules
