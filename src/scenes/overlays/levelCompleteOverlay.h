#pragma once
// The card that ends a won challenge, over the won play: the win's picture, the stars earned flying in,
// this play's result and the best one, a notice when the win opened the next pack, and the buttons
// Home (pack map), challenge list, Replay, Next and Share. Its parameters are the play's own record,
// which the win has filled; every leaving button hands that record (or the next challenge's) on.
#include <memory>

#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"

namespace scenes::overlays {

inline constexpr const char* levelCompleteOverlayName = "scenes.overlays.levelCompleteOverlay";
inline constexpr const char* levelSelectSceneName = "scenes.levelSelectScene";
inline constexpr const char* challengeSelectSceneName = "scenes.challengeSelectScene";

/// The record of the challenge after the one `params` played: the next one of its pack (of its training
/// list, then the pack's first challenge), with its dialog entry; nullptr after the pack's last one.
std::shared_ptr<ChallengeParams> nextChallenge(const ChallengeParams& params);

} // namespace scenes::overlays
