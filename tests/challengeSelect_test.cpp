// The challenge grid: the lock rule, the looks and numbers of its tiles, the star total, where a tap
// leads, and the developer-mode tiles.
#include <gtest/gtest.h>

#include <string>

#include "modules/dataSave.h"
#include "menusTesting.h"
#include "scenes/challengeScene.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/loadingScene.h"

using namespace menustest;
using testsupport::Harness;

namespace {

// The cast gives null when another kind of scene is showing, which is how toGrid tells that the
// change of scene went through.
scenes::ChallengeSelectScene* grid() {
    return dynamic_cast<scenes::ChallengeSelectScene*>(platform::scenes().current());
}

// Play records the grid should show must be written before this call. It returns void because
// GoogleTest's fatal assertions require that.
void toGrid(Harness& h, int pack = 1) {
    auto p = std::make_shared<scenes::ChallengeSelectParams>();
    p->level = pack;
    platform::scenes().gotoScene(scenes::challengeSelectSceneName, {platform::SceneEffect::none, 0, p});
    h.step(2);
    ASSERT_NE(grid(), nullptr);
}

// A reference into the live record of pack 1, so writing through it changes what the game reads.
// Challenges count from 1, and c must exist, since playData answers null for others.
nlohmann::json& play(int c) { return *modules::dataSave::playData(1, c); }

TEST(ChallengeGrid, AChallengeOpensOnceTheOneBeforeWasPlayedAndShowsItsBestStars) {
    Harness h;
    startAtMenu(h);
    play(1)["didPlay"] = true;
    play(1)["bestStars"] = 3;
    toGrid(h);
    const auto& tiles = grid()->tiles();
    ASSERT_GE(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].sprite->sequence(), "3");
    EXPECT_TRUE(tiles[0].myNumber->isVisible);
    EXPECT_EQ(tiles[1].sprite->sequence(), "0") << "open: challenge 1 was played";
    // Tile index 2 is challenge 3, which depends on the play of challenge 2; that one is open but
    // not yet played.
    EXPECT_EQ(tiles[2].sprite->sequence(), "locked");
    EXPECT_FALSE(tiles[2].myNumber->isVisible);
    EXPECT_NEAR(tiles[1].sprite->x - tiles[0].sprite->x, 640 / 5.5, 1e-9);
    EXPECT_TRUE(h.screenshot(shot("grid_en")));

    // A locked tile only sounds; an open one starts the play through the loading scene.
    tapAt(h, *tiles[2].sprite);
    h.stepMs(400);
    EXPECT_EQ(currentScene(), scenes::challengeSelectSceneName);
    const auto at = centre(*tiles[1].sprite);
    h.touch(platform::TouchPhase::began, 1, at.x, at.y);
    h.touch(platform::TouchPhase::ended, 1, at.x + 200, at.y + 200);  // lifted elsewhere: still this tile
    h.stepMs(400);
    EXPECT_EQ(currentScene(), scenes::loadingSceneName);
    h.stepMs(1200);
    ASSERT_EQ(currentScene(), scenes::challengeSceneName);
    const auto* p = platform::paramsAs<scenes::ChallengeParams>(platform::scenes().current()->params());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->level, 1);
    EXPECT_EQ(p->challenge, 2);
    EXPECT_FALSE(p->testMode);
}

TEST(ChallengeGrid, DeveloperTilesFollowTheChallengesAndAMissingScreenKeepsTheGrid) {
    Harness h({{"--dev"}});
    startAtMenu(h);
    const int n = modules::dataSave::challengeCount(1);
    toGrid(h);
    const auto& tiles = grid()->tiles();
    ASSERT_EQ(static_cast<int>(tiles.size()), n + 2);
    EXPECT_EQ(tiles[n].kind, scenes::ChallengeSelectScene::TileKind::editor);
    // The editor tile takes the next free number: the challenges fill indexes 0 to n - 1, so index
    // n carries ID n + 1.
    EXPECT_EQ(tiles[n].challengeID, n + 1);
    EXPECT_EQ(tiles[n + 1].kind, scenes::ChallengeSelectScene::TileKind::dropbox);
    // This tile has no number object at all, while a locked tile has one that is merely hidden.
    // Code that walks the tiles must test the pointer.
    EXPECT_EQ(tiles[n + 1].myNumber, nullptr);
    // The scene behind this tile need not be registered; the tap must then leave the player on the
    // grid.
    const bool sharing = platform::isSceneRegistered("scenes.fileSharingScene");
    tapAt(h, *tiles[n + 1].sprite);
    h.stepMs(400);
    if (!sharing) {
        EXPECT_EQ(currentScene(), scenes::challengeSelectSceneName);
    }
}

TEST(ChallengeGrid, UnlockedModeMarksAllButTheLastChallengeAsPlayed) {
    Harness h({{"--unlocked"}});
    startAtMenu(h);
    toGrid(h);
    const int n = modules::dataSave::challengeCount(1);
    for (int c = 1; c < n; ++c) EXPECT_EQ(play(c)["didPlay"], true) << c;
    // No challenge follows the last one, so its flag can stay false while no tile is locked.
    EXPECT_EQ(play(n)["didPlay"], false);
    for (const auto& t : grid()->tiles()) EXPECT_NE(t.sprite->sequence(), "locked");
}

} // namespace
