#pragma once
// One-finger panning of a layered group (the play's stage, the editor's world): every layer moves by
// the finger's movement times its distance ratio and stays inside its limits, the far layer keeping
// the same fraction of its range as layer 2. A second finger pinches (handed to the zoom); lifting
// the first finger hands the pan to the second without a jump.
//
// The layers and their values are a PlayStage: `paraGroups[0]` is the far layer, `paraGroups[1]` layer
// 2. Also the camera geometry the zoom shares: extents for a zoom, the layers' limits, clamping and the
// far layer's proportional place.
#include <memory>
#include <vector>

#include "modules/playStage.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"

namespace modules::parallaxController {

/// The far layer's base distance ratio.
inline constexpr double farLayerRatio = 0.4125;

/// The extents for zoom `zx` across and `zy` down, with `r1` as the far layer's ratio.
void setExtents(PlayStage& s, double zx, double zy, double r1);
/// Every layer's limits: its distance ratio times the extents.
void setLimits(PlayStage& s);
/// Below `min` gives `min`, else above `max` gives `max`.
double clampTo(double v, double min, double max);
/// Where the far layer goes for layer 2 at (x2, y2): the same fraction of its own range, clamped. An
/// axis on which layer 2 cannot move puts the far layer at 0 there (then clamped).
platform::Point farPosition(const PlayStage& s, double x2, double y2);
/// Extents for the group's own scale (with the base far ratio in y), then every layer's limits.
void updateExtents(const platform::Group& group, PlayStage& s);

/// Makes `group` with its layers `stage` the panned group: computes the limits and registers the group
/// with the multi-touch focus manager. Forgets the fingers of an earlier group. The play passes its
/// per-play table's `stageValues` (see zoomClass::playCamera), which live as long as the table.
void create(const std::shared_ptr<platform::Group>& group, const std::shared_ptr<PlayStage>& stage);
/// The group given to create() no longer receives touches.
void removeList();
/// Scales the group's ratio and every layer's (isMaster ones excepted) from `oldRatio` to `newRatio`.
void updateRatio(double oldRatio, double newRatio);
/// Hands an event to the pan's touch handler; true (consumed) as the handler returns.
bool manualTouch(const platform::TouchEvent& event);

} // namespace modules::parallaxController
