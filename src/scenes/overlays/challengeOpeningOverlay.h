#pragma once
// The card over a freshly built challenge before play: its name, the limits for two and three stars,
// the best result so far. It closes on a touch or by itself after 1800 ms, whichever comes first, and
// then calls `callback` once. The name, limits and record come from the current per-play table.
//
// Challenges 1-2, 1-4 and 1-5 carry a demo panel above the card that teaches one HUD element (the
// shape counter, the target counter, the play clock). That card waits for a touch once the panel has
// slid in, never closes by itself, and on closing sends the panel's pieces flying to their HUD places;
// `callback` then comes 900 ms after the touch.
#include <functional>

#include "platform/scene/scene.h"

namespace scenes::overlays {

inline constexpr const char* challengeOpeningOverlayName = "scenes.overlays.challengeOpeningOverlay";

struct OpeningParams : platform::SceneParams {
    std::function<void()> callback;  // once, when the card closes
    int level = 1;
    int challenge = 1;
    bool testMode = false;  // no "level p-c" label
    bool training = false;
};

/// How long the card waits for a touch before it closes by itself.
inline constexpr double openingAutoCloseMs = 1800;

/// The HUD element a challenge's demo panel teaches; none for every challenge but 1-2, 1-4 and 1-5.
enum class DemoPanel { none, shapeCounter, targets, playClock };
DemoPanel demoPanelFor(int level, int challenge, bool training);

} // namespace scenes::overlays
