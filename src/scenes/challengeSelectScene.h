#pragma once
// The challenge grid of one pack: numbered tiles five to a row with their best stars or a lock. An open
// tile starts its challenge through the loading scene; in developer mode tiles open the editor, and two
// more tiles open a new challenge and the file-sharing screen.
#include <memory>
#include <optional>
#include <vector>

#include "configs/dialogConfig.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"

namespace scenes {

inline constexpr const char* challengeSelectSceneName = "scenes.challengeSelectScene";

struct ChallengeSelectParams : platform::SceneParams {
    int level = 1;  // the pack, read when the grid is created
};

/// What the grid hands the challenge editor (through the loading scene) in developer mode.
struct EditorEntryParams : platform::SceneParams {
    int level = 1;
    int challenge = 1;
    bool doesExist = true;  // false for the new-challenge tile
    bool training = false;
    std::optional<configs::dialogConfig::DialogEntry> dialogConfig;
};

/// What the grid hands the file-sharing screen in developer mode.
struct FileSharingParams : platform::SceneParams {
    int level = 1;
    int challenge = 1;  // the pack's next free challenge number
    std::optional<configs::dialogConfig::DialogEntry> dialogConfig;
};

/// The challenge lock rule: challenge `challenge` of pack `pack` is locked when the record of the one
/// before it exists and has not been played (won or skipped). Challenge 1 never is.
bool isChallengeLocked(int pack, int challenge);

class ChallengeSelectScene final : public platform::Scene {
public:
    enum class TileKind { challenge, training, editor, dropbox };
    struct Tile {
        TileKind kind = TileKind::challenge;
        int challengeID = 0;
        std::shared_ptr<platform::Sprite> sprite;
        std::shared_ptr<platform::Group> myNumber;  // challenge tiles only
    };

    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;

    int level() const { return level_; }
    const std::vector<Tile>& tiles() const { return tiles_; }

private:
    void refresh();
    bool onTileTouch(const Tile& tile, const platform::TouchEvent& e);
    void act(const Tile& tile);

    int level_ = 1;
    std::vector<Tile> tiles_;
    std::shared_ptr<platform::Text> starTotal_;
    bool listening_ = false;
    std::vector<std::int64_t> ownTouches_;
};

} // namespace scenes
