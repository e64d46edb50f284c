#pragma once
// The card over a paused play: the challenge's name, star limits and best result, the music and sound
// toggles, the touch-sensitivity slider, and Home, challenge list, Replay, Skip and Play (back into the
// play through the record's onResume). The player record is saved after every action; the card's exit
// copies the sensitivity into the options.
#include <string>

#include "platform/scene/scene.h"

namespace scenes::overlays {

inline constexpr const char* pauseChallengeOverlayName = "scenes.overlays.pauseChallengeOverlay";

/// The sensitivity a slider value gives: 1 to 5 in steps of 0.5 (value / 12.5 rounded, halves up).
double sensitivityFor(double sliderValue);
/// The slider value that shows `sensitivity`.
double sliderValueFor(double sensitivity);
/// The caption's number: "1", "1.5", "2" ... "5".
std::string sensitivityText(double sensitivity);

} // namespace scenes::overlays
