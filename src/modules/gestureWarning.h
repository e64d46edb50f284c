#pragma once
// The gesture warning: a modal box above the scenes telling the player that the system's edge
// gestures interrupt touches. Hidden it is fully transparent and takes no touches; shown or fading,
// its dimming layer takes them all.
//
// Start-up (on the "apple" store with showGestureWarning on): create(), then createCatcher().
#include <memory>

#include "platform/display/displayObject.h"

namespace modules::gestureWarning {

inline constexpr double fadeTime = 250;  // ms

/// Builds the hidden box in the app layer (once; a second call does nothing).
void create();
/// Fades the box in to full opacity.
void show();
/// Fades the box out to full transparency.
void hide();
/// The box's group (nullptr before create()).
std::shared_ptr<platform::Group> dg();

/// The start-up's gesture catcher: an invisible full-screen rectangle just below the box that counts
/// cancelled touches and shows the box at every fourth while showGestureWarning stays on. It never
/// consumes a touch.
void createCatcher();

/// Forgets the box and the catcher (tests).
void resetForTest();

} // namespace modules::gestureWarning
