/*
 * Shows one pack's challenges as a grid of tiles and turns a tap into the start of a play, the
 * editor or the sharing screen. create fixes the pack, lays out the tiles and gives each one that
 * has a sprite a touch listener; refresh then sets stars and locks from the saved play data. enter
 * runs refresh again, so a grid kept while a play ran shows the new results, and it switches touch
 * handling on. A tap goes through onTileTouch to act, which picks the next scene by tile kind and
 * developer mode and packs the pack, challenge and dialog entry into that scene's record.
 */
#include "scenes/challengeSelectScene.h"

#include <algorithm>
#include <string>

#include "appState.h"
#include "config.h"
#include "configs/challengeSelectConfig.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/levelStats.h"
#include "modules/soundClass.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "scenes/challengeScene.h"
#include "scenes/levelSelectScene.h"
#include "scenes/loadingScene.h"
#include "scenes/menuPieces.h"

namespace scenes {

namespace {

namespace cfg = configs::challengeSelectConfig;

// Both names must match the ones the scenes register under; otherwise available() logs a warning
// and the tap leaves the grid as it is.
constexpr const char* editorSceneName = "scenes.newChallengeScene";
constexpr const char* fileSharingSceneName = "scenes.fileSharingScene";

// A missing flag or one that is not a boolean counts as not played.
bool didPlay(const nlohmann::json& entry) {
    const auto it = entry.find("didPlay");
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

// No record, or no numeric value, gives 0. The clamp matters because refresh uses the result as a
// sequence name and only "0" to "3" exist for stars: a stored 5 shows as 3.
int bestStars(int pack, int challenge) {
    const nlohmann::json* entry = modules::dataSave::playData(pack, challenge);
    if (!entry || !entry->is_object()) return 0;
    const auto it = entry->find("bestStars");
    return it != entry->end() && it->is_number() ? std::clamp(it->get<int>(), 0, 3) : 0;
}

std::optional<configs::dialogConfig::DialogEntry> dialogEntryFor(const std::string& key) {
    const auto& table = configs::dialogConfig::challengeConfig();
    const auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// A screen that is not part of this build yet: say so and stay on the grid.
bool available(const std::string& name) {
    if (platform::isSceneRegistered(name)) return true;
    platform::log::warn("challenge grid: the scene " + name + " is not part of this build");
    return false;
}

} // namespace

// A challenge is held back by the record before it, not by its own: challenge 5 is locked while
// record 4 exists without didPlay set to true. Challenge 1 is open in every case, and so is a
// challenge whose predecessor has no record.
bool isChallengeLocked(int pack, int challenge) {
    if (challenge <= 1) return false;
    const nlohmann::json* before = modules::dataSave::playData(pack, challenge - 1);
    return before && before->is_object() && !didPlay(*before);
}

void ChallengeSelectScene::create(const platform::ParamsPtr& params) {
    // The map names the pack; a way back from a play that finds no grid kept brings the play's record.
    if (const auto* p = platform::paramsAs<ChallengeSelectParams>(params))
        level_ = std::clamp(p->level, 1, modules::levelStats::packCount);
    else if (const auto* play = platform::paramsAs<ChallengeParams>(params))
        level_ = std::clamp(play->level, 1, modules::levelStats::packCount);
    const auto screen = config::screen();
    const auto& layout = cfg::layout();
    const AppState& s = appState();

    if (auto bg = platform::newImage(&view(), cfg::backgroundConfig(level_), platform::Dir::resource, 720, 1140)) {
        bg->x = 320;
        bg->y = screen.screenBottom - bg->height() / 2;
    }
    const auto& near = modules::levelStats::level(level_).layer(2);
    if (auto fg = platform::newImage(&view(), cfg::backgroundConfig2(level_), platform::Dir::resource, near.width,
                                     near.height)) {
        fg->x = 320;
        fg->y = screen.screenBottom + 150 - fg->height() / 2;
    }

    // Tiles: the training tiles of pack 1, the pack's challenges, then in developer mode the two extra ones.
    const auto& sheet = cfg::imageSheet();
    // The sequence names are a contract with refresh, which selects them by star count or
    // "locked". A picture the sheet lacks is left out.
    std::vector<platform::Sequence> looks;
    if (sheet.frameIndex)
        for (const char* seq : {"0", "1", "2", "3", "locked"})
            if (auto f = sheet.frameIndex(cfg::tileFrame(seq))) looks.push_back({seq, *f});
    const int n = modules::dataSave::challengeCount(level_);
    const int training = level_ == 1 ? layout.numberOfTrainingLevels : 0;
    for (int t = 1; t <= training; ++t) tiles_.push_back({TileKind::training, t, nullptr, nullptr});
    for (int c = 1; c <= n; ++c) tiles_.push_back({TileKind::challenge, c, nullptr, nullptr});
    if (s.devMode) {
        // The extra tiles take the numbers after the last challenge; act relies on this when it
        // fills in their records.
        tiles_.push_back({TileKind::editor, n + 1, nullptr, nullptr});
        tiles_.push_back({TileKind::dropbox, n + 2, nullptr, nullptr});
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        Tile& tile = tiles_[i];
        // Tiles fill row by row from a zero-based index, so with 5 per row index 7 lands in column
        // 2 of row 1. In pack 1 the training tiles come first and push the challenges along.
        const int column = static_cast<int>(i) % layout.buttonsPerRow;
        const int row = static_cast<int>(i) / layout.buttonsPerRow;
        const double x = layout.buttonStartX + layout.buttonXPitch * column;
        const double y = screen.screenTop + layout.buttonStartY + layout.buttonYPitch * row;
        tile.sprite = platform::newSprite(&view(), sheet.sheet, looks);
        if (!tile.sprite) {
            platform::log::warn("challenge grid: no tile pictures");
            // The tile stays in the list with a null sprite and gets no listener; refresh skips it
            // for the same reason.
            continue;
        }
        tile.sprite->x = x;
        tile.sprite->y = y;
        tile.sprite->xScale = tile.sprite->yScale = layout.buttonScale;
        // Only challenge tiles get another sequence later. The other kinds keep this one and are
        // told apart by their tint.
        tile.sprite->setSequence("0");
        tile.sprite->name = "tile" + std::to_string(i + 1);
        if (tile.kind == TileKind::training) tile.sprite->setTint({1, 0, 1, 1});
        if (tile.kind == TileKind::editor) tile.sprite->setTint({0, 1, 0, 1});
        if (tile.kind == TileKind::dropbox) tile.sprite->setTint({0, 0, 1, 1});
        if (tile.kind == TileKind::challenge) {
            const std::string digits = std::to_string(tile.challengeID);
            tile.myNumber = platform::newGroup(&view());
            for (std::size_t d = 0; d < digits.size(); ++d) {
                auto digit = sheet.frame(tile.myNumber.get(), std::string("number") + digits[d]);
                if (!digit) continue;
                digit->xScale = digit->yScale = 2;
                // Centres the digits on the group's origin, 30 apart: one digit sits at 0, two at
                // -15 and 15, three at -30, 0 and 30.
                digit->x = 30 * (static_cast<double>(d) - (static_cast<double>(digits.size()) - 1) / 2);
            }
            tile.myNumber->x = x;
            tile.myNumber->y = y + layout.buttonLabelYOffset;
        }
        // The weak pointer keeps the listener from holding the scene alive. The index stays valid
        // because the list is complete before this loop starts.
        tile.sprite->addTouchListener([weak = weak_from_this(), i](const platform::TouchEvent& e) {
            auto self = std::static_pointer_cast<ChallengeSelectScene>(weak.lock());
            return self && self->onTileTouch(self->tiles_[i], e);
        });
    }

    menuPieces::newBackButton(&view(), [] {
        platform::scenes().gotoScene(levelSelectSceneName, {platform::SceneEffect::slideRight, 400});
    });
    starTotal_ = menuPieces::newStarTotal(&view());
    refresh();
}

void ChallengeSelectScene::refresh() {
    const AppState& s = appState();
    const bool allOpen = s.devMode || s.unlockedMode;
    for (Tile& tile : tiles_) {
        if (tile.kind != TileKind::challenge || !tile.sprite) continue;
        const bool locked = !allOpen && isChallengeLocked(level_, tile.challengeID);
        tile.sprite->setSequence(locked ? "locked" : std::to_string(bestStars(level_, tile.challengeID)));
        if (tile.myNumber) tile.myNumber->isVisible = !locked;
    }
    if (starTotal_) starTotal_->setText(std::to_string(progression::packStars(level_)) + "/90");
}

// A tap counts only if its began phase arrived here: that records the touch id and takes the
// focus, and any later phase of an unknown id is swallowed without effect. A touch that finishes
// in a phase other than ended is released but does not act.
bool ChallengeSelectScene::onTileTouch(const Tile& tile, const platform::TouchEvent& e) {
    if (!listening_) return false;
    const auto own = std::find(ownTouches_.begin(), ownTouches_.end(), e.id);
    if (e.phase == platform::TouchPhase::began) {
        if (own == ownTouches_.end()) ownTouches_.push_back(e.id);
        platform::input::setFocus(tile.sprite, e.id);
        return true;
    }
    if (e.phase == platform::TouchPhase::moved) return true;
    if (own == ownTouches_.end()) return true;
    // The touch is forgotten and its focus released before act, which may start a scene change.
    ownTouches_.erase(own);
    platform::input::setFocus(nullptr, e.id);
    if (e.phase == platform::TouchPhase::ended) act(tile);
    return true;
}

void ChallengeSelectScene::act(const Tile& tile) {
    const AppState& s = appState();
    const bool isTraining = tile.kind == TileKind::training;
    // Gives "1-3" for challenge 3 of pack 1 and "Training1-3" for its third training tile, so the
    // two never share a dialog entry.
    const std::string key =
        std::string(isTraining ? "Training" : "") + std::to_string(level_) + "-" + std::to_string(tile.challengeID);
    const auto dialog = dialogEntryFor(key);
    auto& manager = platform::scenes();

    if (!s.devMode) {
        const bool locked = !s.unlockedMode && tile.kind == TileKind::challenge && isChallengeLocked(level_, tile.challengeID);
        if (locked) {
            SOUND_CLASS.playSfx("lock");
            return;
        }
        if (!available(challengeSceneName)) return;
        // Stops a second tap from starting another play during the cross-fade; enter sets it
        // again. It comes after the availability check, so a refused tap leaves the grid usable.
        listening_ = false;
        SOUND_CLASS.playSfx("button");
        auto play = std::make_shared<ChallengeParams>();
        play->level = level_;
        play->challenge = tile.challengeID;
        play->testMode = false;
        play->height = false;
        play->training = isTraining;
        play->dialogConfig = dialog;
        auto loading = std::make_shared<LoadingParams>();
        loading->nextScene = challengeSceneName;
        loading->timeToUse = 1000;
        loading->sceneParams = play;
        manager.gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, 250, loading});
        return;
    }
    if (tile.kind == TileKind::dropbox) {
        if (!available(fileSharingSceneName)) return;
        auto share = std::make_shared<FileSharingParams>();
        share->level = level_;
        // The tile's number is n + 2, so this passes n + 1: with 30 challenges, 31, the same
        // number the editor tile carries.
        share->challenge = tile.challengeID - 1;
        share->dialogConfig = dialog;
        manager.gotoScene(fileSharingSceneName, {platform::SceneEffect::crossFade, 250, share});
        return;
    }
    if (!available(editorSceneName)) return;
    auto edit = std::make_shared<EditorEntryParams>();
    edit->level = level_;
    edit->challenge = tile.challengeID;
    // False only for the editor tile, whose number lies one past the pack's last challenge.
    edit->doesExist = tile.kind != TileKind::editor;
    edit->training = isTraining;
    edit->dialogConfig = dialog;
    auto loading = std::make_shared<LoadingParams>();
    loading->nextScene = editorSceneName;
    loading->timeToUse = 1000;
    loading->sceneParams = edit;
    manager.gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, 250, loading});
}

void ChallengeSelectScene::enter(const platform::ParamsPtr&) {
    SOUND_CLASS.playMenuMusic();
    // With the old play and editor scenes removed, the next visit builds them afresh from its own
    // record.
    platform::scenes().removeScene(challengeSceneName);
    platform::scenes().removeScene(editorSceneName);
    listening_ = true;
    refresh();
    if (appState().unlockedMode) {
        // Every challenge of the pack but the last counts as played, so the whole pack opens.
        nlohmann::json* entry = modules::dataSave::levelEntry(level_);
        // Each record is marked in turn, and the last one found is then set back: three records
        // end as true, true, false. No tile in the pack depends on that last flag, since a lock
        // looks at the record before.
        nlohmann::json* last = nullptr;
        if (entry && entry->is_object() && entry->contains("playData") && (*entry)["playData"].is_array())
            for (auto& record : (*entry)["playData"])
                if (record.is_object()) {
                    record["didPlay"] = true;
                    last = &record;
                }
        if (last) (*last)["didPlay"] = false;
    }
    modules::androidBackKeyClass::setCallback([] {
        platform::scenes().gotoScene(levelSelectSceneName, {platform::SceneEffect::slideRight, 400});
    });
}

} // namespace scenes

CAIRNFALL_SCENE(scenes::challengeSelectSceneName, scenes::ChallengeSelectScene);
