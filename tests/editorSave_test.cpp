// The editor's challenge file against the rest of the data layer: a save that fails at any step leaves
// the level data and the player record as they were, and every shipped challenge taken through the
// editor comes out of the level-data generator as the entry the game ships.
#include <filesystem>

#include <gtest/gtest.h>

#include "modules/dataSave.h"
#include "modules/importData.h"
#include "modules/levelDataClass.h"
#include "platform/files/files.h"
#include "platform/native/alert.h"
#include "platform/scene/scene.h"
#include "scenes/newChallengeScene.h"
#include "support/harness.h"

namespace files = platform::files;
using platform::Dir;
using scenes::NewChallengeParams;
using scenes::NewChallengeScene;

namespace {

class EditorSave : public ::testing::Test {
protected:
    testsupport::Harness h{{{"--dev"}}};

    void SetUp() override {
        h.startGame();
        h.stepMs(400);
    }
    // Starts an editor from a level and index, or from a challenge record handed in by the caller.
    // The result is null when the current scene is not the editor, so the tests assert it.
    NewChallengeScene* open(int level, int challenge, bool doesExist,
                            std::optional<modules::importData::ChallengeRecord> record = std::nullopt) {
        auto p = std::make_shared<NewChallengeParams>();
        p->level = level;
        p->challenge = challenge;
        p->doesExist = doesExist;
        // The record came in by value, so moving it leaves the caller's own copy alone.
        p->levelData = std::move(record);
        platform::scenes().removeScene(scenes::newChallengeSceneName);
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        return dynamic_cast<NewChallengeScene*>(platform::scenes().current());
    }
    // The label must name an existing control, as the result is used without a check.
    void tapControl(const NewChallengeScene& s, const std::string& label) {
        const auto at = s.control(label)->localToContent({0, 0});
        h.tap(at.x, at.y);
    }
};

TEST_F(EditorSave, AFailureAtAnyStepChangesNeitherTheLevelDataNorThePlayerRecord) {
    const int count = modules::dataSave::challengeCount(1);
    const std::string name = "1-" + std::to_string(count + 1) + ".csv";
    const std::string levelFile(modules::dataSave::workingLevelDataFile), gameFile(modules::dataSave::gameDataFile);
    // Listed in the order a save works through them, so a failure in one row comes after the steps
    // of the rows above have succeeded. The last row is the hardest: the level data is already
    // written by then and has to be put back.
    const struct Step {
        const char* what;
        files::Access access;
        std::string file;
        Dir dir;
    } steps[] = {
        {"writing the challenge file", files::Access::write, name, Dir::temporary},
        {"reading it for the copy", files::Access::read, name, Dir::temporary},
        {"writing the copy", files::Access::write, name, Dir::documents},
        {"reading the copy back", files::Access::read, name, Dir::documents},
        {"saving the level data", files::Access::write, levelFile, Dir::documents},
        {"saving the player record", files::Access::write, gameFile, Dir::documents},
    };
    auto* s = open(1, count + 1, false);
    ASSERT_TRUE(s);
    s->addWorld("rect");
    s->shapeQueue().push_back({"user", 1, "1-3"});
    // State is kept twice, in memory and as bytes on disk, because a failed save could restore one
    // and leave the other changed.
    const auto levels = modules::dataSave::levelData();
    const auto game = modules::dataSave::gameData();
    const auto levelBytes = files::read(levelFile, Dir::documents);
    const auto gameBytes = files::read(gameFile, Dir::documents);
    // Two files that can't be read would compare equal further down, so both must exist at the
    // start.
    ASSERT_TRUE(levelBytes && gameBytes);

    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Armed just before the tap, for one kind of access to one file in one directory. The
        // temporary and the documents file share a name, so the directory tells them apart.
        files::failNextForTest(step.access, step.file, step.dir);
        tapControl(*s, "Save Level");
        const auto alerts = h.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts.front().title, "Success");
        EXPECT_NE(alerts.front().message.find(name), std::string::npos) << "the alert names the file";
        // Closes the alert, so that the next round again finds exactly one.
        h.answerAlert(1);
        EXPECT_EQ(modules::dataSave::levelData(), levels);
        EXPECT_EQ(modules::dataSave::gameData(), game);
        EXPECT_EQ(files::read(levelFile, Dir::documents), levelBytes);
        EXPECT_EQ(files::read(gameFile, Dir::documents), gameBytes);
        // Drops a failure that was not used up, which would otherwise strike in a later round.
        files::clearFailuresForTest();
    }

    // With nothing failing the same editor saves, as a new challenge still.
    tapControl(*s, "Save Level");
    ASSERT_FALSE(h.alerts().empty());
    EXPECT_EQ(h.alerts().front().title, "Success");
    // Exactly one more than at the start: none of the six failed attempts was counted.
    EXPECT_EQ(modules::dataSave::challengeCount(1), count + 1);
}

TEST_F(EditorSave, EveryShippedChallengeThroughTheEditorGivesTheShippedLevelData) {
    // Loaded while the resource directory still points to the shipped files; it is redirected
    // further down.
    const auto shipped = modules::dataSave::loadTable(modules::dataSave::shippedLevelDataFile, Dir::resource);
    ASSERT_TRUE(shipped && shipped->is_array());
    const auto sources = files::directory(Dir::resource) / "challenge_data";
    // Laid out like the resource directory, with a challenge_data folder inside, so that it can
    // take its place for the generator.
    const auto copies = h.dir(Dir::caches) / "generator";
    std::filesystem::create_directories(copies / "challenge_data");
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        if (entry.path().extension() != ".csv") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        auto record = modules::importData::getFile("challenge_data/" + name, Dir::resource);
        auto* s = open(1, 999, true, record);  // an index the level data lacks: the record handed in
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->write());
        // Read at once, since each round opens the editor at the same level and index and may
        // write to the same file name.
        const auto written = files::read(s->fileName(), Dir::temporary);
        ASSERT_TRUE(written);
        // Stored under the shipped file's name, not the editor's, so the generator meets the names
        // it expects.
        ASSERT_TRUE(files::write("generator/challenge_data/" + name, *written, Dir::caches));
        ++n;
    }
    // An empty source folder would mean that no challenge had gone through the editor.
    ASSERT_GT(n, 0);

    files::setDirectory(Dir::resource, copies);
    const auto generated = modules::levelDataClass::buildLevelData();
    // Put back before the first ASSERT below, because a failed ASSERT leaves the test at once and
    // later tests would read from the copies.
    files::setDirectory(Dir::resource, CAIRNFALL_RESOURCE_DIR);
    ASSERT_EQ(generated.size(), shipped->size());
    for (size_t p = 0; p < generated.size(); ++p) {
        const auto& mine = generated[p]["levelData"];
        const auto& theirs = (*shipped)[p]["levelData"];
        // Sizes are asserted before the entries are compared, which keeps the index valid for both
        // lists.
        ASSERT_EQ(mine.size(), theirs.size()) << "pack " << p + 1;
        // The message counts from 1, so p = 0 and c = 4 is reported as "1-5".
        for (size_t c = 0; c < mine.size(); ++c) EXPECT_EQ(mine[c], theirs[c]) << p + 1 << "-" << c + 1;
    }
}

} // namespace
