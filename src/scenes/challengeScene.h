#pragma once
// The play scene: one challenge from its build through the intro, the running play, pause and replay,
// to the win countdown and the hand-over to the result; also the editor's test play.
//
// Constructing the scene (each entry after a removal makes a new one) makes a fresh per-play table and
// installs the play's callbacks on it; create builds the world, the stage and the HUD from the record;
// enter starts the music and the opening sequence; exit tears every object and module of the play
// down; did-exit discards the per-play table. Removing the scene without an exit (every scene removed
// after an error) runs the same teardown.
//
// The cards shown over the play (opening, tutorial and hint pages, pause, level complete) and the win
// result are reached through playHooks(): each hook the play calls is replaceable, and until the cards
// are built each calls straight through to its callback.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "configs/dialogConfig.h"
#include "modules/imageSheets.h"
#include "modules/importData.h"
#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* challengeSceneName = "scenes.challengeScene";

/// The challenge's entry of the dialog table: the tutorial page shown before the play, the hint page
/// shown after a win of fewer than three stars.
using DialogEntry = configs::dialogConfig::DialogEntry;

/// The play's record: made by whoever starts a play and handed on unchanged (the same object) to the
/// cards and back into a replay, so the fields a play writes are still there in the replay.
struct ChallengeParams : platform::SceneParams {
    int level = 1;              // the pack, 1 to 8
    int challenge = 1;          // the challenge's index in the pack, from 1
    bool testMode = false;      // the editor's test play: the record below, no name, cards, back key or result
    bool height = false;        // always false
    bool training = false;      // the record comes from the pack's training list
    std::optional<DialogEntry> dialogConfig;
    modules::importData::ChallengeRecord levelData; // the record of a test play
    /// Called at the end of a test play's exit, so that the editor rebuilds its bodies.
    std::function<void()> addShapeAfterTest;

    bool isReload = false;          // set by the HUD Replay: the next entry keeps the level music
    std::function<void()> onResume; // set by each pause: resumes the paused play (the pause card calls it)

    // Written by the win.
    bool unlockedNewLevel = false;
    int starsReward = 0;
    int objectsUsed = 0;
    double timeUsed = 0;            // seconds
    modules::imageSheets::SheetRef levelSheet; // the menu sheet, for the card's stars
};

/// What the play hands to the parts built apart from it. Every hook has a default that calls straight
/// through; the cards and the win result replace them.
struct PlayHooks {
    /// The opening card; calls `callback` when it closes.
    std::function<void(const std::shared_ptr<ChallengeParams>&, std::function<void()> callback)> showOpeningCard;
    /// A tutorial (hint false) or hint page of `entry`; calls `callback` when it closes.
    std::function<void(const DialogEntry& entry, bool hint, std::function<void()> callback)> showTrainingPage;
    /// The pause card over the paused play; it calls `onResume` of the record when the play goes on.
    std::function<void(const std::shared_ptr<ChallengeParams>&)> showPauseCard;
    /// The win result (rating, records, the level-complete card), 1000 ms after the win timer fired.
    std::function<void(const std::shared_ptr<ChallengeParams>&)> gameOver;
};
/// The hooks in use (replace a member to plug a card in).
PlayHooks& playHooks();
/// The straight-through defaults.
PlayHooks defaultPlayHooks();

/// Where the play stands.
enum class PlayState { created, intro, running, paused, won, leaving, exited };

class ChallengeScene final : public platform::Scene {
public:
    ChallengeScene();
    ~ChallengeScene() override;

    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;
    void destroy() override;

    PlayState state() const;
    /// Pause as the Pause button does it (the back key's action).
    void pause(bool fromBackKey = false);
    /// The HUD Replay.
    void replay();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace scenes
