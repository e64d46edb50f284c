#pragma once
// The cards and the win result plugged into the play scene: the opening card, the tutorial and hint
// pages, the pause card and the result of a won play (rating, record, save, the level-complete card).
#include <memory>

#include "scenes/challengeScene.h"

namespace scenes::overlays::playCards {

/// The player record's file in the documents directory.
inline constexpr const char* gameDataFile = "gameData.json";
/// The wait between an imperfect win and its hint page.
inline constexpr double hintDelayMs = 800;

/// The play's hooks with every card in place.
PlayHooks hooks();
/// Puts hooks() into playHooks().
void install();

/// The result of a won play, run by the play 1000 ms after its win timer fired; nothing in a test play.
/// Hides Pause and Replay, removes the zoom buttons, saves the win's picture, rates the win, writes the
/// challenge's play record (never worse), opens the next pack at its threshold, saves the player record
/// (a failed save keeps the result in memory and is logged), writes the result fields on `params`, and
/// shows the level-complete card, after the hint page for an imperfect win of a challenge that has one.
void gameOver(const std::shared_ptr<ChallengeParams>& params);

} // namespace scenes::overlays::playCards
