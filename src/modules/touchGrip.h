#pragma once
// Dragging a body with several fingers: each finger holds the body by a touch joint, with a marker drawn
// at its grip when wanted. When one finger lets go, every finger still on the body grips it afresh where
// its joint pulls now, so the body turns about the fingers that remain.
#include <memory>

#include "platform/display/displayObject.h"
#include "platform/physics/joint.h"
#include "platform/physics/types.h"

namespace modules::touchGrip {

inline constexpr double markerSize = 85;  // the grip marker, content units

/// A finger's grip on `body` at the world point `at`; nullptr when it cannot be made.
std::shared_ptr<platform::physics::TouchJoint> grip(const std::shared_ptr<platform::physics::Body>& body,
                                                    platform::physics::Vec2 at);
/// The grip marker in `layer` at its local point `at`; nullptr when its image is missing.
std::shared_ptr<platform::DisplayObject> marker(platform::Group& layer, platform::Point at);
/// A finger moved: its joint pulls towards the world point `at` and its marker follows to `markerAt`.
void move(platform::physics::TouchJoint* joint, platform::physics::Vec2 at, platform::DisplayObject* marker,
          platform::Point markerAt);
/// Re-anchors a remaining finger: the joint is removed and made again on `body` where it pulls now, with
/// its own settings; nullptr when that cannot be made.
std::shared_ptr<platform::physics::TouchJoint> regrip(const std::shared_ptr<platform::physics::Body>& body,
                                                      platform::physics::TouchJoint& joint);

} // namespace modules::touchGrip
