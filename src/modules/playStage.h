#pragma once
// Values of the play's zoomable stage that the play scene writes at the end of the intro and the
// barriers and the camera read.

namespace modules {

struct PlayStage {
    double originalHeight = 0;  // the stage's unscaled height when the zoom-in starts
    // The camera's extents in world units.
    double barrierXmin = 0, barrierXmax = 0;
    double barrierYmin = 0, barrierYmax = 0;
};

} // namespace modules
